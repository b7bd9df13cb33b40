/*
 * Connects the transmission machinery to the main window. It builds the task-list page, the
 * send-thread pool, the service queues, a producer and a refresh helper. Each of these is given
 * callbacks into the window for log lines, status panels, the busy flag, processing events and
 * refreshing the task grid. The window's hooks, the clear-all command and three hidden commands
 * are registered at construction. Each public command keeps an OperationProgress or a WaitCursor
 * alive for exactly the length of its call. The object is a child of the window, and its
 * destructor terminates the pool's threads.
 */
#include "app/TransmissionAttach.h"

#include "app/TfrmMain.h"
#include "common/DialogService.h"
#include "common/Settings.h"
#include "data/Database.h"
#include "displays/ui/DisplayTree.h"
#include "gui/dialogs/OperationProgress.h"
#include "gui/dialogs/WaitCursor.h"
#include "programs/DisplayDataConverter.h"
#include "programs/views/ProgramViews.h"
#include "transmission/sending/WaitingQueues.h"
#include "transmission/ui/TaskListPage.h"
#include "transmission/ui/Tfrm_confirm.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>

namespace {

// Lines from send threads reach the log view through the window's event queue, in order.
std::function<void(const QString &)> queuedLogLine(TfrmMain &window)
{
    // The window is tracked by a QPointer and checked twice. It is checked when the line is
    // posted, and again when the queued call runs, because the window may be destroyed in between.
    QPointer<TfrmMain> target(&window);
    return [target](const QString &line) {
        if (target)
            QMetaObject::invokeMethod(
                target,
                [target, line] {
                    if (target)
                        target->AddLogLine(line);
                },
                Qt::QueuedConnection);
    };
}

// The send threads get three services: the queued log line, the converter's thread-side entry
// point, and a task-list refresh through requestTaskListRefresh, which the window accepts from any
// thread.
SendServices sendServices(TfrmMain &window)
{
    QPointer<TfrmMain> target(&window);
    return {queuedLogLine(window), &DisplayDataConverter::onSendThread, [target] {
                if (target)
                    target->requestTaskListRefresh();
            }};
}

} // namespace

// produceOnly is read once, here. The producer keeps a reference either to the service queues or
// to the pool, and changing the setting later does not switch it. The callbacks capture this, so
// they must not outlive the object.
TransmissionAttach::TransmissionAttach(TfrmMain &window, DisplayTree &tree)
    : QObject(&window)
    , m_window(window)
    , m_targets(tree)
    , m_page(new TaskListPage)
    , m_pool(sendServices(window), [this](const QString &line) { m_window.AddLogLine(line); })
    , m_serviceQueues([this](const QString &line) { m_window.AddLogLine(line); })
    , m_producer(Settings::instance().values().produceOnly ? static_cast<TaskQueues &>(m_serviceQueues)
                                                           : static_cast<TaskQueues &>(m_pool),
                 m_targets,
                 {[this](const SendConfirmation &confirmation) {
                      // The confirmation dialog is parented to the main window.
                      return Tfrm_confirm::ConfirmSelectedDisplays(&m_window, confirmation);
                  },
                  [this](const QString &line) { m_window.AddLogLine(line); },
                  [this](const QString &line) { m_window.QueueLogLine(line); }, [this] { RefreshTaskGrid(); },
                  [] { QCoreApplication::processEvents(); }, &OperationProgress::step,
                  [this](bool enabled) { m_page->setUpdatesSuspended(!enabled); }})
    , m_refresh({[this](const QString &line) { m_window.AddLogLine(line); },
                 [this](const QString &line) { m_window.QueueLogLine(line); },
                 [this](int panel, const QString &text) { m_window.statusPanel(panel)->setText(text); },
                 [] { QCoreApplication::processEvents(); }, [this] { RefreshTaskGrid(); },
                 [this] { return m_window.isBusy(); }, [this](bool busy) { m_window.setBusy(busy); }},
                [] { return Settings::instance().values(); })
{
    // The page is shown: without it the operator could not see queued tasks nor clear them.
    if (auto *pages = m_window.findChild<QTabWidget *>(QStringLiteral("pgc_main")))
        pages->addTab(m_page, QStringLiteral("当前任务"));
    // Registering the object means the window's exit stops these threads along with the others.
    m_window.registerSendThreads(this);
    // These assignments replace any hooks set earlier under the same names.
    m_window.hooks().refreshTaskList = [this] { RefreshTaskGrid(); };
    m_window.hooks().refreshOnline = [this] { refreshOnline(); };
    // A console that only produces leaves the waiting rows to the sending service.
    if (!Settings::instance().values().produceOnly)
        m_window.hooks().sendWaitingTasks = [this] {
            // A fresh WaitingQueues is built on each call. It reads threadSendCount at that moment
            // and loads from the local database.
            WaitingQueues(m_pool, Settings::instance().values().threadSendCount).start(Database::local());
        };
    // Registered as a command, so the clear-all item is enabled or disabled with the login like
    // the menu items.
    m_window.addCommand(m_page->clearAllAction());
    addHiddenItems();
}

