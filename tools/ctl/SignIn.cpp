#include "SignIn.h"

#include "CommandLine.h"
#include "LocalDatabase.h"
#include "PasswordPrompt.h"

#include "common/AppError.h"
#include "common/Settings.h"
#include "data/Database.h"
#include "users/OperatorAccounts.h"
#include "users/Requester.h"

void SignIn::check(const CommandLine &line)
{
    LocalDatabase::open();
    const QString name = line.value(QStringLiteral("user")).trimmed();
    if (name.isEmpty())
        throw AppError(QStringLiteral("请输入用户名！"));
    const PasswordPrompt prompt("MARQUEELINK_PASSWORD", QStringLiteral("操作员 ") + name + QStringLiteral(" 的密码："),
                                PasswordPrompt::WhenNoTerminal::Refuse);
    const QString password = prompt.read().trimmed();
    const OperatorAccounts accounts(Database::local(), Settings::instance().values().passwordKeyText);
    if (!accounts.login(name, password))
        throw AppError(QStringLiteral("登陆失败，不存在该用户或密码错误！"));
    Requester::signIn(name);
}
