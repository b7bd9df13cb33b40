#include "users/OperatorAccounts.h"

#include "common/AppError.h"
#include "common/LogLines.h"
#include "data/SqlStatement.h"
#include "users/PasswordCodec.h"

OperatorAccounts::OperatorAccounts(const QSqlDatabase &db, const QString &passwordKeyText)
    : m_db(db)
    , m_keyText(passwordKeyText)
{
}

bool OperatorAccounts::login(const QString &name, const QString &password) const
{
    const std::optional<StoredValue> stored = matchingStoredValue(name, password, true);
    if (!stored)
        return false;
    if (!stored->has_value() || !PasswordCodec::isArgon2(**stored))
        upgradeLegacy(name, *stored, password);
    return true;
}

OperatorAccounts::ChangeResult OperatorAccounts::changePassword(const QString &name, const QString &oldPassword,
                                                                const QString &newPassword) const
{
    const std::optional<StoredValue> stored = matchingStoredValue(name, oldPassword, false);
    // A row that changed between the check and the update no longer holds the old password.
    if (!stored || !storePassword(name, *stored, newPassword))
        return ChangeResult::WrongOldPassword;
    return ChangeResult::Changed;
}

void OperatorAccounts::addOperator(const QString &name, const QString &password, int type) const
{
    SqlStatement::execute(m_db, QStringLiteral("insert into Tab_UserInfo (U_Name,U_PassWord,U_Type) values (?,?,?)"),
                          {name, PasswordCodec::hashArgon2(password), type});
}

// The stored value that the password matches, or nothing when none does.
std::optional<OperatorAccounts::StoredValue>
OperatorAccounts::matchingStoredValue(const QString &name, const QString &password, bool loginOnly) const
{
    SqlStatement select(m_db,
                        loginOnly ? QStringLiteral("select * from Tab_UserInfo where U_Type=1 and U_Name=?")
                                  : QStringLiteral("select * from Tab_UserInfo where U_Name=?"));
    select.bind(name).exec();
    while (select.next()) {
        const QVariant column = select.value(QStringLiteral("U_PassWord"));
        const StoredValue stored = column.isNull() ? StoredValue() : StoredValue(column.toString());
        if (PasswordCodec::matches(stored.value_or(QString()), password, m_keyText))
            return stored;
    }
    return std::nullopt;
}

// Only the row holding the matched value changes, so a second operator of the same name keeps theirs.
// False when no row holds it any more.
bool OperatorAccounts::storePassword(const QString &name, const StoredValue &stored, const QString &newPassword) const
{
    const QString hash = PasswordCodec::hashArgon2(newPassword);
    SqlStatement update(
        m_db,
        stored ? QStringLiteral("update Tab_UserInfo set U_PassWord=? where u_name=? and U_PassWord=?")
               : QStringLiteral("update Tab_UserInfo set U_PassWord=? where u_name=? and U_PassWord is null"));
    update.bind(hash).bind(name);
    if (stored)
        update.bind(*stored);
    return update.exec().numRowsAffected() > 0;
}

// The password has matched, so the login stands whatever happens here.
void OperatorAccounts::upgradeLegacy(const QString &name, const StoredValue &stored, const QString &password) const
{
    try {
        storePassword(name, stored, password);
    } catch (const AppError &error) {
        LogLines::instance().queue(
            QStringLiteral("操作员 %1 的密码未能改存为新的加密形式，下次登录时再试：%2").arg(name, error.message()));
    }
}
