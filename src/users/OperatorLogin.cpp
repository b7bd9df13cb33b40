/*
 * Checks name and password with OperatorAccounts against the local database. On success it records
 * the operator with Requester, in the in-memory settings and in the LastOpr entry.
 */
#include "users/OperatorLogin.h"

#include "common/Settings.h"
#include "data/Database.h"
#include "users/OperatorAccounts.h"
#include "users/Requester.h"

namespace OperatorLogin {

QString failureText()
{
    return QStringLiteral("登陆失败，不存在该用户或密码错误！");
}

bool logIn(const QString &name, const QString &password)
{
    // This is a copy; the change to lastOperator takes effect only through setValues.
    SettingsValues values = Settings::instance().values();
    if (!OperatorAccounts(Database::local(), values.passwordKeyText).login(name, password))
        return false;
    Requester::signIn(name);
    values.lastOperator = name;
    Settings::instance().setValues(values);
    Settings::writeSettingValue(Settings::kSection, QStringLiteral("LastOpr"), name);
    return true;
}

} // namespace OperatorLogin
