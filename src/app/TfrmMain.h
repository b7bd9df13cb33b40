#pragma once

#include "app/MainWindowHooks.h"
#include "common/RotatingLogFile.h"
#include "users/LoginFile.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

class LedPreviewView;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QSystemTrayIcon;
class QTimer;
class QVBoxLayout;
class SendThreadControl;
class TfrmAbout;
class TfrmChangePWD;
class TfrmConnect;
class TfrmLogin;
class Tfrmtcptimeout;

// The main window of the console: menus and tool buttons, the display-tree pane, the program pages,
// the log view and status bar, the login state that enables the commands, the deferred start-up and
// the orderly exit. Other subsystems plug in through the actions, hosts and hooks it offers.
class TfrmMain final : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Every menu item, tool button and popup item by its objectName; nullptr for an unknown name.
    QAction *action(const QString &objectName) const;
    // True for a tool button's action: it runs its menu item's command and is never wired itself.
    bool isToolButton(const QString &objectName) const;
    // The popup menus (tree, all-programs grid, linked-displays grid, tray) by objectName.
    QMenu *menu(const QString &objectName) const;
    QVBoxLayout *treePaneLayout() const { return m_treePane; }
    // Widens the left pane so that content of the given width shows whole, to at most half the
    // window; never narrows it.
    void widenTreePane(int contentWidth);
    // The layout of a program page: "tst_allprogram" or "TabSheet1"; nullptr for another name.
    QVBoxLayout *pageLayout(const QString &pageName) const;
    QLabel *previewImage() const { return m_preview; }
    LedPreviewView *ledPreview() const { return m_ledPreview; }
    QLabel *statusPanel(int index) const { return m_panels.at(static_cast<std::size_t>(index)); }
    MainWindowHooks &hooks() { return m_hooks; }

    // Adds an item made elsewhere (such as the task list's menu) to the commands that follow the login.
    void addCommand(QAction *action);
    // Send threads that the exit stops; the registered object must outlive the window or the exit.
    void registerSendThreads(SendThreadControl *threads);
    // What ends the console without the exit question; by default the event loop is left.
    void setQuitFunction(std::function<void()> quit);

    // Set while an online refresh, a receive-result refresh or a grid selection runs.
    void setBusy(bool busy) { m_busy = busy; }
    bool isBusy() const { return m_busy; }
    // May be called from any thread: the task list is refreshed a second later on the interface thread.
    void requestTaskListRefresh();

    // A time-stamped line in the log view and the log file, echoed in status panel 4.
    void AddLogLine(const QString &text);
    // Status panel 4, the latest message: emptied 5 s later unless a newer message came meanwhile.
    void showMessage(const QString &text);
    // From any thread: the line reaches the log view in order, without waiting.
    void QueueLogLine(const QString &text);
    void SetCommandsEnabled(bool on);
    bool commandsEnabled() const { return m_commandsEnabled; }
    bool isLoggedIn() const { return m_loggedIn; }

    // The deferred initialisation that TimerConn runs once when the event loop first idles.
    void TimerConnTimer();
    // An unattended start: once initialised, the console logs in with these instead of waiting for
    // the login window; a failed login is written to the log view and the console stays logged out.
    void logInAtStart(LoginFile::Credentials credentials) { m_startLogin = std::move(credentials); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    void setItemIcons();
    void buildToolBar();
    void buildPopupMenus();
    void buildPreviewPage(QVBoxLayout *layout);
    QWidget *buildCentralArea();
    void buildStatusBar();
    void buildTimers();
    void buildTrayIcon();
    void connectCommands();
    void onTriggered(const QString &name, const std::function<void()> &handler);
    QAction *newAction(const QString &name, const QString &caption);

    bool openDatabase();
    void initialiseViews();
    void timerRefreshOnlineTimer();
    void timerRefreshGridTimer();
    void SMenuLoginClick();
    void logInWithStartCredentials();
    void setLoggedIn(bool loggedIn);
    void setLoginCaptions(bool loggedIn);
    void shutDown();
    void restoreFromTray();

    TfrmLogin &loginDialog();
    TfrmConnect &connectDialog();

    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QList<QPointer<QAction>> m_addedCommands;
    QList<SendThreadControl *> m_sendThreads;
    MainWindowHooks m_hooks;
    std::function<void()> m_quit;

    QVBoxLayout *m_treePane = nullptr;
    QSplitter *m_panes = nullptr;
    QVBoxLayout *m_allProgramsPage = nullptr;
    QVBoxLayout *m_linkedDisplaysPage = nullptr;
    QLabel *m_preview = nullptr;
    // The same page as the display lights it, shown instead while "点阵显示" is checked.
    LedPreviewView *m_ledPreview = nullptr;
    QPlainTextEdit *m_log = nullptr;
    // Every line of the log view, the send threads' included, also goes to "marqueelink.log".
    RotatingLogFile m_logFile;
    std::array<QLabel *, 6> m_panels{};
    QTimer *m_timerConn = nullptr;
    QTimer *m_timerRefreshOnline = nullptr;
    QTimer *m_timerRefreshGrid = nullptr;
    QTimer *m_timerClearMessage = nullptr;
    QSystemTrayIcon *m_tray = nullptr;

    Tfrmtcptimeout *m_timeoutDialog = nullptr;
    TfrmLogin *m_loginDialog = nullptr;
    TfrmChangePWD *m_changePasswordDialog = nullptr;
    TfrmConnect *m_connectDialog = nullptr;
    TfrmAbout *m_aboutDialog = nullptr;

    std::optional<LoginFile::Credentials> m_startLogin;
    bool m_commandsEnabled = true;
    bool m_loggedIn = false;
    bool m_sentWaitingTasks = false;
    bool m_busy = false;
    bool m_refreshingGrid = false;
};
