/*
 * Runs the console's send command and its two gateway questions, "online" and "results". send()
 * turns the command word into firmware, programs or a named TaskCommand, and chooses a delivery
 * from the options and the ProduceOnly setting. It starts the deadline and takes the send lock
 * only when it sends itself, then installs the console dialog service. For programs it refreshes
 * which displays are online before producing. The producer then runs either in a SendSession,
 * which waits for acknowledgements, or in a QueueSession, which reports the queued rows. Every
 * gateway answer passes through answered(), which turns a missing answer into AppError.
 */
#include "SendCommands.h"

#include "CommandLine.h"
#include "ConsoleDialogService.h"
#include "Listing.h"
#include "QueryCommands.h"
#include "QueueSession.h"
#include "SendSession.h"
#include "TargetSelection.h"
#include "TerminationSignals.h"
#include "UsageError.h"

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

// Used for --timeout when the option is not given: ten minutes.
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
    // An unknown word yields an empty caption, and the isEmpty test keeps it from matching a
    // command with an empty caption. For example, "timesync" gives the caption that selects the
    // matching entry of selectedDisplayCommands().
    const QString caption = commandCaptions().value(word);
    for (const TaskCommand &command : TaskCommand::selectedDisplayCommands())
        if (!caption.isEmpty() && command.caption == caption)
            return command;
    throw AppError(QStringLiteral("未知发送命令：") + word);
}

// The answer; when the gateway gave none, the client's last message says why.
template <typename Answer> Answer answered(Answer answer)
{
    // The error text is the last client message when there is one, and the fixed "no answer" text
    // otherwise.
    if (!answer.answered)
        throw AppError(answer.messages.isEmpty() ? QStringLiteral("网关无应答！") : answer.messages.last());
    return answer;
}

} // namespace

