/*
 * Turns operator requests into waiting task rows. Each producing method plans the send inside a
 * read snapshot and asks for confirmation with an estimate and, for commands, the conflicting
 * waiting rows. Within one write transaction it then deletes the replaced rows and adds new ones
 * through CommandRows, numbered from NextTransNo. Each display's queue thread is marked through
 * QueueThreadFor, and startQueues commits and then starts the marked queues. Progress, log lines
 * and task-grid refreshes go out through the Services callbacks.
 */
#include "transmission/sending/TaskProducer.h"

#include "common/DialogService.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "data/ReadSnapshot.h"
#include "data/Transaction.h"
#include "transmission/tasks/CommandRows.h"
#include "transmission/sending/SendFrames.h"
#include "transmission/sending/TaskQueues.h"
#include "transmission/tasks/TaskTable.h"
#include "transmission/tasks/TaskWords.h"
#include "users/Requester.h"
#include "users/UserLog.h"

#include <algorithm>

namespace {

// Suspends the task grid's updates for the life of the scope.
class TaskGridPause final
{
public:
    // Holds a reference to the callback, so the callback must outlive the scope. An empty callback
    // turns the pause into nothing.
    explicit TaskGridPause(const std::function<void(bool)> &updates)
        : m_updates(updates)
    {
        if (m_updates)
            m_updates(false);
    }
    ~TaskGridPause()
    {
        if (m_updates)
            m_updates(true);
    }
    TaskGridPause(const TaskGridPause &) = delete;
    TaskGridPause &operator=(const TaskGridPause &) = delete;

private:
    const std::function<void(bool)> &m_updates;
};

} // namespace

TaskProducer::TaskProducer(TaskQueues &queues, DisplaySelection &displays, Services services)
    : m_queues(queues)
    , m_displays(displays)
    , m_services(std::move(services))
{
}

QSqlDatabase TaskProducer::db() const
{
    return Database::local();
}

std::optional<TaskProducer::Decision> TaskProducer::confirmSelected(const QString &caption, const SendPlan &plan,
                                                                    std::vector<TaskConflicts::Conflict> conflicts,
                                                                    const QString &emptyReason)
{
    // Lists the currently selected display names for the dialog, whatever displays the plan was
    // built for.
    QStringList lines;
    for (const DisplaySelection::Display &display : m_displays.selectedDisplays())
        lines.append(display.name);
    SendConfirmation confirmation = plan.confirmation(caption, lines, pacing(), std::move(conflicts), emptyReason);
    const SendConfirmation::Reply reply = m_services.confirm(confirmation);
    // Cancel stops the send. Replace carries the conflicts on, to be deleted. Go sends with no
    // rows deleted. rearm passes through in both sending cases.
    switch (reply.answer) {
    case SendConfirmation::Answer::Cancel:
        return std::nullopt;
    case SendConfirmation::Answer::Replace:
        return Decision{std::move(confirmation.conflicts), reply.rearm};
    case SendConfirmation::Answer::Go:
        break;
    }
    return Decision{{}, reply.rearm};
}

SendEstimate::Pacing TaskProducer::pacing() const
{
    // The injected settings source takes precedence over the global settings.
    return SendEstimate::Pacing::of(m_services.settings ? m_services.settings() : Settings::instance().values());
}

SendPlan TaskProducer::commandPlan(const TaskCommand &command,
                                   const std::vector<DisplaySelection::Display> &displays) const
{
    SendFrames frames(db());
    SendPlan plan(db(), command.code, command.caption);
    for (const DisplaySelection::Display &display : displays)
        plan.add(display, 0, command.caption, frames.commandFrame(display.id, command.code, command.caption));
    return plan;
}

SendPlan TaskProducer::programPlan(const std::vector<DisplaySelection::Display> &displays) const
{
    const ReadSnapshot snapshot(db());
    SendFrames frames(db());
    const TaskTable tasks(db());
    SendPlan plan(db(), TaskCommand::Program, TaskWords::kSendProgram);
    for (const DisplaySelection::Display &display : displays) {
        // Offline displays get nothing in the plan.
        if (!m_displays.isOnline(display.id))
            continue;
        // The programs are read one by one only where an equal row may keep one out.
        if (plan.refusesAny(display.id)) {
            for (const TaskTable::PendingProgram &program : tasks.ProgramsToSubmit(display.id))
                plan.add(display, program.programId, program.matter, frames.programFrame(display.id));
            continue;
        }
        // Otherwise only the count is read, and each program is added with id 0 and no matter.
        const int programs = tasks.ProgramsToSubmitCount(display.id);
        for (int i = 0; i < programs; ++i)
            plan.add(display, 0, {}, frames.programFrame(display.id));
    }
    return plan;
}

