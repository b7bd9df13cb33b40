#include "transmission/sending/TaskProducer.h"

#include "common/DialogService.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "data/Transaction.h"
#include "transmission/tasks/CommandRows.h"
#include "transmission/sending/SendFrames.h"
#include "transmission/sending/TaskQueues.h"
#include "transmission/tasks/TaskTable.h"
#include "transmission/tasks/TaskWords.h"
#include "users/Requester.h"
#include "users/UserLog.h"

namespace {

// Suspends the task grid's updates for the life of the scope.
class TaskGridPause final
{
public:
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

std::optional<std::vector<TaskConflicts::Conflict>> TaskProducer::confirmSelected(
    const QString &caption, const std::vector<SendEstimate::Frame> &frames, std::vector<TaskConflicts::Conflict> conflicts)
{
    SendConfirmation confirmation{caption, {}, estimate(frames), std::move(conflicts)};
    for (const DisplaySelection::Display &display : m_displays.selectedDisplays())
        confirmation.lines.append(display.name);
    switch (m_services.confirm(confirmation)) {
    case SendConfirmation::Answer::Cancel:
        return std::nullopt;
    case SendConfirmation::Answer::Replace:
        return std::move(confirmation.conflicts);
    case SendConfirmation::Answer::Go:
        break;
    }
    return std::vector<TaskConflicts::Conflict>{};
}

SendEstimate::Figures TaskProducer::estimate(const std::vector<SendEstimate::Frame> &frames) const
{
    const SettingsValues settings = m_services.settings ? m_services.settings() : Settings::instance().values();
    return SendEstimate::of(frames, SendEstimate::Pacing::of(settings));
}

std::vector<SendEstimate::Frame> TaskProducer::commandFrames(const TaskCommand &command,
                                                             const std::vector<DisplaySelection::Display> &displays) const
{
    SendFrames frames(db());
    std::vector<SendEstimate::Frame> planned;
    for (const DisplaySelection::Display &display : displays)
        planned.push_back(frames.commandFrame(display.id, command.code, command.caption));
    return planned;
}

std::vector<SendEstimate::Frame> TaskProducer::programFrames(const std::vector<DisplaySelection::Display> &displays) const
{
    SendFrames frames(db());
    const TaskTable tasks(db());
    std::vector<SendEstimate::Frame> planned;
    for (const DisplaySelection::Display &display : displays) {
        if (!m_displays.isOnline(display.id))
            continue;
        const int programs = tasks.ProgramsToSubmitCount(display.id);
        if (programs > 0)
            planned.insert(planned.end(), static_cast<std::size_t>(programs), frames.programFrame(display.id));
    }
    return planned;
}

CommandRows TaskProducer::newRows(int firstNumber) const
{
    return CommandRows(db(), firstNumber, m_services.queueLogLine);
}

void TaskProducer::startQueues(Transaction &transaction, CommandRows &rows, int first, const QString &caption)
{
    rows.commit(transaction);
    m_lastNumbers = {first, rows.nextNumber()};
    m_queues.StartMarkedQueues();
    WriteUserLog(Requester::operatorName(), CommandRows::operationLine(caption, rows.displayCount()));
}

void TaskProducer::produceCommand(const TaskCommand &command)
{
    const std::vector<DisplaySelection::Display> targets = m_displays.selectedDisplays();
    const auto replaced = confirmSelected(command.caption, commandFrames(command, targets),
                                          TaskConflicts(db()).find(command.code, command.caption, targets));
    if (!replaced)
        return;
    m_services.processEvents();
    Transaction transaction(db(), Transaction::Lock::Write);
    TaskConflicts(db()).replace(*replaced);
    const int first = NextTransNo(db());
    CommandRows rows = newRows(first);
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
    if (!display) {
        dialogs.showMessageBox(QStringLiteral("请先选中某一显示屏，再操作!"), DialogService::KindInformation,
                               DialogService::Ok);
        return;
    }
    const TaskCommand &command = TaskCommand::firmwareUpgrade();
    const QString question = QStringLiteral("请确认开始固件升级:[%1]？").arg(display->name) + QLatin1Char('\n')
                             + SendEstimate::text(estimate(commandFrames(command, {*display})));
    if (dialogs.showMessageBox(question, DialogService::KindConfirm, DialogService::Yes | DialogService::No)
        != DialogService::Yes)
        return;
    m_services.processEvents();
    Transaction transaction(db(), Transaction::Lock::Write);
    const int first = NextTransNo(db());
    CommandRows rows = newRows(first);
    TaskTable::DisplayRows known = rows.rowsOf(display->id);
    rows.add(known, *display, command.caption, command.caption, command.code, 0);
    m_queues.QueueThreadFor(display->id, display->name);
    startQueues(transaction, rows, first, command.caption);
    m_services.refreshTaskGrid();
}

void TaskProducer::sendPrograms()
{
    if (TaskTable(db()).RowCount() > 0
        && DialogService::instance().messageBox(QStringLiteral("提示"), QStringLiteral("是否自动清空当前任务列表？"),
                                                DialogService::Icon::Question, DialogService::Yes | DialogService::No)
               == DialogService::Yes)
        clearAllTasks();
    if (!confirmSelected(TaskWords::kSendProgram, programFrames(m_displays.selectedDisplays())))
        return;
    m_services.processEvents();
    {
        const TaskGridPause gridPause(m_services.taskGridUpdates);
        Transaction transaction(db(), Transaction::Lock::Write);
        const int first = NextTransNo(db());
        CommandRows rows = newRows(first);
        const TaskTable tasks(db());
        const std::vector<DisplaySelection::Display> displays = m_displays.selectedDisplays();
        for (std::size_t done = 0; done < displays.size(); ++done) {
            queuePendingPrograms(tasks, rows, displays[done]);
            reportProgress(done + 1, displays.size());
        }
        startQueues(transaction, rows, first, TaskWords::kSendProgram);
    }
    m_services.refreshTaskGrid();
}

void TaskProducer::queuePendingPrograms(const TaskTable &tasks, CommandRows &rows, const DisplaySelection::Display &display)
{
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
    std::vector<SendEstimate::Frame> frames;
    {
        SendFrames planner(db());
        for (const DisplaySelection::Display &display : m_displays.checkedDisplays())
            frames.push_back(planner.programFrame(display.id));
    }
    if (!confirmSelected(TaskWords::kSendProgram, frames))
        return;
    Transaction transaction(db(), Transaction::Lock::Write);
    const int first = NextTransNo(db());
    CommandRows rows = newRows(first);
    const std::vector<DisplaySelection::Display> displays = m_displays.checkedDisplays();
    for (std::size_t done = 0; done < displays.size(); ++done) {
        const DisplaySelection::Display &display = displays[done];
        TaskTable::DisplayRows known = rows.rowsOf(display.id);
        rows.add(known, display, TaskWords::kSendProgram, matter, TaskCommand::Program, programId);
        m_queues.QueueThreadFor(display.id, display.name);
        m_displays.setChecked(display.id, false);
        reportProgress(done + 1, displays.size());
    }
    startQueues(transaction, rows, first, TaskWords::kSendProgram);
    m_services.refreshTaskGrid();
}
