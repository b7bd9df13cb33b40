/*
 * Attaches task sending to the main window. It owns the task list page, the send pool, the task
 * producer and the refresh helper, and wires each of them to the window through callbacks for
 * logging, status panels, busy state and event processing. Commands arrive through named window
 * actions, each handler run inside CommandGuard::run. The producer queues tasks into the pool,
 * whose send threads report back through queued log lines and task list refresh requests. The
 * window's hooks and send-thread registration point back here, and the destructor terminates the
 * pool.
 */
#include "transmission/ui/TransmissionAttach.h"

#include "app/TfrmMain.h"
#include "common/DialogService.h"
#include "data/Database.h"
#include "displays/ui/WaitCursor.h"
#include "displays/ui/DisplayTree.h"
#include "gui/dialogs/CommandGuard.h"
#include "programs/DisplayDataConverter.h"
#include "programs/views/ProgramViews.h"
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
    // The pointer is checked on the calling thread and again when the queued call runs, because
    // the window may be destroyed between the two.
    QPointer<TfrmMain> target(&window);
    return [target](const QString &line) {
        if (target)
            QMetaObject::invokeMethod(
                target, [target, line] { if (target) target->AddLogLine(line); }, Qt::QueuedConnection);
    };
}

SendServices sendServices(TfrmMain &window)
{
    QPointer<TfrmMain> target(&window);
    // The three services are the thread-side log line, DisplayDataConverter::onSendThread, and a
    // request to refresh the window's task list, each guarded by a window pointer.
    return {queuedLogLine(window),
            &DisplayDataConverter::onSendThread,
            [target] {
                if (target)
                    target->requestTaskListRefresh();
            }};
}


} // namespace

TransmissionAttach::TransmissionAttach(TfrmMain &window, DisplayTree &tree)
    : QObject(&window)
    , m_window(window)
    , m_targets(tree)
    , m_page(new TaskListPage)
    , m_pool(sendServices(window), [this](const QString &line) { m_window.AddLogLine(line); })
    , m_producer(m_pool, m_targets,
                 {[this](const QString &caption, const QStringList &names) {
                      return Tfrm_confirm::ConfirmSelectedDisplays(&m_window, caption, names);
                  },
                  [this](const QString &line) { m_window.AddLogLine(line); },
                  [this](const QString &line) { m_window.QueueLogLine(line); }, [this] { RefreshTaskGrid(); },
                  [] { QCoreApplication::processEvents(); },
                  [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); },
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
    // An unusable layout file does not stop the attach: the grid keeps its built-in columns and
    // the problem is queued to the log.
    const QString layoutProblem = m_page->loadLayout();
    if (!layoutProblem.isEmpty())
        m_window.QueueLogLine(layoutProblem);
    m_window.registerSendThreads(this);
    m_window.hooks().refreshTaskList = [this] { RefreshTaskGrid(); };
    m_window.hooks().refreshOnline = [this] { refreshOnline(); };
    connectCommands();
}

TransmissionAttach::~TransmissionAttach()
{
    stopAllAndWait();
}

void TransmissionAttach::onAction(const QString &name, const std::function<void()> &handler)
{
    // A name with no matching action on the window is skipped without notice.
    if (QAction *action = m_window.action(name))
        connect(action, &QAction::triggered, this, [handler] { CommandGuard::run(handler); });
}

void TransmissionAttach::hiddenCommand(const QString &name, const QString &caption)
{
    // The action is invisible, but once added to the window its shortcut can still trigger it.
    auto *action = new QAction(caption, &m_window);
    action->setObjectName(name);
    action->setVisible(false);
    m_window.addAction(action);
    m_window.addCommand(action);
    connect(action, &QAction::triggered, this, [this, name] {
        CommandGuard::run([this, name] {
            // mu_refreshonlin refreshes the online list, mu_delallprogram produces DeletePrograms,
            // and any other name, here mu_updateplaylist, produces PlayList.
            if (name == QLatin1String("mu_refreshonlin"))
                refreshOnline();
            else
                m_producer.produceCommand(command(name == QLatin1String("mu_delallprogram") ? TaskCommand::DeletePrograms
                                                                                            : TaskCommand::PlayList));
        });
    });
}

const TaskCommand &TransmissionAttach::command(int code, const QString &caption) const
{
    for (const TaskCommand &candidate : TaskCommand::selectedDisplayCommands()) {
        // An empty caption matches any command with the code; otherwise the code and the caption
        // must both agree.
        if (candidate.code == code && (caption.isEmpty() || candidate.caption == caption))
            return candidate;
    }
    // With no match, the first listed command is returned rather than nothing.
    return TaskCommand::selectedDisplayCommands().front();
}

void TransmissionAttach::connectCommands()
{
    for (const TaskCommand &each : TaskCommand::selectedDisplayCommands()) {
        for (const QString &control : each.controls)
            onAction(control, [this, &each] { m_producer.produceCommand(each); });
    }
    for (const QString &control : TaskCommand::firmwareUpgrade().controls)
        onAction(control, [this] { m_producer.produceFirmwareUpgrade(); });
    for (const QString &control : TaskCommand::sendProgram().controls)
        onAction(control, [this] { m_producer.sendPrograms(); });
    onAction(QStringLiteral("mu_stoptask"), [this] { m_pool.StopAll(); });
    onAction(QStringLiteral("mu_refreshonline"), [this] { refreshOnline(); });
    onAction(QStringLiteral("mu_refreshsendresult"), [this] { refreshSendResults(); });
    m_window.addCommand(m_page->clearAllAction());
    connect(m_page->clearAllAction(), &QAction::triggered, this,
            [this] { CommandGuard::run([this] { m_producer.clearAllTasks(); }); });
    hiddenCommand(QStringLiteral("mu_delallprogram"), QStringLiteral("删除前30号节目"));
    hiddenCommand(QStringLiteral("mu_updateplaylist"), QStringLiteral("更新播放列表"));
    hiddenCommand(QStringLiteral("mu_refreshonlin"), QStringLiteral("刷新在线列表"));
}

void TransmissionAttach::attachProgramViews(ProgramViews &views)
{
    onAction(QStringLiteral("mu_resend_byall"), [this, &views] {
        ListGrid *grid = views.allPrograms().grid();
        // An empty grid ends the command silently; a grid with rows but no current program asks
        // the operator to select one.
        if (grid->rowCount() == 0)
            return;
        const QString programId = views.allPrograms().currentProgramId();
        if (programId.isEmpty()) {
            DialogService::instance().showPlainBox(QStringLiteral("请选中表格某一节目后，再操作。"),
                                                   DialogService::Icon::None, DialogService::Ok);
            return;
        }
        // The displays that CheckOnlineDisplaysOfProgram checks are the targets of the send that
        // follows, which carries the current row's PI_Matter text.
        views.CheckOnlineDisplaysOfProgram(programId.toInt());
        m_producer.sendProgramToCheckedDisplays(programId.toInt(), grid->currentText(QStringLiteral("PI_Matter")));
    });
}

void TransmissionAttach::sendSchedule()
{
    m_producer.produceCommand(command(TaskCommand::Schedule));
}

void TransmissionAttach::updatePlayList()
{
    m_producer.produceCommand(command(TaskCommand::PlayList));
}

void TransmissionAttach::refreshOnline()
{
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
    // The destructor also calls this, while the pool and the window callbacks still exist, because
    // members are destroyed only after the destructor body.
    m_pool.TerminateAll();
}
