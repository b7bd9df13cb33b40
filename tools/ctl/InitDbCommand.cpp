#include "InitDbCommand.h"

#include "LocalDatabase.h"
#include "PasswordPrompt.h"

#include "users/DatabaseCreator.h"

#include <QTextStream>

int InitDbCommand::run()
{
    const DatabaseTarget target = LocalDatabase::configure();
    const PasswordPrompt prompt("MARQUEELINK_ADMIN_PASSWORD", QStringLiteral("管理员 admin 的密码："),
                                PasswordPrompt::WhenNoTerminal::ReadLine);
    DatabaseCreator::create(target, prompt.read());
    QTextStream(stdout) << "数据库已创建：" << (target.isSqlite() ? target.sqliteFile() : target.url) << '\n';
    return 0;
}
