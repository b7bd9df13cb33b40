/*
 * Runs the program editor window: it builds the controls, hands formatting, tables, files and
 * saving to helper objects, and connects every menu action, button and change signal in
 * wireCommands() and watchForChanges(). The opener sets the program with openNewProgram() or
 * openExistingProgram() before showing it. The first show runs FormShow(), which fills the play
 * attributes and loads the page while m_loading keeps markModified() from flagging the session.
 * Later edits, field changes and table operations mark the session modified, and while a preview
 * tab is open, document changes restart a short timer that redraws the previews.
 */
#include "programs/ui/TfrmEditInfo.h"

#include "common/Clock.h"
#include "common/FontMapping.h"
#include "data/Database.h"
#include "gui/dialogs/CommandGuard.h"
#include "programs/PageImageRenderer.h"
#include "programs/ProgramFilePaths.h"
#include "programs/ProgramFileStore.h"
#include "programs/TextPage.h"
#include "programs/saving/ProgramRecords.h"
#include "programs/ui/EditorCanvas.h"
#include "programs/ui/EditorFiles.h"
#include "programs/ui/EditorFormatting.h"
#include "programs/ui/EditorLayout.h"
#include "programs/ui/EditorTables.h"
#include "programs/ui/LedPreviewView.h"
#include "programs/ui/LedTextEdit.h"
#include "programs/ui/ParagraphStyleConversion.h"
#include "programs/ui/TextStyleConversion.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimeEdit>
#include <QTimer>

#include <functional>

namespace {

// The first number of a text, as the margin box is read when the document is cleared.
int marginOrDefault(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // " 5 " gives 5; "5mm" or an empty box gives 3.
    return ok ? value : 3;
}

} // namespace

// Members are built in declaration order: m_session and m_c come before the helpers that take
// them, and m_files before m_saving, which is given *m_files.
TfrmEditInfo::TfrmEditInfo(QWidget *parent)
    : QDialog(parent)
    , m_c(EditorLayout::build(*this))
    , m_formatting(std::make_unique<EditorFormatting>(m_c, this))
    , m_tables(std::make_unique<EditorTables>(m_c))
    , m_files(std::make_unique<EditorFiles>(m_c.REdit))
    , m_saving(std::make_unique<EditorSaving>(m_session, m_c, *m_files, *this))
    , m_previewTimer(new QTimer(this))
{
    FontMapping::install();
    LedTextEdit *page = m_c.REdit;
    page->setFont(FontMapping::ledFont(12));
    page->document()->setDefaultFont(FontMapping::ledFont(12));
    page->setPageBlack();
    page->setPageMargin(LedTextEdit::Margin::Bottom, 0);
    page->setCurrentCharFormat(TextStyleConversion::normalText());

    wireCommands();
    watchForChanges();
}

TfrmEditInfo::~TfrmEditInfo() = default;

void TfrmEditInfo::setHooks(Hooks hooks)
{
    m_saving->setHooks(std::move(hooks));
}

void TfrmEditInfo::setLedScreenSource(LedScreenSource source)
{
    m_ledScreen = std::move(source);
}

void TfrmEditInfo::openNewProgram(int width, int height)
{
    m_session = ProgramEditSession{};
    m_session.width = width;
    m_session.height = height;
}

void TfrmEditInfo::openExistingProgram(int programId, const QString &name, int width, int height,
                                       const QList<int> &linkedDisplays)
{
    m_session = ProgramEditSession{};
    m_session.newProgram = false;
    m_session.programId = programId;
    m_session.width = width;
    m_session.height = height;
    // The session keeps the trimmed name, while the name box shows the name as given.
    m_session.currentName = name.trimmed();
    m_session.linkedDisplays = linkedDisplays;
    m_c.edt_name->setText(name);
}

// ---- commands: every action of the menus and the toolbar reaches its handler here

