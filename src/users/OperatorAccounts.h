#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

// The operators of Tab_UserInfo: login check, password change, and the first operator of a new
// database. Only operators with U_Type 1 may log in. A password still stored in the legacy DES form,
// or not stored at all (NULL, which stands for the empty password), is replaced by an Argon2id
// string when it is used to log in.
class OperatorAccounts final
{
public:
    OperatorAccounts(const QSqlDatabase &db, const QString &passwordKeyText);

    // True when name and password (both trimmed by the caller) belong to an operator who may log in.
    // A legacy value that cannot be replaced now (busy or read-only database) still logs in; the
    // failure goes to the log and the next login tries again.
    bool login(const QString &name, const QString &password) const;

    enum class ChangeResult { Changed, WrongOldPassword };
    // Replaces the password of the named operator when the old one matches; throws DbError.
    ChangeResult changePassword(const QString &name, const QString &oldPassword, const QString &newPassword) const;

    void addOperator(const QString &name, const QString &password, int type) const;

private:
    // A stored value as read; a NULL column has no value.
    using StoredValue = std::optional<QString>;

    std::optional<StoredValue> matchingStoredValue(const QString &name, const QString &password, bool loginOnly) const;
    bool storePassword(const QString &name, const StoredValue &stored, const QString &newPassword) const;
    void upgradeLegacy(const QString &name, const StoredValue &stored, const QString &password) const;

    QSqlDatabase m_db;
    QString m_keyText;
};
