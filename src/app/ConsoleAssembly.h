#pragma once

#include <QObject>

#include <memory>

class BrowserCommands;
class DisplayTree;
class DisplayTreeCommands;
class DisplayTreeProgramTree;
class ProgramViews;
class TfrmMain;
class TfrmUserLog;
class TransmissionAttach;
struct ProgramEditRequest;

// Puts the subsystems into the main window: the display tree and its commands, the program views
// and commands with the program editor, the browsers and the operation-log viewer.
class ConsoleAssembly final : public QObject
{
    Q_OBJECT

public:
    explicit ConsoleAssembly(TfrmMain &main);
    ~ConsoleAssembly() override;

    DisplayTree &tree() { return *m_tree; }
    ProgramViews &programViews() { return *m_views; }

private:
    void attachDisplayTree();
    void attachProgramViews();
    void attachBrowsers();
    void attachTransmission();
    void openEditor(const ProgramEditRequest &request);
    void showPreview(int programId);
    void showStatus(const QString &text);
    void connectAction(const char *name, const std::function<void()> &handler);

    TfrmMain &m_main;
    DisplayTree *m_tree;
    DisplayTreeCommands *m_treeCommands;
    std::unique_ptr<DisplayTreeProgramTree> m_programTree;
    std::unique_ptr<ProgramViews> m_views;
    std::unique_ptr<TransmissionAttach> m_transmission;
    BrowserCommands *m_browsers;
    TfrmUserLog *m_userLog = nullptr;
};
