#include "common/AppError.h"
#include "common/Settings.h"
#include "data/Database.h"
#include "users/DatabaseCreator.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// The administrator password: from MARQUEELINK_ADMIN_PASSWORD, else one line of standard input
// (not echoed when it is a terminal).
QString adminPassword()
{
    if (qEnvironmentVariableIsSet("MARQUEELINK_ADMIN_PASSWORD"))
        return qEnvironmentVariable("MARQUEELINK_ADMIN_PASSWORD");
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        std::fputs("管理员 admin 的密码：", stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios silent = saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputs("\n", stderr);
    }
    return line;
}

int initDb()
{
    Settings::instance().readSettings();
    const SettingsValues settings = Settings::instance().values();
    const DatabaseTarget target{settings.databaseUrl, settings.password};
    DatabaseCreator::create(target, adminPassword());
    QTextStream(stdout) << "数据库已创建：" << (target.isSqlite() ? target.sqliteFile() : target.url) << '\n';
    return 0;
}

int usage()
{
    QTextStream(stderr) << "用法: marqueelinkctl init-db\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.value(0) == QLatin1String("init-db"))
            return initDb();
        return usage();
    } catch (const AppError &e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
}
