#include "SendCommands.h"

#include "CommandLine.h"
#include "ConsoleDialogService.h"
#include "Listing.h"
#include "QueryCommands.h"
#include "SendSession.h"
#include "TargetSelection.h"
#include "TerminationSignals.h"

#include "common/AppError.h"
#include "common/ProcessState.h"
#include "common/SendThreadLock.h"
#include "common/Settings.h"
#include "data/Database.h"
#include "data/SqlStatement.h"
#include "data/StopDeadline.h"
#include "common/Clock.h"
#include "common/TextFormat.h"
#include "transmission/tasks/DeliveryHistory.h"
#include "transmission/sending/GatewayQuestion.h"
#include "transmission/tasks/ReceiptStore.h"
#include "transmission/tasks/TaskCommand.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>

namespace {

constexpr int kDefaultTimeoutSeconds = 600;

// The command words and the captions of the console's commands they stand for.
const QHash<QString, QString> &commandCaptions()
{
    static const QHash<QString, QString> captions{
        {QStringLiteral("poweron"), QStringLiteral("开电")},
        {QStringLiteral("poweroff"), QStringLiteral("关电")},
        {QStringLiteral("timesync"), QStringLiteral("校时")},
        {QStringLiteral("schedule"), QStringLiteral("定时开关机")},
        {QStringLiteral("brightness"), QStringLiteral("发送亮度调整")},
        {QStringLiteral("playlist"), QStringLiteral("发送播放列表")},
        {QStringLiteral("reset"), QStringLiteral("发送系统复位")},
        {QStringLiteral("loadparams"), QStringLiteral("加载屏参")},
        {QStringLiteral("timefont"), QStringLiteral("更新时间区域字模")},
    };
    return captions;
}

const TaskCommand &commandNamed(const QString &word)
{
    const QString caption = commandCaptions().value(word);
    for (const TaskCommand &command : TaskCommand::selectedDisplayCommands())
        if (!caption.isEmpty() && command.caption == caption)
            return command;
    throw AppError(QStringLiteral("未知发送命令：") + word);
}

// The answer; when the gateway gave none, the client's last message says why.
template <typename Answer>
Answer answered(Answer answer)
{
    if (!answer.answered)
        throw AppError(answer.messages.isEmpty() ? QStringLiteral("网关无应答！") : answer.messages.last());
    return answer;
}

} // namespace

// A question that a passed deadline cuts short, as the program's shut-down would.
GatewayQuestion SendCommands::gatewayQuestion(const QDeadlineTimer &deadline)
{
    return GatewayQuestion(Settings::instance().values(), [deadline] {
        if (deadline.hasExpired())
            ProcessState::instance().shutdown = true;
        QCoreApplication::processEvents();
    });
}

int SendCommands::timeoutOption(const CommandLine &line)
{
    return line.number(QStringLiteral("timeout"), kDefaultTimeoutSeconds);
}

int SendCommands::send(const CommandLine &line)
{
    const QString word = line.requiredWord(1, QStringLiteral("发送命令"));
    const bool firmware = word == QLatin1String("firmware");
    const bool programs = word == QLatin1String("programs");
    const TaskCommand *command = firmware || programs ? nullptr : &commandNamed(word);
    const int timeoutSeconds = timeoutOption(line);
    const QDeadlineTimer deadline{std::chrono::seconds(timeoutSeconds)};
    TargetSelection targets(line);
    SendThreadLock lock(Database::target().sendLockFile());
    if (!lock.acquire())
        throw AppError(SendThreadLock::commandRefusal());
    const StopDeadline stop([] { QTextStream(stderr) << QStringLiteral("未能按时退出,强制结束;未保存的提交结果留待再次发送") << Qt::endl; });
    const TerminationSignals termination;
    // The command line confirms the firmware upgrade; the task list is never cleared unasked. A dry
    // run shows the firmware question with its estimate and declines it.
    const bool dryRun = line.flag(QStringLiteral("dry-run"));
    DialogService::install(
        std::make_unique<ConsoleDialogService>(firmware && !dryRun ? DialogService::Yes : DialogService::No, dryRun));
    if (programs)
        refreshOnline(targets, deadline, timeoutSeconds);
    SendSession session(targets, line.flag(QStringLiteral("verbose")), dryRun);
    if (programs)
        session.producer().sendPrograms();
    else if (firmware)
        session.producer().produceFirmwareUpgrade();
    else
        session.producer().produceCommand(*command);
    return dryRun ? 0 : session.waitForResults(deadline, timeoutSeconds);
}

void SendCommands::refreshOnline(TargetSelection &targets, const QDeadlineTimer &deadline, int timeoutSeconds)
{
    targets.resetPicturesKeepingChecks();
    const GatewayQuestion::Online answer = gatewayQuestion(deadline).askOnline();
    if (deadline.hasExpired())
        throw AppError(SendSession::timeoutLine(timeoutSeconds, QStringLiteral("在线状态未查询完")));
    const QString now = TextFormat::dateTime(Clock::now());
    for (const QString &number : answered(answer).numbers) {
        targets.MarkDisplayOnline(number);
        DeliveryHistory::seenOnline(Database::local(), number, now);
    }
}

int SendCommands::online(const CommandLine &line)
{
    const GatewayQuestion::Online answer = answered(gatewayQuestion(QDeadlineTimer(QDeadlineTimer::Forever)).askOnline());
    Listing listing({"number", "name"});
    const QSqlDatabase db = Database::local();
    for (const QString &number : answer.numbers) {
        SqlStatement statement(db, QStringLiteral("select DI_Name from Tab_DisplayInfo where DI_IP=?"));
        statement.bind(number).exec();
        listing.add({number, statement.next() ? statement.value(0).toString() : QString()});
    }
    listing.print(line.flag(QStringLiteral("json")));
    return 0;
}

int SendCommands::results(const CommandLine &line)
{
    const GatewayQuestion::Received answer = answered(gatewayQuestion(QDeadlineTimer(QDeadlineTimer::Forever)).askReceived());
    ReceiptStore::store(Database::local(), answer.numbers, Clock::now(), Settings::instance().values().deliveryHistoryDays);
    QueryCommands::printTaskList(line.flag(QStringLiteral("json")));
    return 0;
}