TransmissionAttach::~TransmissionAttach()
{
    stopAllAndWait();
}

// Items kept out of the menus: other commands run them by name.
void TransmissionAttach::addHiddenItems()
{
    // Each item is invisible but has an objectName and is a command, so it follows the login state
    // and can be found by name.
    const std::pair<const char *, const char *> items[] = {
        {"mu_delallprogram", "删除前30号节目"},
        {"mu_updateplaylist", "更新播放列表"},
        {"mu_refreshonlin", "刷新在线列表"},
    };
    for (const auto &[name, caption] : items) {
        auto *action = new QAction(QString::fromUtf8(caption), &m_window);
        action->setObjectName(QLatin1String(name));
        action->setVisible(false);
        m_window.addAction(action);
        m_window.addCommand(action);
    }
}

const TaskCommand &TransmissionAttach::command(int code) const
{
    // A code not found in the list falls back to its first entry. This relies on the list never
    // being empty, since front() on an empty list is undefined.
    for (const TaskCommand &candidate : TaskCommand::selectedDisplayCommands()) {
        if (candidate.code == code)
            return candidate;
    }
    return TaskCommand::selectedDisplayCommands().front();
}

void TransmissionAttach::sendGridProgram(ProgramViews &views)
{
    ListGrid *grid = views.allPrograms().grid();
    // An empty grid returns silently; a grid with no selected program shows a message instead.
    if (grid->rowCount() == 0)
        return;
    const QString programId = views.allPrograms().currentProgramId();
    if (programId.isEmpty()) {
        DialogService::instance().showPlainBox(QStringLiteral("请选中表格某一节目后，再操作。"),
                                               DialogService::Icon::None, DialogService::Ok);
        return;
    }
    // The program's online displays are checked before sending, because the producer sends only to
    // the checked displays. The progress window stays up until the send returns.
    views.CheckOnlineDisplaysOfProgram(programId.toInt());
    const OperationProgress progress(&m_window, QStringLiteral("发送节目"));
    m_producer.sendProgramToCheckedDisplays(programId.toInt(), grid->currentText(QStringLiteral("PI_Matter")));
}

void TransmissionAttach::sendSchedule()
{
    produceCommand(command(TaskCommand::Schedule));
}

void TransmissionAttach::updatePlayList()
{
    produceCommand(command(TaskCommand::PlayList));
}

void TransmissionAttach::produceCommand(const TaskCommand &command)
{
    // The progress window takes the command's own caption, so schedule and play-list runs are
    // labelled differently.
    const OperationProgress progress(&m_window, command.caption);
    m_producer.produceCommand(command);
}

void TransmissionAttach::sendPrograms()
{
    const OperationProgress progress(&m_window, QStringLiteral("发送节目"));
    m_producer.sendPrograms();
}

void TransmissionAttach::produceFirmwareUpgrade()
{
    const OperationProgress progress(&m_window, QStringLiteral("固件升级"));
    m_producer.produceFirmwareUpgrade();
}

void TransmissionAttach::refreshOnline()
{
    // The cursor is restored when the function returns, including when refreshOnline throws.
    const WaitCursor cursor;
    m_refresh.refreshOnline(m_targets);
}

void TransmissionAttach::refreshSendResults()
{
    const WaitCursor cursor;
    m_refresh.refreshSendResults();
}

void TransmissionAttach::RefreshTaskGrid()
{
    m_page->RefreshTaskGrid();
}

void TransmissionAttach::stopAllAndWait()
{
    // The destructor goes through this call, so the pool's threads are terminated whenever the
    // object is destroyed, as well as when the window's exit calls it.
    m_pool.TerminateAll();
}