void TfrmEditInfo::wireCommands()
{
    // Object names of the actions with the handler each triggers; a menu item and a toolbar button
    // that do the same thing share one handler.
    const struct
    {
        const char *action;
        std::function<void()> handler;
    } commands[] = {
        {"mu_programsaveas", [this] { mu_programsaveasClick(); }},
        {"mu_clear", [this] { ClearDocument(); }},
        {"TBtNew", [this] { ClearDocument(); }},
        {"mu_open", [this] { openDocument(); }},
        {"TBtOpen", [this] { openDocument(); }},
        {"mu_savedoc", [this] { m_files->saveDocumentAs(); }},
        {"mu_preview", [this] { ShowPreview(); }},
        {"TBtPreview", [this] { ShowPreview(); }},
        {"mu_ledpreview", [this] { showLedPreview(); }},
        {"mu_save", [this] { TBtSaveClick(); }},
        {"TBtSave", [this] { TBtSaveClick(); }},
        {"mu_saveasallled", [this] { mu_saveasallledClick(); }},
        {"mu_exit", [this] { close(); }},
        {"TBtExit", [this] { close(); }},
        {"mu_undo", [this] { undo(); }},
        {"mu_redo", [this] { redo(); }},
        {"mu_cut",
         [this] {
             // Sets the kind of the next recorded edit to Delete before the cut happens, as
             // deleteSelection() does.
             m_c.REdit->history().setNextKind(UndoHistory::Kind::Delete);
             m_c.REdit->cut();
         }},
        {"mu_copy", [this] { m_c.REdit->copy(); }},
        {"mu_paste", [this] { paste(); }},
        {"mu_delete", [this] { deleteSelection(); }},
        {"mu_selectall", [this] { selectAll(); }},
        {"mu_picture", [this] { m_files->insertPicture(); }},
        {"TBtPicture", [this] { m_files->insertPicture(); }},
        {"mu_inserttable", [this] { m_tables->insertTable(m_session.width); }},
        {"TBtTable", [this] { m_tables->insertTable(m_session.width); }},
        {"TBtBold", [this] { m_formatting->setBold(m_c.TBtBold->isChecked()); }},
        {"TBtItalic", [this] { m_formatting->setItalic(m_c.TBtItalic->isChecked()); }},
        {"TBtUnderline", [this] { m_formatting->setUnderline(m_c.TBtUnderline->isChecked()); }},
        {"TBtGreen", [this] { m_formatting->setTextColour(QColor(0, 255, 0)); }},
        {"TBtYellow", [this] { m_formatting->setTextColour(QColor(255, 255, 0)); }},
        {"TBtRed", [this] { m_formatting->setTextColour(QColor(255, 0, 0)); }},
        {"TBtBackColor", [this] { m_formatting->backgroundButtonClick(); }},
        {"TBtIndentLess", [this] { m_formatting->indentLess(); }},
        {"TBtIndentMore", [this] { m_formatting->indentMore(); }},
    };
    for (const auto &command : commands) {
        // Found by object name among the window's children; Q_ASSERT catches a missing action in
        // debug builds only.
        QAction *action = findChild<QAction *>(QString::fromLatin1(command.action));
        Q_ASSERT(action);
        // With this as the context, the connections go when the window is destroyed.
        connect(action, &QAction::triggered, this, command.handler);
    }
    // Each alignment action carries its alignment value as its data.
    for (QAction *alignment : m_c.alignments->actions())
        connect(alignment, &QAction::triggered, this,
                [this, alignment] { m_formatting->align(alignment->data().toInt()); });
    // Only table menu items with data take part; that value is the operation tag passed to
    // mCellsOperationClick().
    for (QAction *cellItem : m_c.tableMenu->findChildren<QAction *>())
        if (cellItem->data().isValid())
            connect(cellItem, &QAction::triggered, this,
                    [this, cellItem] { mCellsOperationClick(cellItem->data().toInt()); });
    const struct
    {
        const char *button;
        LedTextEdit::Margin margin;
    } margins[] = {
        {"btn_leftmargin", LedTextEdit::Margin::Left},
        {"btn_rightmargin", LedTextEdit::Margin::Right},
        {"btn_topmargin", LedTextEdit::Margin::Top},
    };
    for (const auto &m : margins)
        connect(findChild<QPushButton *>(QString::fromLatin1(m.button)), &QPushButton::clicked, this,
                [this, margin = m.margin] { m_formatting->setMarginFromBox(margin); });
    connect(m_c.tableMenu, &QMenu::aboutToShow, this, [this] { m_tables->menuShown(); });
    // Paste is enabled from canPaste() each time the Edit menu opens rather than tracked all
    // along.
    connect(m_c.editMenu, &QMenu::aboutToShow, this, [this] { m_c.mu_paste->setEnabled(m_c.REdit->canPaste()); });
    connect(m_c.spn_ledzoom, &QSpinBox::valueChanged, m_c.img_ledscreen, &LedPreviewView::setZoom);
    // Before the first show nothing is loaded yet, so tab changes then draw no previews.
    connect(m_c.pgc_program, &QTabWidget::currentChanged, this, [this] {
        if (m_shown)
            ShowPreview();
    });
    connect(m_c.REdit, &LedTextEdit::undoRequested, this, &TfrmEditInfo::undo);
    connect(m_c.REdit, &LedTextEdit::redoRequested, this, &TfrmEditInfo::redo);
}