// A question that a passed deadline cuts short, as the program's shut-down would.
GatewayQuestion SendCommands::gatewayQuestion(const QDeadlineTimer &deadline)
{
    // The deadline is captured by value. The question's callback raises the process-wide shutdown
    // flag once the deadline has passed, which cuts the question short just as a shutdown would.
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

SendCommands::Delivery SendCommands::deliveryOf(const CommandLine &line)
{
    const bool dryRun = line.flag(QStringLiteral("dry-run"));
    // A dry run beats ProduceOnly=1: only an explicit --queue given together with --dry-run is
    // refused. For example, --dry-run with ProduceOnly=1 gives DryRun, while --json with
    // ProduceOnly=0 and no --queue throws UsageError.
    const bool queue = line.flag(QStringLiteral("queue")) || Settings::instance().values().produceOnly;
    if (dryRun && line.flag(QStringLiteral("queue")))
        throw UsageError(QStringLiteral("--dry-run 与 --queue 不能同时给出"));
    if (line.flag(QStringLiteral("json")) && (dryRun || !queue))
        throw UsageError(QStringLiteral("--json 只用于排队（--queue 或 ProduceOnly=1）"));
    return dryRun ? Delivery::DryRun : queue ? Delivery::Queue : Delivery::Send;
}

std::unique_ptr<SendThreadLock> SendCommands::lockFor(Delivery delivery)
{
    // Queueing and dry runs leave sending to serve, so they take no lock and can run beside it.
    if (delivery != Delivery::Send)
        return nullptr;
    auto lock = std::make_unique<SendThreadLock>(Database::target().sendLockFile());
    if (!lock->acquire())
        throw AppError(SendThreadLock::commandRefusal());
    return lock;
}

int SendCommands::send(const CommandLine &line)
{
    const QString word = line.requiredWord(1, QStringLiteral("发送命令"));
    const bool firmware = word == QLatin1String("firmware");
    const bool programs = word == QLatin1String("programs");
    // An unknown word throws here, before any lock, session or dialog service is set up.
    const TaskCommand *command = firmware || programs ? nullptr : &commandNamed(word);
    const Delivery delivery = deliveryOf(line);
    const int timeoutSeconds = timeoutOption(line);
    // The deadline starts here, so the online refresh and the production both count against the
    // same timeout.
    const QDeadlineTimer deadline{std::chrono::seconds(timeoutSeconds)};
    TargetSelection targets(line);
    const std::unique_ptr<SendThreadLock> lock = lockFor(delivery);
    const StopDeadline stop([] {
        QTextStream(stderr) << QStringLiteral("未能按时退出,强制结束;未保存的提交结果留待再次发送") << Qt::endl;
    });
    const TerminationSignals termination;
    // The command line confirms the firmware upgrade; the task list is never cleared unasked. A dry
    // run shows the firmware question with its estimate and declines it.
    const bool dryRun = delivery == Delivery::DryRun;
    DialogService::install(
        std::make_unique<ConsoleDialogService>(firmware && !dryRun ? DialogService::Yes : DialogService::No, dryRun));
    // Programs are sent only to displays known to be online, so the online state is refreshed
    // before anything is produced.
    if (programs)
        refreshOnline(targets, deadline, timeoutSeconds, delivery);
    // command is non-null exactly when the word was neither firmware nor programs, which is the
    // only branch that dereferences it.
    const auto produce = [&](TaskProducer &producer) {
        if (programs)
            producer.sendPrograms();
        else if (firmware)
            producer.produceFirmwareUpgrade();
        else
            producer.produceCommand(*command);
    };
    const bool verbose = line.flag(QStringLiteral("verbose"));
    // The exit status is the one waitForResults() returns.
    if (delivery == Delivery::Send) {
        SendSession session(targets, verbose);
        produce(session.producer());
        return session.waitForResults(deadline, timeoutSeconds);
    }
    QueueSession session(targets, dryRun ? QueueSession::Mode::DryRun : QueueSession::Mode::Queue, verbose);
    produce(session.producer());
    // The report reads back only the rows under the numbers this producer took.
    return session.report(session.producer().lastNumbers(), line.flag(QStringLiteral("json")));
}

void SendCommands::refreshOnline(TargetSelection &targets, const QDeadlineTimer &deadline, int timeoutSeconds,
                                 Delivery delivery)
{
    // The targets' pictures are reset, keeping their checks, before the online displays are
    // marked.
    targets.resetPicturesKeepingChecks();
    const GatewayQuestion::Online answer = gatewayQuestion(deadline).askOnline();
    // The deadline is checked before answered(), so a timed-out question reports the timeout
    // rather than "no answer".
    if (deadline.hasExpired())
        throw AppError(SendSession::timeoutLine(timeoutSeconds, QStringLiteral("在线状态未查询完")));
    // All displays seen in one answer are recorded with the same timestamp.
    const QString now = TextFormat::dateTime(Clock::now());
    for (const QString &number : answered(answer).numbers) {
        targets.MarkDisplayOnline(number);
        if (delivery != Delivery::DryRun)
            DeliveryHistory::seenOnline(Database::local(), number, now);
    }
}

int SendCommands::online(const CommandLine &line)
{
    // A Forever deadline never expires, so the question's callback never raises the shutdown flag.
    const GatewayQuestion::Online answer =
        answered(gatewayQuestion(QDeadlineTimer(QDeadlineTimer::Forever)).askOnline());
    Listing listing({"number", "name"});
    const QSqlDatabase db = Database::local();
    for (const QString &number : answer.numbers) {
        SqlStatement statement(db, QStringLiteral("select DI_Name from Tab_DisplayInfo where DI_IP=?"));
        statement.bind(number).exec();
        // A number with no matching DI_IP row is listed with an empty name.
        listing.add({number, statement.next() ? statement.value(0).toString() : QString()});
    }
    listing.print(line.flag(QStringLiteral("json")));
    return 0;
}

int SendCommands::results(const CommandLine &line)
{
    const GatewayQuestion::Received answer =
        answered(gatewayQuestion(QDeadlineTimer(QDeadlineTimer::Forever)).askReceived());
    // The receipts are stored first, kept for deliveryHistoryDays, so the printed task list
    // already shows them.
    ReceiptStore::store(Database::local(), answer.numbers, Clock::now(),
                        Settings::instance().values().deliveryHistoryDays);
    QueryCommands::printTaskList(line.flag(QStringLiteral("json")));
    return 0;
}