CommandRows TaskProducer::newRows(int firstNumber, bool rearm) const
{
    // rearm decides whether a row equal to one that already exists is armed again or refused.
    return CommandRows(db(), firstNumber, m_services.queueLogLine,
                       rearm ? CommandRows::EqualRows::Rearm : CommandRows::EqualRows::Refuse);
}

void TaskProducer::startQueues(Transaction &transaction, CommandRows &rows, int first, const QString &caption)
{
    // Committed before the queues start, so their threads can find the new rows. m_lastNumbers
    // then records the range from first to the next free number.
    rows.commit(transaction);
    m_lastNumbers = {first, rows.nextNumber()};
    m_queues.StartMarkedQueues();
    WriteUserLog(Requester::operatorName(), CommandRows::operationLine(caption, rows.displayCount()));
    // Queued behind the "已存在:" lines, so that the sentence is what the status bar shows last.
    const QString refused = rows.refusedLine(caption);
    if (!refused.isEmpty())
        m_services.queueLogLine(refused);
}

void TaskProducer::produceCommand(const TaskCommand &command)
{
    // Read once before the dialog, so the rows go to exactly the displays that were planned and
    // checked for conflicts.
    const std::vector<DisplaySelection::Display> targets = m_displays.selectedDisplays();
    std::optional<SendPlan> plan;
    std::vector<TaskConflicts::Conflict> conflicts;
    {
        // The plan and the conflict search read the same snapshot.
        const ReadSnapshot snapshot(db());
        plan.emplace(commandPlan(command, targets));
        conflicts = TaskConflicts(db()).find(command.code, command.caption, targets);
    }
    const auto decision = confirmSelected(command.caption, *plan, std::move(conflicts), SendPlan::kNoDisplaySelected);
    if (!decision)
        return;
    // Events are processed after the dialog closes and before the write transaction is taken.
    m_services.processEvents();
    Transaction transaction(db(), Transaction::Lock::Write);
    // Replaced rows are deleted in the same transaction that adds the new rows.
    TaskConflicts(db()).replace(decision->replaced);
    const int first = NextTransNo(db());
    CommandRows rows = newRows(first, decision->rearm);
    for (std::size_t done = 0; done < targets.size(); ++done) {
        const DisplaySelection::Display &display = targets[done];
        m_displays.setChecked(display.id, true);
        TaskTable::DisplayRows known = rows.rowsOf(display.id);
        rows.add(known, display, command.caption, command.caption, command.code, 0);
        m_queues.QueueThreadFor(display.id, display.name);
        reportProgress(done + 1, targets.size());
    }
    startQueues(transaction, rows, first, command.caption);
    m_services.refreshTaskGrid();
}

void TaskProducer::produceFirmwareUpgrade()
{
    const std::optional<DisplaySelection::Display> display = m_displays.highlightedDisplay();
    DialogService &dialogs = DialogService::instance();
    // Firmware upgrade needs a highlighted display; a selection alone does not count.
    if (!display) {
        dialogs.showMessageBox(QStringLiteral("请先选中某一显示屏，再操作!"), DialogService::KindInformation,
                               DialogService::Ok);
        return;
    }
    const TaskCommand &command = TaskCommand::firmwareUpgrade();
    const SendConfirmation planned =
        commandPlan(command, {*display}).confirmation(command.caption, {display->name}, pacing(), {}, {});
    // When there is nothing to send, its text replaces the time estimate in the question.
    const QString nothing = planned.nothingToSend(false);
    const QString question = QStringLiteral("请确认开始固件升级:[%1]？").arg(display->name) + QLatin1Char('\n')
        + (nothing.isEmpty() ? SendEstimate::text(planned.estimate) : nothing);
    if (dialogs.showMessageBox(question, DialogService::KindConfirm, DialogService::Yes | DialogService::No)
        != DialogService::Yes)
        return;
    m_services.processEvents();
    Transaction transaction(db(), Transaction::Lock::Write);
    const int first = NextTransNo(db());
    // Runs with no conflict search, and equal rows are always refused, never rearmed.
    CommandRows rows = newRows(first, false);
    TaskTable::DisplayRows known = rows.rowsOf(display->id);
    rows.add(known, *display, command.caption, command.caption, command.code, 0);
    m_queues.QueueThreadFor(display->id, display->name);
    startQueues(transaction, rows, first, command.caption);
    m_services.refreshTaskGrid();
}