void TfrmEditInfo::watchForChanges()
{
    connect(m_c.REdit->document(), &QTextDocument::contentsChanged, this, &TfrmEditInfo::markModified);
    // While a preview page is shown (formatting reaches the page from the menus), it follows the
    // edits; typing is gathered for a moment before the page is drawn again.
    m_previewTimer->setSingleShot(true);
    // Single shot and restarted on each change, so typing faster than kPreviewDelayMs (300 ms)
    // apart redraws once, 300 ms after the last change.
    m_previewTimer->setInterval(kPreviewDelayMs);
    connect(m_previewTimer, &QTimer::timeout, this, &TfrmEditInfo::refreshPreviews);
    connect(m_c.REdit->document(), &QTextDocument::contentsChanged, this, [this] {
        // Only after the first show and only while a tab other than the first is current.
        if (m_shown && m_c.pgc_program->currentIndex() != 0)
            m_previewTimer->start();
    });
    connect(m_c.edt_name, &QLineEdit::textChanged, this, &TfrmEditInfo::markModified);
    connect(m_c.CboModel1, &QComboBox::currentIndexChanged, this, &TfrmEditInfo::markModified);
    connect(m_c.CboMove1, &QComboBox::currentIndexChanged, this, &TfrmEditInfo::markModified);
    connect(m_c.EdtTime1, &QSpinBox::valueChanged, this, &TfrmEditInfo::markModified);
    for (QDateTimeEdit *picker :
         std::initializer_list<QDateTimeEdit *>{m_c.dtStartDate, m_c.dtStartTime, m_c.dtEndDate, m_c.dtEndTime})
        connect(picker, &QDateTimeEdit::dateTimeChanged, this, &TfrmEditInfo::markModified);

    // Cut, copy and delete need a selection: they start disabled and follow copyAvailable.
    for (QAction *action : {m_c.mu_cut, m_c.mu_copy, m_c.mu_delete}) {
        connect(m_c.REdit, &QTextEdit::copyAvailable, action, &QAction::setEnabled);
        action->setEnabled(false);
    }
    connect(&m_c.REdit->history(), &UndoHistory::changed, this, &TfrmEditInfo::refreshUndoItems);
    // Sets the undo and redo items once at the start; afterwards they follow the history's changed
    // signal.
    refreshUndoItems();
}

void TfrmEditInfo::markModified()
{
    // Changes made while FormShow() fills the window do not count as edits.
    if (!m_loading)
        m_session.modified = true;
}

// ---- opening

void TfrmEditInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow() runs on the first show only; showing the window again after a hide keeps its
    // contents.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmEditInfo::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FitEditorToProgramArea();
}

void TfrmEditInfo::FormShow()
{
    // Set first so the combo boxes, margins and pickers set below do not mark the session
    // modified.
    m_loading = true;
    m_c.CboModel1->setCurrentIndex(1);
    m_c.CboMove1->setCurrentIndex(0);
    // ClearDocument() below keeps this top margin but takes both side margins from the margin box.
    for (LedTextEdit::Margin margin : {LedTextEdit::Margin::Top, LedTextEdit::Margin::Left, LedTextEdit::Margin::Right})
        m_c.REdit->setPageMargin(margin, TextPage::kMargin);
    m_formatting->selectDesignFont();
    ClearDocument();

    if (m_session.newProgram) {
        // For a new program EdtTime1 starts at 16 and the period covers today from 00:00:01 to
        // 23:59:59.
        m_c.EdtTime1->setValue(16);
        setWindowTitle(QStringLiteral("节目编辑"));
        FitEditorToProgramArea();
        m_c.dtStartDate->setDate(Clock::today());
        m_c.dtStartTime->setTime(QTime(0, 0, 1));
        m_c.dtEndDate->setDate(Clock::today());
        m_c.dtEndTime->setTime(QTime(23, 59, 59));
    } else {
        CommandGuard::run([this] {
            // When no row has the program's id nothing is loaded and the cleared page stays.
            if (const auto row = ProgramRecords(Database::local()).programRow(m_session.programId))
                loadExistingProgram(*row);
        });
    }
    m_loading = false;
    // Cleared after loading so the opened program starts unmodified, whatever the loading changed.
    m_session.modified = false;
    // A new program starts with its name; an existing one with its page.
    if (m_session.newProgram)
        m_c.edt_name->setFocus();
    else
        m_c.REdit->setFocus();
}

