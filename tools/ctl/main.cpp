#include "BackupCommands.h"
#include "CommandLine.h"
#include "CommandOptions.h"
#include "DisplayCommands.h"
#include "FleetCommands.h"
#include "GroupCommands.h"
#include "InitDbCommand.h"
#include "ProgramCommands.h"
#include "QueryCommands.h"
#include "SendCommands.h"
#include "ServeCommand.h"
#include "SignIn.h"
#include "UsageError.h"

#include "common/AppError.h"
#include "common/InstallLayout.h"
#include "common/StandardOptions.h"

#include <QGuiApplication>
#include <QTextStream>

#include <csignal>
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
    "       (--display 名称 ... | --group 分组 | --all) [--timeout 秒] [--verbose] [--dry-run | --queue [--json]]\n"
    "       (--dry-run：只显示帧数、字节数与预计用时，不写入任何内容；\n"
    "        --queue：只排队，由发送服务 serve 发送，显示任务编号与预计用时；ProduceOnly=1 时总是如此)\n"
    "  online | results\n"
    "  serve   (发送服务：发送数据库中所有待发送任务，直到收到 SIGTERM 或 SIGINT)\n"
    "  status [--group 分组 | --all] [--json]   (退出状态：0 一致，1 待发送，2 缺失或离线，3 无法查询或用法错误)\n"
    "  resend-missing (--display 名称 ... | --group 分组 | --all) [--timeout 秒] [--verbose] [--dry-run | --queue "
    "[--json]]\n"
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

// status answers a monitoring system, for which 1 and 2 are verdicts: its usage errors and
// failures are among what it cannot find out.
bool isStatus(const CommandLine &line)
{
    return line.word(0) == QLatin1String("status");
}

int refuse(const CommandLine &line, const QString &why)
{
    QTextStream err(stderr);
    if (!why.isEmpty())
        err << why << '\n';
    err << kUsage;
    return isStatus(line) ? FleetCommands::kCannotAsk : kUsageStatus;
}

int run(const CommandLine &line)
{
    if (line.word(0) == QLatin1String("init-db") && line.wordCount() == 1)
        return InitDbCommand::run(line.flag(QStringLiteral("demo")));
    if (line.word(0) == QLatin1String("backup") && line.wordCount() == 2)
        return BackupCommands::backup(line);
    if (line.word(0) == QLatin1String("restore") && line.wordCount() == 2)
        return BackupCommands::restore(line);
    // status signs in itself: a database it cannot ask has an exit status of its own.
    if (isStatus(line) && line.wordCount() == 1)
        return FleetCommands::status(line);
    const Command command = commandFor(line);
    if (!command)
        return refuse(line, {});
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
    if (const auto text =
            StandardOptions::answer(argc, argv, QStringLiteral("marqueelinkctl"), QString::fromUtf8(kUsage))) {
        QTextStream(stdout) << *text;
        return 0;
    }
    qInstallMessageHandler(qtMessages);
    // A closed standard output (serve | head -1) fails its writes instead of ending the process:
    // serve goes on sending and writing its log file.
    std::signal(SIGPIPE, SIG_IGN);
    // Pages are drawn with fonts, which need a GUI application; a command line shows
    // no window, so it never needs a screen, whatever platform the environment names.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const CommandLine line(app.arguments().mid(1));
    if (const QString refusal = CommandOptions::refusal(line); !refusal.isEmpty())
        return refuse(line, refusal);
    try {
        const QString folderProblem = InstallLayout::createUserFolders();
        if (!folderProblem.isEmpty())
            throw AppError(folderProblem);
        return run(line);
    } catch (const UsageError &e) {
        return refuse(line, e.message());
    } catch (const AppError &e) {
        QTextStream(stderr) << e.message() << '\n';
        return isStatus(line) ? FleetCommands::kCannotAsk : 1;
    }
}
