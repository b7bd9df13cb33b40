#include "BackupCommands.h"
#include "CommandLine.h"
#include "DisplayCommands.h"
#include "FleetCommands.h"
#include "GroupCommands.h"
#include "InitDbCommand.h"
#include "ProgramCommands.h"
#include "QueryCommands.h"
#include "SendCommands.h"
#include "ServeCommand.h"
#include "SignIn.h"

#include "common/AppError.h"
#include "common/InstallLayout.h"
#include "common/StandardOptions.h"

#include <QGuiApplication>
#include <QTextStream>

#include <functional>

namespace {

constexpr int kUsageStatus = 2;

const char kUsage[] =
    "用法: marqueelinkctl init-db [--demo]   (--demo: 填入演示数据，MARQUEELINK_DEMO=0 时不填)\n"
    "      marqueelinkctl backup 备份文件 | restore 备份文件   (SQLite 数据库；恢复前请退出显示屏管理系统)\n"
    "      marqueelinkctl <命令> --user 操作员 [--password-file 文件] [--json] ...\n"
    "        (密码取自 --password-file 指定的文件（仅所有者可读，chmod 600）或 MARQUEELINK_PASSWORD)\n"
    "  displays | display add|edit|delete ... | display import 文件.csv|文件.xlsx\n"
    "  groups | group add|rename|delete ...\n"
    "  programs | program recycle|restore|purge 节目编号\n"
    "  program add --name 名称 (--display 名称 ... | --group 分组 | --all) (--document 文档文件 | --image 图片文件 |\n"
    "              --text 文字 [--size 字号] [--colour red|green|yellow] [--align left|center|right])\n"
    "  tasks [clear] | sendlog [--from 日期] [--to 日期] | userlog [--from 日期] [--to 日期] [--xlsx 文件]\n"
    "  send programs|poweron|poweroff|timesync|schedule|brightness|playlist|reset|loadparams|timefont|firmware\n"
    "       (--display 名称 ... | --group 分组 | --all) [--timeout 秒] [--verbose] [--dry-run]\n"
    "       (--dry-run：只显示帧数、字节数与预计用时，不排队发送)\n"
    "  online | results\n"
    "  serve   (发送服务：发送数据库中所有待发送任务，直到收到 SIGTERM 或 SIGINT)\n"
    "  status [--group 分组] [--json]   (退出状态：0 一致，1 待发送，2 缺失或离线，3 无法查询)\n"
    "  resend-missing (--display 名称 ... | --group 分组 | --all) [--timeout 秒] [--verbose]\n"
    "  --help | --version\n";

using Command = std::function<int(const CommandLine &)>;

Command commandFor(const CommandLine &line)
{
    const QString name = line.word(0);
    const bool single = line.wordCount() == 1;
    if (name == QLatin1String("displays") && single)
        return DisplayCommands::list;
    if (name == QLatin1String("display"))
        return DisplayCommands::run;
    if (name == QLatin1String("groups") && single)
        return GroupCommands::list;
    if (name == QLatin1String("group"))
        return GroupCommands::run;
    if (name == QLatin1String("programs") && single)
        return ProgramCommands::list;
    if (name == QLatin1String("program"))
        return ProgramCommands::run;
    if (name == QLatin1String("tasks"))
        return QueryCommands::tasks;
    if (name == QLatin1String("sendlog") && single)
        return QueryCommands::sendLog;
    if (name == QLatin1String("userlog") && single)
        return QueryCommands::userLog;
    if (name == QLatin1String("send"))
        return SendCommands::send;
    if (name == QLatin1String("online") && single)
        return SendCommands::online;
    if (name == QLatin1String("results") && single)
        return SendCommands::results;
    if (name == QLatin1String("serve") && single)
        return ServeCommand::run;
    if (name == QLatin1String("resend-missing") && single)
        return FleetCommands::resendMissing;
    return {};
}

int run(const QStringList &arguments)
{
    const CommandLine line(arguments);
    if (!line.unknownOptions().isEmpty()) {
        QTextStream(stderr) << "未知参数：" << line.unknownOptions().join(QLatin1Char(' ')) << '\n' << kUsage;
        return kUsageStatus;
    }
    if (line.word(0) == QLatin1String("init-db") && line.wordCount() == 1)
        return InitDbCommand::run(line.flag(QStringLiteral("demo")));
    if (line.word(0) == QLatin1String("backup") && line.wordCount() == 2)
        return BackupCommands::backup(line);
    if (line.word(0) == QLatin1String("restore") && line.wordCount() == 2)
        return BackupCommands::restore(line);
    // status signs in itself: a database it cannot ask has an exit status of its own.
    if (line.word(0) == QLatin1String("status") && line.wordCount() == 1)
        return FleetCommands::status(line);
    const Command command = commandFor(line);
    if (!command) {
        QTextStream(stderr) << kUsage;
        return kUsageStatus;
    }
    SignIn::check(line);
    return command(line);
}

// Standard error carries the command's own messages, which scripts read: Qt's notices (such as a
// missing XDG_RUNTIME_DIR under cron) are left out, its critical errors are not.
void qtMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << message << '\n';
}

} // namespace

int main(int argc, char **argv)
{
    if (const auto text = StandardOptions::answer(argc, argv, QStringLiteral("marqueelinkctl"), QString::fromUtf8(kUsage))) {
        QTextStream(stdout) << *text;
        return 0;
    }
    qInstallMessageHandler(qtMessages);
    // Pages are drawn with fonts, which need a GUI application; a command line shows
    // no window, so it never needs a screen, whatever platform the environment names.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        const QString folderProblem = InstallLayout::createUserFolders();
        if (!folderProblem.isEmpty())
            throw AppError(folderProblem);
        return run(app.arguments().mid(1));
    } catch (const AppError &e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
}
