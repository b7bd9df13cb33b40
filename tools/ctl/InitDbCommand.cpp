/*
 * Creates the configured database with an admin password taken from the environment variable or
 * one line of input, and reports where the database is. With demo it also fills the demo register,
 * unless DemoRegister::wanted declines.
 */
#include "InitDbCommand.h"

#include "DemoRegister.h"
#include "LocalDatabase.h"
#include "PasswordPrompt.h"

#include "common/AppError.h"
#include "users/DatabaseCreator.h"

#include <QTextStream>

int InitDbCommand::run(bool demo)
{
    // configure() rather than open(): the database is made by DatabaseCreator below, not upgraded
    // first.
    const DatabaseTarget target = LocalDatabase::configure();
    const PasswordPrompt prompt("MARQUEELINK_ADMIN_PASSWORD", QStringLiteral("管理员 admin 的密码："),
                                PasswordPrompt::WhenNoTerminal::ReadLine);
    // Sign-in trims what it is given, so a password stored with blanks around it could never match.
    const QString password = prompt.read().trimmed();
    if (password.isEmpty())
        throw AppError(QStringLiteral("管理员密码不能为空"));
    const QString upgraded = DatabaseCreator::create(target, password);
    // A non-empty return is a message about the database, shown on standard error.
    if (!upgraded.isEmpty())
        QTextStream(stderr) << upgraded << '\n';
    QTextStream out(stdout);
    // A SQLite target is shown by its file, any other by its URL.
    out << "数据库已创建：" << (target.isSqlite() ? target.sqliteFile() : target.url) << '\n';
    if (!demo)
        return 0;
    if (!DemoRegister::wanted()) {
        out << "MARQUEELINK_DEMO=0：未填入演示数据\n";
        return 0;
    }
    DemoRegister::fill();
    out << "已填入演示数据：分组“" << DemoRegister::kGroupName << "”及其显示屏，节目“" << DemoRegister::kProgramName
        << "”\n";
    return 0;
}
