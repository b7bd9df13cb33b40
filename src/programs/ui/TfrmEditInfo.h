#pragma once

#include "programs/saving/SaveTargetNode.h"
#include "programs/ui/FormatSheet.h"
#include "programs/saving/ProgramEditSession.h"
#include "programs/saving/ProgramSaveHost.h"
#include "programs/ui/TextStyleConversion.h"

#include <QDialog>

#include <functional>

class LedTextEdit;
class ProgramSaver;
class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTextDocument;
class QTimeEdit;
class QToolBar;

// "节目编辑": the modal editor in which the operator composes one program (a page of formatted
// text, tables and pictures with its play attributes) and saves it for displays.
class TfrmEditInfo final : public QDialog, private ProgramSaveHost
{
    Q_OBJECT

public:
    // The main window's display tree as the saves see it; the main window provides it.
    struct Hooks
    {
        std::function<QList<SaveTargetNode>()> displayTreeNodes;
        std::function<int()> displayTreeNodeCount;
    };

    explicit TfrmEditInfo(QWidget *parent = nullptr);

    void setHooks(Hooks hooks);
    // Set by the opener after creating the window and before showing it.
    void openNewProgram(int width, int height);
    void openExistingProgram(int programId, const QString &name, int width, int height,
                             const QList<int> &linkedDisplays);

    const ProgramEditSession &session() const { return m_session; }
    LedTextEdit *editArea() const { return REdit; }

    void FormShow();
    void FitEditorToProgramArea();
    void ClearDocument();
    bool TBtSaveClick();
    void mu_programsaveasClick();
    void mu_saveasallledClick();
    void mCellsOperationClick(int tag);
    bool FormCloseQuery();
    void ShowPreview();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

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

    QWidget *buildAttributeBand();
    QWidget *buildPlayTimeGroup();
    QWidget *buildPages();
    void buildStatusBar();
    void buildToolBar();
    void buildMenus(QMenuBar *menuBar);
    QAction *addAction(QMenu *menu, const QString &name, const QString &text, void (TfrmEditInfo::*slot)(),
                       const QKeySequence &shortcut = {});
    void watchForChanges();

    void loadExistingProgram(const class QSqlRecord &row);
    void loadDocumentFile(const QString &path);
    void LockSaveCommands();
    void UnlockSaveCommands();
    void markModified();
    bool runSave(const std::function<bool(ProgramSaver &)> &save);
    bool mayStoreReducedDocument();

    void applyTextStyle(int code);
    void applyParagraphStyle(int code, int alignment = 0);
    void refreshToolbarFromStyle();
    void refreshAlignment();
    void fontBoxChosen();
    void sizeBoxChosen();
    void backgroundButtonClick();
    void setTextColour(const QColor &colour);
    void setMarginFromBox(int margin);

    void TBtSaveTriggered();
    void mu_clearClick();
    void mu_openClick();
    void mu_savedocClick();
    void mu_pictureClick();
    void mu_inserttableClick();
    void mu_undoClick();
    void mu_redoClick();
    void mu_deleteClick();
    void mu_pasteClick();
    void mu_selectallClick();
    void tableMenuShown();
    void editMenuShown();
    void refreshUndoItems();

    ProgramEditSession m_session;
    Hooks m_hooks;
    FormatSheet<QTextCharFormat> m_textStyles;
    FormatSheet<QTextBlockFormat> m_paragraphStyles;
    TextStyleConversion::Pending m_pending;
    bool m_shown = false;
    bool m_updatingToolbar = false;
    bool m_loading = false;
    bool m_saving = false;
    bool m_closeRequested = false;
    // Names the parts of the loaded document that could not be read, until a save stores it without them.
    QString m_droppedParts;
    int m_songIndex = -1;

    QToolBar *m_toolBar;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_tableMenu = nullptr;
    QAction *TBtSave = nullptr;
    QAction *TBtExit = nullptr;
    QAction *TBtBold = nullptr;
    QAction *TBtItalic = nullptr;
    QAction *TBtUnderline = nullptr;
    QActionGroup *m_alignments = nullptr;
    QAction *mu_undo = nullptr;
    QAction *mu_redo = nullptr;
    QAction *mu_cut = nullptr;
    QAction *mu_copy = nullptr;
    QAction *mu_paste = nullptr;
    QAction *mu_delete = nullptr;
    QList<QAction *> m_cellItems;
    QAction *mu_merge = nullptr;
    QComboBox *cmbFont;
    QComboBox *cmbFontSize;

    QLineEdit *edt_name;
    QComboBox *CboModel1;
    QComboBox *CboMove1;
    QSpinBox *EdtTime1;
    QCheckBox *chk_send;
    QDateEdit *dtStartDate;
    QTimeEdit *dtStartTime;
    QDateEdit *dtEndDate;
    QTimeEdit *dtEndTime;
    QLineEdit *edt_leftmar;

    QTabWidget *pgc_program;
    LedTextEdit *REdit;
    QLabel *img_led;
    QLabel *img_temp;
    QStatusBar *st_info;
    QLabel *m_panel3 = nullptr;
    QProgressBar *m_progress = nullptr;
};
