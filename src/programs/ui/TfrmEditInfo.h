#pragma once

#include "programs/LedScreenImage.h"
#include "programs/saving/ProgramEditSession.h"
#include "programs/ui/EditorControls.h"
#include "programs/ui/EditorSaving.h"

#include <QDialog>

#include <QDateTime>

#include <functional>
#include <memory>

class EditorFiles;
class EditorFormatting;
class EditorTables;
class QImage;
class QSqlRecord;
class QTimer;

// "节目编辑": the modal editor in which the operator composes one program (a page of formatted
// text, tables and pictures with its play attributes) and saves it for displays. The window opens
// the program and wires the commands; its layout, formatting, tables, files and saves are parts of
// their own.
class TfrmEditInfo final : public QDialog
{
    Q_OBJECT

public:
    using Hooks = EditorTreeHooks;

    explicit TfrmEditInfo(QWidget *parent = nullptr);
    ~TfrmEditInfo() override;

    void setHooks(Hooks hooks);
    // Draws the screen of a page as the display lights it, through the send layer's own
    // conversion; without one the page "点阵预览" stays dark.
    using LedScreenSource = std::function<LedScreenImage(const QImage &page, const QDateTime &moment)>;
    void setLedScreenSource(LedScreenSource source);
    // Set by the opener after creating the window and before showing it.
    void openNewProgram(int width, int height);
    void openExistingProgram(int programId, const QString &name, int width, int height,
                             const QList<int> &linkedDisplays);

    const ProgramEditSession &session() const { return m_session; }
    LedTextEdit *editArea() const { return m_c.REdit; }

    void FormShow();
    void FitEditorToProgramArea();
    void ClearDocument();
    bool TBtSaveClick();
    void mu_programsaveasClick();
    void mu_saveasallledClick();
    void mCellsOperationClick(int tag);
    bool FormCloseQuery();
    // The previews of the page as it stands in the editor, with the hourglass a moment.
    void ShowPreview();
    // Brings up the page "点阵预览" with the screen as the display lights it.
    void showLedPreview();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void wireCommands();
    void watchForChanges();
    void loadExistingProgram(const QSqlRecord &row);
    void markModified();
    void openDocument();
    void undo();
    void redo();
    void deleteSelection();
    void paste();
    void selectAll();
    void refreshUndoItems();
    void refreshPreviews();
    void showLedScreen(const QImage &page);

    static constexpr int kPreviewDelayMs = 300;

    ProgramEditSession m_session;
    EditorControls m_c;
    std::unique_ptr<EditorFormatting> m_formatting;
    std::unique_ptr<EditorTables> m_tables;
    std::unique_ptr<EditorFiles> m_files;
    std::unique_ptr<EditorSaving> m_saving;
    LedScreenSource m_ledScreen;
    QTimer *m_previewTimer;
    bool m_shown = false;
    bool m_loading = false;
};
