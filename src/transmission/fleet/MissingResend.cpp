/*
 * Resends the items that online displays are missing. plan and frames walk the same selection:
 * online displays with at least one Missing item, and within them only the Missing items. resend
 * first shows the operator one line per display and a send estimate. Only if the operator confirms
 * does it write a task row per item in one write transaction and mark a queue thread per display.
 * It then commits, starts the marked queues and writes the user log.
 */
#include "transmission/fleet/MissingResend.h"

#include "data/Database.h"
#include "data/Parameters.h"
#include "data/Transaction.h"
#include "transmission/tasks/CommandRows.h"
#include "transmission/sending/SendFrames.h"
#include "transmission/sending/SendThreadPool.h"
#include "transmission/tasks/TaskWords.h"
#include "users/Requester.h"
#include "users/UserLog.h"

namespace {

bool missesSomething(const FleetStatus::Display &display)
{
    // Offline displays are skipped even when items are Missing, since nothing could reach them
    // now.
    return display.online && std::any_of(display.items.begin(), display.items.end(), [](const FleetStatus::Item &item) {
               return item.state == FleetStatus::ItemState::Missing;
           });
}

// The caption a task row of the item carries, as its own command writes it.
QString captionOf(const FleetStatus::Item &item)
{
    // Programs take the fixed send-program word. Other commands take the caption of the
    // selected-display command with the same code. An unmatched code falls back to the item's
    // label.
    if (item.cmd == TaskCommand::Program)
        return TaskWords::kSendProgram;
    for (const TaskCommand &command : TaskCommand::selectedDisplayCommands())
        if (command.code == item.cmd)
            return command.caption;
    return item.label;
}

} // namespace

MissingResend::MissingResend(TaskQueues &queues, SendEstimate::Pacing pacing, Confirm confirm, Log log)
    : m_queues(queues)
    , m_pacing(pacing)
    , m_confirm(std::move(confirm))
    , m_log(std::move(log))
{
}

MissingResend::MissingResend(SendThreadPool &pool, Confirm confirm, Log log)
    : MissingResend(pool, SendEstimate::Pacing::of(pool.settings()), std::move(confirm), std::move(log))
{
}

QStringList MissingResend::plan(const std::vector<FleetStatus::Display> &displays)
{
    QStringList lines;
    for (const FleetStatus::Display &display : displays) {
        if (!missesSomething(display))
            continue;
        lines << QStringLiteral("%1：%2").arg(display.info.name,
                                              FleetStatus::itemLabels(display, FleetStatus::ItemState::Missing));
    }
    return lines;
}

std::vector<SendEstimate::Frame> MissingResend::frames(const std::vector<FleetStatus::Display> &displays)
{
    SendFrames planner(Database::local());
    std::vector<SendEstimate::Frame> planned;
    for (const FleetStatus::Display &display : displays) {
        if (!missesSomething(display))
            continue;
        for (const FleetStatus::Item &item : display.items) {
            if (item.state != FleetStatus::ItemState::Missing)
                continue;
            // One frame per Missing item, chosen by the same rule resend uses for its rows, so the
            // estimate covers exactly what will be written.
            planned.push_back(item.cmd == TaskCommand::Program
                                  ? planner.programFrame(display.info.id)
                                  : planner.commandFrame(display.info.id, item.cmd, captionOf(item)));
        }
    }
    return planned;
}

std::optional<MissingResend::Queued> MissingResend::resend(const std::vector<FleetStatus::Display> &displays)
{
    const QStringList lines = plan(displays);
    if (lines.isEmpty()) {
        m_log(QStringLiteral("所选显示屏在线的均无缺失项目，无需补发。"));
        return std::nullopt;
    }
    const SendConfirmation confirmation{kCaption, lines, SendEstimate::of(frames(displays), m_pacing), {}};
    // A refusal returns before anything touches the database.
    if (!m_confirm(confirmation))
        return std::nullopt;
    const QSqlDatabase db = Database::local();
    Transaction transaction(db, Transaction::Lock::Write);
    // The first number is read under the same write transaction that writes the rows.
    const int first = NextTransNo(db);
    CommandRows rows(db, first, m_log, CommandRows::EqualRows::Rearm);
    for (const FleetStatus::Display &display : displays) {
        if (!missesSomething(display))
            continue;
        const DisplaySelection::Display target{display.info.id, display.info.name, display.info.number};
        // The display's existing task rows; add checks new rows against them for equal ones.
        TaskTable::DisplayRows known = rows.rowsOf(target.id);
        for (const FleetStatus::Item &item : display.items) {
            if (item.state != FleetStatus::ItemState::Missing)
                continue;
            const QString caption = captionOf(item);
            // Program rows carry the program's label as their text; command rows carry their
            // caption in both places.
            rows.add(known, target, caption, item.cmd == TaskCommand::Program ? item.label : caption, item.cmd,
                     item.programId);
        }
        m_queues.QueueThreadFor(target.id, target.name);
    }
    rows.commit(transaction);
    // The queues are started only after the commit, so the send threads find the rows written.
    m_queues.StartMarkedQueues();
    WriteUserLog(Requester::operatorName(), CommandRows::operationLine(kCaption, rows.displayCount()));
    // The numbers run from first up to rows.nextNumber().
    return Queued{{first, rows.nextNumber()}, rows.rearmed(), rows.displayCount()};
}