void TfrmEditInfo::loadExistingProgram(const QSqlRecord &row)
{
    // The program's files are prepared from the row before its document path is loaded.
    ProgramFileStore(Database::local()).PrepareProgramFiles(m_session.programId, row);
    ClearDocument();
    m_files->load(ProgramFilePaths(m_session.programId).document());
    m_formatting->refreshToolbarFromStyle();

    m_c.CboModel1->setCurrentIndex(row.value(QStringLiteral("PI_EnterModel")).toInt());
    m_c.CboMove1->setCurrentIndex(row.value(QStringLiteral("PI_Step")).toInt());
    m_c.EdtTime1->setValue(row.value(QStringLiteral("PI_StayTime")).toInt());
    const struct
    {
        QDateTimeEdit *picker;
        const char *column;
        bool isDate;
    } period[] = {
        {m_c.dtStartDate, "StartDate", true},
        {m_c.dtStartTime, "StartTime", false},
        {m_c.dtEndDate, "EndDate", true},
        {m_c.dtEndTime, "EndTime", false},
    };
    for (const auto &p : period) {
        // Each period value is read as text; an empty value, or one not in the expected layout,
        // leaves the picker as it was.
        const QString text = row.value(QString::fromLatin1(p.column)).toString().trimmed();
        if (text.isEmpty())
            continue;
        if (p.isDate) {
            const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
            if (date.isValid())
                p.picker->setDate(date);
        } else {
            const QTime time = QTime::fromString(text, QStringLiteral("hh:mm:ss"));
            if (time.isValid())
                p.picker->setTime(time);
        }
    }
    const int number = row.value(QStringLiteral("PI_Single")).toInt();
    // A zero or negative number keeps the session's program number.
    if (number > 0)
        m_session.programNumber = number;
    m_session.loadedName = row.value(QStringLiteral("PI_Matter")).toString();
    // Checked for any value other than 否, an empty one included.
    m_c.chk_send->setChecked(row.value(QStringLiteral("IsSend")).toString() != QStringLiteral("否"));
}

// The text area inside the editing area's frame is the program area at the canvas's zoom.
void TfrmEditInfo::FitEditorToProgramArea()
{
    m_c.canvas->showPage(QSize(m_session.width, m_session.height));
}

void TfrmEditInfo::ClearDocument()
{
    LedTextEdit *page = m_c.REdit;
    // The side margin comes from the margin box and the top margin from the page, both read before
    // the clear and put back after it.
    const int side = marginOrDefault(m_c.edt_leftmar->text());
    const int top = page->pageMargin(LedTextEdit::Margin::Top);
    page->document()->clear();
    page->setPageBlack();
    page->setPageMargin(LedTextEdit::Margin::Top, top);
    page->setPageMargin(LedTextEdit::Margin::Left, side);
    page->setPageMargin(LedTextEdit::Margin::Right, side);
    page->setPageMargin(LedTextEdit::Margin::Bottom, 0);
    page->setCurrentCharFormat(TextStyleConversion::normalText());
    // Both undo stacks are emptied and the history reset, so undo cannot reach back past the
    // clear.
    page->document()->clearUndoRedoStacks();
    page->history().reset();
    m_files->forgetDroppedParts();
    m_formatting->forgetStyles();
}

void TfrmEditInfo::openDocument()
{
    const QString path = m_files->chooseDocument();
    // An empty path means the choice was cancelled; the page stays as it is.
    if (path.isEmpty())
        return;
    m_c.REdit->document()->setModified(false);
    ClearDocument();
    m_files->load(path);
    m_formatting->refreshToolbarFromStyle();
}

// ---- saving and closing

bool TfrmEditInfo::TBtSaveClick()
{
    return m_saving->save();
}

void TfrmEditInfo::mu_programsaveasClick()
{
    m_saving->saveAs();
}

void TfrmEditInfo::mu_saveasallledClick()
{
    m_saving->saveForAllSelected();
}

bool TfrmEditInfo::FormCloseQuery()
{
    return m_saving->FormCloseQuery();
}

