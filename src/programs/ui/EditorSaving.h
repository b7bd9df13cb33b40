#pragma once

#include "programs/saving/ProgramEditSession.h"
#include "programs/saving/ProgramSaveHost.h"
#include "programs/ui/EditorControls.h"

#include <QList>

#include <functional>

class EditorFiles;
class ProgramSaver;
class QProgressBar;
class QWidget;

// The main window's display tree as the editor's saves see it; the main window provides it.
struct EditorTreeHooks
{
    std::function<QList<SaveTargetNode>()> displayTreeNodes;
    std::function<int()> displayTreeNodeCount;
};

// The editor's saves and the question before closing: runs one save at a time with the save
// commands locked and a progress bar over the status bar, and keeps a close asked for meanwhile
// until the save has ended.
class EditorSaving final : private ProgramSaveHost
{
public:
    EditorSaving(ProgramEditSession &session, const EditorControls &controls, EditorFiles &files, QWidget &window);

    void setHooks(EditorTreeHooks hooks) { m_hooks = std::move(hooks); }

    bool save();
    void saveAs();
    void saveForAllSelected();
    // True when the window may close, after asking about unsaved changes.
    bool FormCloseQuery();
    // While a save runs the window does not close; it closes when the save has ended.
    bool holdClose();

private:
    // ProgramSaveHost
    QString nameText() const override;
    void setNameText(const QString &name) override;
    void focusName() override;
    ProgramRow playAttributes() const override;
    void beginSave(int progressMaximum) override;
    void setProgress(int position) override;
    void endSave() override;
    const QTextDocument &document() const override;
    void renderPageImage(const ProgramFilePaths &files) override;
    QList<SaveTargetNode> displayTreeNodes() override;
    int displayTreeNodeCount() override;

    bool runSave(const std::function<bool(ProgramSaver &)> &save);
    bool mayStoreReducedDocument();
    void LockSaveCommands();
    void UnlockSaveCommands();

    ProgramEditSession &m_session;
    const EditorControls &m_c;
    EditorFiles &m_files;
    QWidget &m_window;
    EditorTreeHooks m_hooks;
    bool m_saving = false;
    bool m_closeRequested = false;
    QProgressBar *m_progress = nullptr;
};
