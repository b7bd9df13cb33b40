/*
 * Implements the fleet status and missing-item resend commands on top of FleetStatus. status signs
 * in and asks the gateway which numbers are online. It records each of those numbers as seen
 * online, loads a fleet snapshot, computes every display's state, optionally narrows the result to
 * a group's targets, prints the rows and derives the exit status from them. resendMissing computes
 * the same states for the selected targets, using their freshly refreshed online state, and passes
 * them to MissingResend. That goes through either a queue session (dry run or queue) or a send
 * session that then waits for delivery results under one deadline.
 */
#include "FleetCommands.h"

#include "CommandLine.h"
#include "ConfirmationPrint.h"
#include "Listing.h"
#include "SendCommands.h"
#include "QueueSession.h"
#include "SendSession.h"
#include "SignIn.h"
#include "TargetSelection.h"

#include "common/AppError.h"
#include "common/Clock.h"
#include "common/SendThreadLock.h"
#include "common/Settings.h"
#include "common/TextFormat.h"
#include "data/Database.h"
#include "transmission/fleet/FleetStatus.h"
#include "transmission/fleet/MissingResend.h"
#include "transmission/tasks/DeliveryHistory.h"

#include <QDeadlineTimer>
#include <QTextStream>

namespace {

// The ids of the displays answering to the numbers the gateway reported online.
QSet<int> onlineIds(const FleetSnapshot &snapshot, const QStringList &numbers)
{
    // A set of the answered numbers makes each display check a hash lookup; a number repeated in
    // the answer changes nothing, and a number no display has is ignored.
    const QSet<QString> online(numbers.begin(), numbers.end());
    QSet<int> ids;
    for (const FleetSnapshot::Display &display : snapshot.displays)
        if (online.contains(display.number))
            ids.insert(display.id);
    return ids;
}

QSet<int> idsOf(const std::vector<DisplaySelection::Display> &displays)
{
    QSet<int> ids;
    for (const DisplaySelection::Display &display : displays)
        ids.insert(display.id);
    return ids;
}

// Takes the vector by value and erases in place, so a caller that moves its vector in pays no
// copy; the kept displays stay in their order.
std::vector<FleetStatus::Display> only(std::vector<FleetStatus::Display> displays, const QSet<int> &ids)
{
    std::erase_if(displays, [&ids](const FleetStatus::Display &display) { return !ids.contains(display.info.id); });
    return displays;
}

void print(const std::vector<FleetStatus::Display> &displays, bool json)
{
    // The online and on-time columns show yes or no words, and the last two columns hold the
    // labels of each display's items in the missing and waiting states.
    Listing listing({"name", "group", "number", "state", "online", "last_online", "on_time", "missing", "waiting"});
    const QString yes = QStringLiteral("是");
    const QString no = QStringLiteral("否");
    for (const FleetStatus::Display &display : displays)
        listing.add({display.info.name, display.info.groupName, display.info.number,
                     FleetStatus::stateWord(display.state), display.online ? yes : no, display.info.lastSeenOnline,
                     display.insideOnTime ? yes : no, FleetStatus::itemLabels(display, FleetStatus::ItemState::Missing),
                     FleetStatus::itemLabels(display, FleetStatus::ItemState::Waiting)});
    listing.print(json);
}

int statusSignedIn(const CommandLine &line)
{
    // Without --group every display in the snapshot is shown; TargetSelection is only consulted
    // when the option is given.
    const std::optional<QSet<int>> targets =
        line.has(QStringLiteral("group")) ? std::optional(idsOf(TargetSelection(line).targets())) : std::nullopt;
    // The deadline is Forever, so status waits as long as the gateway takes to answer.
    const GatewayQuestion::Online answer =
        SendCommands::gatewayQuestion(QDeadlineTimer(QDeadlineTimer::Forever)).askOnline();
    // An unanswered question becomes an AppError carrying the gateway's last message, or a generic
    // no-answer text when there is none; status turns it into exit 3.
    if (!answer.answered)
        throw AppError(answer.messages.isEmpty() ? QStringLiteral("网关无应答！") : answer.messages.last());
    const QString now = TextFormat::dateTime(Clock::now());
    // These sightings are written before the snapshot is loaded, so the load below reads them.
    for (const QString &number : answer.numbers)
        DeliveryHistory::seenOnline(Database::local(), number, now);
    const FleetSnapshot snapshot = FleetSnapshot::load(Database::local());
    std::vector<FleetStatus::Display> displays =
        FleetStatus::compute(snapshot, onlineIds(snapshot, answer.numbers), Clock::now());
    // Narrowing happens after compute, so the states themselves are computed over the whole
    // snapshot.
    if (targets)
        displays = only(std::move(displays), *targets);
    print(displays, line.flag(QStringLiteral("json")));
    return FleetStatus::exitStatus(displays);
}

} // namespace

