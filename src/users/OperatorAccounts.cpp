#include "users/OperatorAccounts.h"

#include "data/SqlStatement.h"
#include "users/PasswordCodec.h"

OperatorAccounts::OperatorAccounts(const QSqlDatabase &db, const QString &passwordKeyText)
    : m_db(db)
    , m_keyText(passwordKeyText)
{
}

bool OperatorAccounts::login(const QString &name, const QString &password) const
{
    const QString stored = matchingStoredValue(name, password, true);
    if (stored.isNull())
        return false;
    if (!PasswordCodec::isArgon2(stored))
        storePassword(name, stored, password);
    return true;
}

OperatorAccounts::ChangeResult OperatorAccounts::changePassword(const QString &name, const QString &oldPassword,
                                                                const QString &newPassword) const
{
    const QString stored = matchingStoredValue(name, oldPassword, false);
    if (stored.isNull())
        return ChangeResult::WrongOldPassword;
    storePassword(name, stored, newPassword);
    return ChangeResult::Changed;
}

void OperatorAccounts::addOperator(const QString &name, const QString &password, int type) const
{
    SqlStatement::execute(m_db, QStringLiteral("insert into Tab_UserInfo (U_Name,U_PassWord,U_Type) values (?,?,?)"),
                          {name, PasswordCodec::hashArgon2(password), type});
}

// The stored value that the password matches, or a null text when none does.
QString OperatorAccounts::matchingStoredValue(const QString &name, const QString &password, bool loginOnly) const
{
    SqlStatement select(m_db, loginOnly ? QStringLiteral("select * from Tab_UserInfo where U_Type=1 and U_Name=?")
                                        : QStringLiteral("select * from Tab_UserInfo where U_Name=?"));
    select.bind(name).exec();
    while (select.next()) {
        const QString stored = select.textValue(QStringLiteral("U_PassWord"));
        if (PasswordCodec::matches(stored, password, m_keyText))
            return stored.isNull() ? QStringLiteral("") : stored;
    }
    return QString();
}

// Only the row holding the matched value changes, so a second operator of the same name keeps theirs.
void OperatorAccounts::storePassword(const QString &name, const QString &stored, const QString &newPassword) const
{
    SqlStatement::execute(m_db, QStringLiteral("update Tab_UserInfo set U_PassWord=? where u_name=? and U_PassWord=?"),
                          {PasswordCodec::hashArgon2(newPassword), name, stored});
}