void TaskProducer::sendPrograms()
{
    // Offered only when the task table has rows; clearAllTasks then asks a second time.
    if (TaskTable(db()).RowCount() > 0
        && DialogService::instance().messageBox(QStringLiteral("提示"), QStringLiteral("是否自动清空当前任务列表？"),
                                                DialogService::Icon::Question, DialogService::Yes | DialogService::No)
            == DialogService::Yes)
        clearAllTasks();
    const std::vector<DisplaySelection::Display> selected = m_displays.selectedDisplays();
    const auto decision =
        confirmSelected(TaskWords::kSendProgram, programPlan(selected), {}, programsEmptyReason(selected));
    if (!decision)
        return;
    m_services.processEvents();
    {
        // Grid updates stay off through the transaction and come back when this scope ends, before
        // the grid refresh.
        const TaskGridPause gridPause(m_services.taskGridUpdates);
        Transaction transaction(db(), Transaction::Lock::Write);
        const int first = NextTransNo(db());
        CommandRows rows = newRows(first, decision->rearm);
        const TaskTable tasks(db());
        // The selection is read again after the dialog.
        const std::vector<DisplaySelection::Display> displays = m_displays.selectedDisplays();
        for (std::size_t done = 0; done < displays.size(); ++done) {
            queuePendingPrograms(tasks, rows, displays[done]);
            reportProgress(done + 1, displays.size());
        }
        startQueues(transaction, rows, first, TaskWords::kSendProgram);
    }
    m_services.refreshTaskGrid();
}

QString TaskProducer::programsEmptyReason(const std::vector<DisplaySelection::Display> &displays) const
{
    // No selection gives kNoDisplaySelected. If any selected display is online, the reason is
    // kNoProgramPending; otherwise it is kNoDisplayOnline.
    if (displays.empty())
        return SendPlan::kNoDisplaySelected;
    const bool anyOnline =
        std::any_of(displays.begin(), displays.end(),
                    [this](const DisplaySelection::Display &display) { return m_displays.isOnline(display.id); });
    return anyOnline ? SendPlan::kNoProgramPending : SendPlan::kNoDisplayOnline;
}

void TaskProducer::queuePendingPrograms(const TaskTable &tasks, CommandRows &rows,
                                        const DisplaySelection::Display &display)
{
    // An offline display is logged by its GPRS number and is neither checked nor queued.
    if (!m_displays.isOnline(display.id)) {
        m_services.addLogLine(QStringLiteral("屏:%1不在线，不发送节目.").arg(display.gprsNumber));
        return;
    }
    m_displays.setChecked(display.id, true);
    // The display's rows are read once for all its programs.
    TaskTable::DisplayRows known = rows.rowsOf(display.id);
    for (const TaskTable::PendingProgram &program : tasks.ProgramsToSubmit(display.id))
        rows.add(known, display, TaskWords::kSendProgram, program.matter, TaskCommand::Program, program.programId);
    m_queues.QueueThreadFor(display.id, display.name);
}

void TaskProducer::reportProgress(qint64 done, qint64 total) const
{
    if (m_services.progress)
        m_services.progress(done, total);
}

bool TaskProducer::clearAllTasks()
{
    // Returns false when the operator declines, leaving the table as it was.
    if (DialogService::instance().showMessageBox(QStringLiteral("请确认清空当前发送任务？"), DialogService::KindConfirm,
                                                 DialogService::Yes | DialogService::No)
        != DialogService::Yes)
        return false;
    TaskTable(db()).ClearAll();
    m_services.refreshTaskGrid();
    return true;
}

void TaskProducer::sendProgramToCheckedDisplays(int programId, const QString &matter)
{
    std::optional<SendPlan> plan;
    {
        const ReadSnapshot snapshot(db());
        plan.emplace(db(), TaskCommand::Program, TaskWords::kSendProgram);
        SendFrames planner(db());
        // Every checked display gets the program; online state is not looked at here.
        for (const DisplaySelection::Display &display : m_displays.checkedDisplays())
            plan->add(display, programId, matter, planner.programFrame(display.id));
    }
    const auto decision = confirmSelected(TaskWords::kSendProgram, *plan, {}, SendPlan::kNoDisplayOnline);
    if (!decision)
        return;
    Transaction transaction(db(), Transaction::Lock::Write);
    const int first = NextTransNo(db());
    CommandRows rows = newRows(first, decision->rearm);
    const std::vector<DisplaySelection::Display> displays = m_displays.checkedDisplays();
    for (std::size_t done = 0; done < displays.size(); ++done) {
        const DisplaySelection::Display &display = displays[done];
        TaskTable::DisplayRows known = rows.rowsOf(display.id);
        rows.add(known, display, TaskWords::kSendProgram, matter, TaskCommand::Program, programId);
        m_queues.QueueThreadFor(display.id, display.name);
        // Each display is unchecked once its row is queued, so a repeat call does not send to it
        // again.
        m_displays.setChecked(display.id, false);
        reportProgress(done + 1, displays.size());
    }
    startQueues(transaction, rows, first, TaskWords::kSendProgram);
    m_services.refreshTaskGrid();
}