void TfrmEditInfo::closeEvent(QCloseEvent *event)
{
    // Closing is refused while the saving helper holds it or when the close query declines; the
    // window then stays open.
    if (m_saving->holdClose() || !FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Once closing goes ahead, the document's modified flag is cleared.
    m_c.REdit->document()->setModified(false);
    QDialog::closeEvent(event);
}

// Escape closes the window the same way as its close button, so unsaved changes are asked about.
void TfrmEditInfo::keyPressEvent(QKeyEvent *event)
{
    // Escape with any modifier falls through to QDialog's own handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- tables and editing

void TfrmEditInfo::mCellsOperationClick(int tag)
{
    // Only an operation the tables helper reports as applied marks the session modified.
    if (m_tables->operate(tag))
        m_session.modified = true;
}

void TfrmEditInfo::undo()
{
    // The history is told of an undo only when the document had one, keeping the two in step;
    // redo() follows the same rule.
    if (!m_c.REdit->document()->isUndoAvailable())
        return;
    m_c.REdit->undo();
    m_c.REdit->history().undone();
}

void TfrmEditInfo::redo()
{
    if (!m_c.REdit->document()->isRedoAvailable())
        return;
    m_c.REdit->redo();
    m_c.REdit->history().redone();
}

void TfrmEditInfo::refreshUndoItems()
{
    const UndoHistory &history = m_c.REdit->history();
    m_c.mu_undo->setEnabled(history.canUndo());
    m_c.mu_undo->setText(history.undoCaption());
    m_c.mu_redo->setEnabled(history.canRedo());
    m_c.mu_redo->setText(history.redoCaption());
}

void TfrmEditInfo::deleteSelection()
{
    QTextCursor cursor = m_c.REdit->textCursor();
    // Without a selection nothing is marked, so no Delete kind is left set for a later edit.
    if (!cursor.hasSelection())
        return;
    m_c.REdit->history().setNextKind(UndoHistory::Kind::Delete);
    cursor.removeSelectedText();
}

void TfrmEditInfo::paste()
{
    // Paste goes to whichever of the page and the name box has focus, the name box getting the
    // clipboard's plain text; with neither focused nothing happens.
    if (m_c.REdit->hasFocus())
        m_c.REdit->paste();
    else if (m_c.edt_name->hasFocus())
        m_c.edt_name->insert(QApplication::clipboard()->text());
}

void TfrmEditInfo::selectAll()
{
    m_c.REdit->selectAll();
    // Focus moves to the page so the selection shows even when the command came from another
    // control.
    m_c.REdit->setFocus();
    m_c.REdit->viewport()->update();
}

void TfrmEditInfo::ShowPreview()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    refreshPreviews();
    // Events are processed so the redrawn previews and the wait cursor appear before the method
    // returns.
    QCoreApplication::processEvents();
    // The hourglass stays a second after loading without holding the window.
    QTimer::singleShot(1000, qApp, [] { QApplication::restoreOverrideCursor(); });
}

// The page as it stands in the editor, saved or not: the previews follow every edit.
void TfrmEditInfo::refreshPreviews()
{
    // Drawn once and shared by both preview labels and the LED screen.
    const QImage page = PageImageRenderer::renderPage(*m_c.REdit->document());
    const struct
    {
        QLabel *label;
        QSize size;
    } previews[] = {{m_c.img_temp, {320, 224}}, {m_c.img_led, {160, 112}}};
    // Each label is emptied and sized first, so a null page leaves both blank.
    for (const auto &preview : previews) {
        preview.label->clear();
        preview.label->setFixedSize(preview.size);
        if (!page.isNull())
            preview.label->setPixmap(QPixmap::fromImage(page));
    }
    showLedScreen(page);
}

// Only while its page is shown: the page goes through the conversion a send applies.
void TfrmEditInfo::showLedScreen(const QImage &page)
{
    // On any other tab the page is not converted at all.
    if (m_c.pgc_program->currentWidget() != m_c.tst_ledpreview)
        return;
    // Without a source the screen and its failure text are cleared.
    if (!m_ledScreen) {
        m_c.img_ledscreen->setFrame({});
        m_c.lbl_ledfailure->clear();
        return;
    }
    // The frame and the failure text both come from the source's result for the current moment.
    const LedScreenImage screen = m_ledScreen(page, Clock::now());
    m_c.img_ledscreen->setFrame(screen.frame);
    m_c.lbl_ledfailure->setText(screen.failure);
}

void TfrmEditInfo::showLedPreview()
{
    // Already on that tab, the previews are redrawn; otherwise switching the tab fires
    // currentChanged, which redraws them through ShowPreview() once the window has been shown.
    if (m_c.pgc_program->currentWidget() == m_c.tst_ledpreview)
        ShowPreview();
    else
        m_c.pgc_program->setCurrentWidget(m_c.tst_ledpreview);
}