// Any AppError, whether from sign-in, the gateway or the database, is printed to standard error
// and mapped to kCannotAsk (3); every other exit status comes from FleetStatus::exitStatus.
int FleetCommands::status(const CommandLine &line)
{
    try {
        SignIn::check(line);
        return statusSignedIn(line);
    } catch (const AppError &error) {
        QTextStream(stderr) << error.message() << '\n';
        return kCannotAsk;
    }
}

int FleetCommands::resendMissing(const CommandLine &line)
{
    const SendCommands::Delivery delivery = SendCommands::deliveryOf(line);
    const int timeoutSeconds = SendCommands::timeoutOption(line);
    // The deadline starts before the lock and the online refresh, so time spent there counts
    // against the same timeout that waitForResults later gets.
    const QDeadlineTimer deadline{std::chrono::seconds(timeoutSeconds)};
    TargetSelection targets(line);
    // The lock lives in a unique_ptr held until return, so it covers the refresh, the resend and
    // the wait for results.
    const std::unique_ptr<SendThreadLock> lock = SendCommands::lockFor(delivery);
    SendCommands::refreshOnline(targets, deadline, timeoutSeconds, delivery);
    // Only targets that the refresh found online count as online; every other display is computed
    // as offline.
    QSet<int> online;
    for (const DisplaySelection::Display &display : targets.targets())
        if (targets.isOnline(display.id))
            online.insert(display.id);
    const std::vector<FleetStatus::Display> displays = only(
        FleetStatus::compute(FleetSnapshot::load(Database::local()), online, Clock::now()), idsOf(targets.targets()));
    const auto logLine = [](const QString &logLine) { QTextStream(stderr) << logLine << Qt::endl; };
    const bool verbose = line.flag(QStringLiteral("verbose"));
    // Dry run and queue share this path; MissingResend asks the session to confirm its plan, and a
    // nullopt result (nothing queued) exits 0 without a report.
    if (delivery != SendCommands::Delivery::Send) {
        QueueSession session(targets,
                             delivery == SendCommands::Delivery::DryRun ? QueueSession::Mode::DryRun
                                                                        : QueueSession::Mode::Queue,
                             verbose);
        MissingResend resend(
            session.queues(), SendEstimate::Pacing::of(Settings::instance().values()),
            [&session](const SendConfirmation &confirmation) { return session.confirm(confirmation); }, logLine);
        const std::optional<MissingResend::Queued> queued = resend.resend(displays);
        return queued ? session.report(queued->numbers, line.flag(QStringLiteral("json"))) : 0;
    }
    SendSession session(targets, verbose);
    QTextStream out(stdout);
    // In send mode the plan is printed and always accepted, since the lambda returns true without
    // asking.
    const auto showPlan = [&out](const SendConfirmation &confirmation) {
        ConfirmationPrint::print(out, confirmation);
        return true;
    };
    MissingResend resend(session.pool(), showPlan, logLine);
    const std::optional<MissingResend::Queued> queued = resend.resend(displays);
    if (!queued)
        return 0;
    // The queued numbers and rearmed rids are registered before waiting, so waitForResults can
    // match results to this resend.
    session.watch(queued->numbers, queued->rearmedRids);
    return session.waitForResults(deadline, timeoutSeconds);
}
