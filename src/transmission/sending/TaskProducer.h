#pragma once

#include "common/Settings.h"
#include "transmission/tasks/DisplaySelection.h"
#include "transmission/sending/SendConfirmation.h"
#include "transmission/sending/SendPlan.h"
#include "transmission/tasks/TaskCommand.h"
#include "transmission/tasks/TaskTable.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class CommandRows;
class TaskQueues;
class Transaction;

// The producers of task rows: every operator command that addresses displays becomes one row per
// target display, numbered from the transaction counter, and wakes the queues of those displays.
// Runs on the interface thread. The rows of one command are written in one transaction together
// with the new "MaxTransNo": a database error ends the command and leaves no row of it behind.
class TaskProducer final
{
public:
    struct Services
    {
        // ConfirmSelectedDisplays: the caption, the names of the selected displays, the estimate, the
        // conflicts with waiting rows and the rows equal submitted rows keep out; the operator's reply.
        std::function<SendConfirmation::Reply(const SendConfirmation &confirmation)> confirm;
        std::function<void(const QString &line)> addLogLine;
        std::function<void(const QString &line)> queueLogLine;
        std::function<void()> refreshTaskGrid;
        // Lets pending interface events be processed.
        std::function<void()> processEvents;
        // Told after each target display of a command: done of total displays, so that the window
        // can show how far it has come and repaint meanwhile (thousands of displays take a while).
        std::function<void(qint64 done, qint64 total)> progress = nullptr;
        // Suspends (false) and resumes (true) updates of the task grid.
        std::function<void(bool enabled)> taskGridUpdates = nullptr;
        // SendWaitMS and ThreadSendCount for the estimate; the process-wide settings unless given.
        std::function<SettingsValues()> settings = nullptr;
    };

    // The transaction numbers a command gave its rows: from first up to, not including, next.
    struct Numbers
    {
        int first = 0;
        int next = 0;
    };

    TaskProducer(TaskQueues &queues, DisplaySelection &displays, Services services);

    // One of the commands for the selected displays (power, time sync, schedule, ...).
    void produceCommand(const TaskCommand &command);
    // Firmware upgrade of the highlighted display only.
    void produceFirmwareUpgrade();
    // "发送节目": the programs still to be submitted to every selected online display.
    void sendPrograms();
    // "清空全部任务" after a confirmation; true when the rows were deleted.
    bool clearAllTasks();
    // "发送该节目": queues the program for the checked displays (its online displays), each then unchecked.
    void sendProgramToCheckedDisplays(int programId, const QString &matter);
    // The numbers of the last command that wrote its rows; none before the first.
    Numbers lastNumbers() const { return m_lastNumbers; }

private:
    // What the operator decided: the waiting rows to delete before the new ones are queued (none
    // unless asked to replace), and whether equal submitted rows are re-armed.
    struct Decision
    {
        std::vector<TaskConflicts::Conflict> replaced;
        bool rearm = false;
    };

    // Asks for the plan of the selected displays; nullopt when the operator cancelled.
    std::optional<Decision> confirmSelected(const QString &caption, const SendPlan &plan,
                                            std::vector<TaskConflicts::Conflict> conflicts, const QString &emptyReason);
    SendEstimate::Pacing pacing() const;
    SendPlan commandPlan(const TaskCommand &command, const std::vector<DisplaySelection::Display> &displays) const;
    // The plan of "发送节目": the pending programs of the online displays among those given.
    SendPlan programPlan(const std::vector<DisplaySelection::Display> &displays) const;
    CommandRows newRows(int firstNumber, bool rearm) const;
    // Why "发送节目" has nothing to send to the displays, should it have nothing.
    QString programsEmptyReason(const std::vector<DisplaySelection::Display> &displays) const;
    // "发送节目" for one display: its pending programs when it is online.
    void queuePendingPrograms(const TaskTable &tasks, CommandRows &rows, const DisplaySelection::Display &display);
    // Commits the rows with "MaxTransNo", wakes their queues, writes the operation-log line and says
    // in words which rows an equal row kept out.
    void startQueues(Transaction &transaction, CommandRows &rows, int first, const QString &caption);
    void reportProgress(qint64 done, qint64 total) const;
    QSqlDatabase db() const;

    TaskQueues &m_queues;
    DisplaySelection &m_displays;
    Services m_services;
    Numbers m_lastNumbers;
};
