#pragma once

#include "common/SendThreadControl.h"
#include "transmission/sending/SendThreadPool.h"
#include "transmission/sending/ServiceQueues.h"
#include "transmission/sending/StatusRefresh.h"
#include "transmission/sending/TaskProducer.h"
#include "transmission/ui/DisplayTreeTargets.h"

#include <QObject>

class DisplayTree;
class ProgramViews;
class TaskListPage;
class TfrmMain;

// Puts the task queue into the main window: the producers of the control commands, the send threads
// stopped at exit, the online and receive-result refreshes, and the page "当前任务". Which item runs
// which command is wired by the window's assembly.
class TransmissionAttach final : public QObject, public SendThreadControl
{
    Q_OBJECT

public:
    TransmissionAttach(TfrmMain &window, DisplayTree &tree);
    ~TransmissionAttach() override;

    // "发送该节目" of the all-programs grid: the program of the current row to its online displays.
    void sendGridProgram(ProgramViews &views);

    // For the display editor's schedule question and the program views' play-list offer.
    void sendSchedule();
    void updatePlayList();
    // The producers of the menus, each with a progress bar in the main window's status bar.
    void produceCommand(const TaskCommand &command);
    void sendPrograms();
    void produceFirmwareUpgrade();
    // mu_refreshonlineClick: also for the start timer and after tree rebuilds.
    void refreshOnline();
    void refreshSendResults();
    void RefreshTaskGrid();

    TaskListPage *taskListPage() const { return m_page; }
    SendThreadPool &pool() { return m_pool; }
    TaskProducer &producer() { return m_producer; }

    void stopAllAndWait() override;

private:
    void addHiddenItems();
    const TaskCommand &command(int code) const;

    TfrmMain &m_window;
    DisplayTreeTargets m_targets;
    TaskListPage *m_page;
    SendThreadPool m_pool;
    // A console with ProduceOnly=1 hands its rows to the sending service instead of its own threads.
    ServiceQueues m_serviceQueues;
    TaskProducer m_producer;
    StatusRefresh m_refresh;
};
