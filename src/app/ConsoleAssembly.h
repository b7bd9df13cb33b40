#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class BrowserCommands;
class ChangeListener;
class DeskChangeReloads;
class DisplayImportCommand;
class DisplayTree;
class DisplayTreeCommands;
class DisplayTreeProgramTree;
class FleetStatusAttach;
class ProgramViews;
class QAction;
class TfrmMain;
class TfrmUserLog;
class TransmissionAttach;
struct ProgramEditRequest;

// Puts the subsystems into the main window: the display tree and its commands, the program views
// and commands with the program editor, the task queue, the browsers and the operation-log viewer.
// Every command of the window that a subsystem carries out is wired here, in one table: each item
// reaches its handler through exactly one connection, under the command guard.
class ConsoleAssembly final : public QObject
{
    Q_OBJECT

public:
    explicit ConsoleAssembly(TfrmMain &main);
    ~ConsoleAssembly() override;

    DisplayTree &tree() { return *m_tree; }
    DisplayTreeCommands &treeCommands() { return *m_treeCommands; }
    ProgramViews &programViews() { return *m_views; }
    BrowserCommands &browsers() { return *m_browsers; }
    TransmissionAttach &transmission() { return *m_transmission; }
    DeskChangeReloads &deskChangeReloads() { return *m_reloads; }
    const ChangeListener &changeListener() const { return *m_changes; }
    FleetStatusAttach &fleetStatus() { return *m_fleetStatus; }

private:
    struct Command
    {
        QString item; // the objectName of the menu item or popup item
        std::function<void()> run;
    };

    void attachDisplayTree();
    void attachProgramViews();
    void attachBrowsers();
    void attachTransmission();
    void attachDeskChanges();
    // Reads the grids' saved layouts and logs what was missing or unreadable, the missing files
    // in one line.
    void loadGridLayouts();
    void followOtherDesks();
    QList<Command> commandTable();
    void wireCommands();
    void wireClicks();
    QAction *item(const QString &objectName) const;
    void openEditor(const ProgramEditRequest &request);
    void showPreview(int programId, bool tellFailure);
    void showStatus(const QString &text);
    void openUserLog();
    void checkLinkedGridDisplays();

    TfrmMain &m_main;
    DisplayTree *m_tree;
    DisplayTreeCommands *m_treeCommands;
    DisplayImportCommand *m_displayImport;
    std::unique_ptr<DisplayTreeProgramTree> m_programTree;
    std::unique_ptr<ProgramViews> m_views;
    std::unique_ptr<TransmissionAttach> m_transmission;
    FleetStatusAttach *m_fleetStatus = nullptr;
    BrowserCommands *m_browsers;
    TfrmUserLog *m_userLog = nullptr;
    ChangeListener *m_changes;
    DeskChangeReloads *m_reloads;
};
