/*
 * Checks the operator named by --user against the local accounts the same way the login window
 * does, then records that operator as the requester. The name is checked before any password is
 * asked for, so an empty --user fails without prompting. Any failure is thrown as AppError.
 */
#include "SignIn.h"

#include "CommandLine.h"
#include "LocalDatabase.h"
#include "PasswordPrompt.h"

#include "common/AppError.h"
#include "common/PasswordFile.h"
#include "common/Settings.h"
#include "data/Database.h"
#include "users/OperatorAccounts.h"
#include "users/Requester.h"

namespace {

// From --password-file for unattended runs, otherwise from the environment or the terminal.
QString passwordOf(const CommandLine &line, const QString &name)
{
    if (line.has(QStringLiteral("password-file")))
        return PasswordFile::read(line.value(QStringLiteral("password-file")));
    const PasswordPrompt prompt("MARQUEELINK_PASSWORD", QStringLiteral("操作员 ") + name + QStringLiteral(" 的密码："),
                                PasswordPrompt::WhenNoTerminal::Refuse);
    return prompt.read();
}

} // namespace

void SignIn::check(const CommandLine &line)
{
    LocalDatabase::open();
    const QString name = line.value(QStringLiteral("user")).trimmed();
    // The name is trimmed first, so a name made only of spaces is refused here as missing.
    if (name.isEmpty())
        throw AppError(QStringLiteral("请输入用户名！"));
    const QString password = passwordOf(line, name).trimmed();
    // Accounts are read from the database opened above and use the password key from the settings;
    // the password is trimmed too, so padding in a password file does not change the result.
    const OperatorAccounts accounts(Database::local(), Settings::instance().values().passwordKeyText);
    if (!accounts.login(name, password))
        throw AppError(QStringLiteral("登陆失败，不存在该用户或密码错误！"));
    // Reached only after a successful login.
    Requester::signIn(name);
}
