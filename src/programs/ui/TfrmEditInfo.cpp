#include "programs/ui/TfrmEditInfo.h"

#include "common/Clock.h"
#include "common/DialogService.h"
#include "common/FontMapping.h"
#include "common/Notices.h"
#include "common/TextFormat.h"
#include "data/Database.h"
#include "gui/dialogs/CommandGuard.h"
#include "programs/PageImageRenderer.h"
#include "programs/PagePreview.h"
#include "programs/PictureDocument.h"
#include "programs/ProgramDocumentFile.h"
#include "programs/ProgramFilePaths.h"
#include "programs/ProgramFileStore.h"
#include "programs/saving/ProgramRecords.h"
#include "programs/saving/ProgramSaver.h"
#include "programs/ui/LedTextEdit.h"
#include "programs/ui/ParagraphStyleConversion.h"
#include "programs/ui/SelectionFormatter.h"
#include "programs/ui/TableOperations.h"
#include "programs/ui/TfrmGridSplit.h"
#include "programs/ui/TfrmInsertGrid.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSqlRecord>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextFrame>
#include <QTimeEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <optional>

namespace {

const char *const kEntryEffects[] = {
    "随机", "快速打出", "向上拉幕", "向下拉幕", "向左拉幕", "向右拉幕", "上下闭合", "上下对开",
    "左右闭合", "左右对开", "垂直百叶", "水平百叶", "向上移动", "向下移动", "向左移动", "向右移动",
    "向上连移", "向下连移", "向左连移", "向右连移", "左上角覆盖(直线)", "右上角覆盖(直线)",
    "左下角覆盖(直线)", "右下角覆盖(直线)", "四周向中间(十字)", "中间向四周(十字)", "左上角移",
    "右上角移", "左下角移", "右下角移", "左上角覆盖(斜线)", "右上角覆盖(斜线)", "左下角覆盖(斜线)",
    "右下角覆盖(斜线)", "中间向四周(菱形)", "四周向中间(菱形)", "四周向中间(矩形)", "中间向四周(矩形)",
};
constexpr int kSpeeds = 62;
const char *const kFontSizes[] = {"8", "9", "10", "11", "12", "14", "16", "18",
                                  "20", "22", "24", "26", "28", "36", "48", "72"};
const QString kDocumentFilter = QStringLiteral("VUVAredida Format Files(*.rvf)");
const QString kPictureFilter = QStringLiteral("Graphics(*.bmp *.wmf *.emf *.ico);;All(*.*)");
// The frame of the editing area takes 2 pixels on each side.
constexpr int kEditFrame = 2;

QLabel *panel(const QString &text, int width)
{
    auto *label = new QLabel(text);
    label->setFixedWidth(width);
    return label;
}

template <typename Widget>
Widget *named(Widget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// A whole number typed by the operator, or nothing.
std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

TfrmEditInfo::TfrmEditInfo(QWidget *parent)
    : QDialog(parent)
    , m_textStyles(TextStyleConversion::normalText())
    , m_paragraphStyles(QTextBlockFormat())
    , m_toolBar(new QToolBar)
    , cmbFont(named(new QComboBox, QStringLiteral("cmbFont")))
    , cmbFontSize(named(new QComboBox, QStringLiteral("cmbFontSize")))
    , edt_name(named(new QLineEdit, QStringLiteral("edt_name")))
    , CboModel1(named(new QComboBox, QStringLiteral("CboModel1")))
    , CboMove1(named(new QComboBox, QStringLiteral("CboMove1")))
    , EdtTime1(named(new QSpinBox, QStringLiteral("EdtTime1")))
    , chk_send(named(new QCheckBox(QStringLiteral("发送")), QStringLiteral("chk_send")))
    , dtStartDate(named(new QDateEdit(Clock::today()), QStringLiteral("dtStartDate")))
    , dtStartTime(named(new QTimeEdit(Clock::now().time()), QStringLiteral("dtStartTime")))
    , dtEndDate(named(new QDateEdit(Clock::today()), QStringLiteral("dtEndDate")))
    , dtEndTime(named(new QTimeEdit(Clock::now().time()), QStringLiteral("dtEndTime")))
    , edt_leftmar(named(new QLineEdit(QStringLiteral("3")), QStringLiteral("edt_leftmar")))
    , pgc_program(named(new QTabWidget, QStringLiteral("pgc_program")))
    , REdit(named(new LedTextEdit, QStringLiteral("REdit")))
    , img_led(named(new QLabel, QStringLiteral("img_led")))
    , img_temp(named(new QLabel, QStringLiteral("img_temp")))
    , st_info(named(new QStatusBar, QStringLiteral("st_info")))
{
    setObjectName(QStringLiteral("TfrmEditInfo"));
    setWindowTitle(QStringLiteral("节目编辑"));
    resize(973, 701);
    FontMapping::install();

    REdit->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    REdit->setLineWidth(kEditFrame);
    REdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    REdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    REdit->setLineWrapMode(QTextEdit::FixedPixelWidth);
    REdit->setFont(FontMapping::ledFont(12));
    REdit->document()->setDefaultFont(FontMapping::ledFont(12));
    REdit->setPageBlack();
    REdit->setPageMargin(LedTextEdit::Margin::Bottom, 0);
    REdit->setCurrentCharFormat(TextStyleConversion::normalText());

    auto *layout = new QVBoxLayout(this);
    auto *menuBar = named(new QMenuBar, QStringLiteral("MainMenu"));
    layout->setMenuBar(menuBar);
    buildMenus(menuBar);
    buildToolBar();
    buildStatusBar();
    layout->addWidget(m_toolBar);
    layout->addWidget(buildAttributeBand());
    layout->addWidget(buildPlayTimeGroup());
    layout->addWidget(buildPages(), 1);
    layout->addWidget(st_info);

    watchForChanges();
}

void TfrmEditInfo::setHooks(Hooks hooks)
{
    m_hooks = std::move(hooks);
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
    m_session.currentName = name.trimmed();
    m_session.linkedDisplays = linkedDisplays;
    edt_name->setText(name);
}

// ---- building the window

QAction *TfrmEditInfo::addAction(QMenu *menu, const QString &name, const QString &text, void (TfrmEditInfo::*slot)(),
                                 const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    return action;
}

void TfrmEditInfo::buildMenus(QMenuBar *menuBar)
{
    m_fileMenu = named(menuBar->addMenu(QStringLiteral("文件(&F)")), QStringLiteral("mu_file"));
    addAction(m_fileMenu, QStringLiteral("mu_programsaveas"), QStringLiteral("节目另存为"),
              &TfrmEditInfo::mu_programsaveasClick);
    addAction(m_fileMenu, QStringLiteral("mu_clear"), QStringLiteral("清空节目(&N)"), &TfrmEditInfo::mu_clearClick);
    addAction(m_fileMenu, QStringLiteral("mu_open"), QStringLiteral("打开文档(&O)"), &TfrmEditInfo::mu_openClick);
    addAction(m_fileMenu, QStringLiteral("mu_savedoc"), QStringLiteral("另存文档(&A)"), &TfrmEditInfo::mu_savedocClick);
    addAction(m_fileMenu, QStringLiteral("mu_preview"), QStringLiteral("节目预览(&V)"), &TfrmEditInfo::ShowPreview);
    addAction(m_fileMenu, QStringLiteral("mu_save"), QStringLiteral("保存节目信息(&S)"),
              &TfrmEditInfo::TBtSaveTriggered);
    addAction(m_fileMenu, QStringLiteral("mu_saveasallled"), QStringLiteral("保存给所有选中屏"),
              &TfrmEditInfo::mu_saveasallledClick);
    m_fileMenu->addSeparator();
    connect(addAction(m_fileMenu, QStringLiteral("mu_exit"), QStringLiteral("退出(&X)"), nullptr), &QAction::triggered,
            this, &QDialog::close);

    auto *edit = named(menuBar->addMenu(QStringLiteral("编辑(&E)")), QStringLiteral("mu_edit"));
    mu_undo = addAction(edit, QStringLiteral("mu_undo"), QStringLiteral("撤销键入"), &TfrmEditInfo::mu_undoClick,
                        QKeySequence(QStringLiteral("Ctrl+Z")));
    mu_redo = addAction(edit, QStringLiteral("mu_redo"), QStringLiteral("重复键入"), &TfrmEditInfo::mu_redoClick,
                        QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    edit->addSeparator();
    mu_cut = addAction(edit, QStringLiteral("mu_cut"), QStringLiteral("剪切"), nullptr,
                       QKeySequence(QStringLiteral("Ctrl+X")));
    mu_copy = addAction(edit, QStringLiteral("mu_copy"), QStringLiteral("复制"), nullptr,
                        QKeySequence(QStringLiteral("Ctrl+C")));
    mu_paste = addAction(edit, QStringLiteral("mu_paste"), QStringLiteral("粘贴"), &TfrmEditInfo::mu_pasteClick,
                         QKeySequence(QStringLiteral("Ctrl+V")));
    mu_delete = addAction(edit, QStringLiteral("mu_delete"), QStringLiteral("删除"), &TfrmEditInfo::mu_deleteClick,
                          QKeySequence(QStringLiteral("Ctrl+Del")));
    edit->addSeparator();
    addAction(edit, QStringLiteral("mu_selectall"), QStringLiteral("全选"), &TfrmEditInfo::mu_selectallClick,
              QKeySequence(QStringLiteral("Ctrl+A")));
    connect(mu_cut, &QAction::triggered, this, [this] {
        REdit->history().setNextKind(UndoHistory::Kind::Delete);
        REdit->cut();
    });
    connect(mu_copy, &QAction::triggered, REdit, &QTextEdit::copy);
    connect(edit, &QMenu::aboutToShow, this, &TfrmEditInfo::editMenuShown);

    auto *insert = named(menuBar->addMenu(QStringLiteral("插入(&I)")), QStringLiteral("mu_insert"));
    addAction(insert, QStringLiteral("mu_picture"), QStringLiteral("图片(&P)..."), &TfrmEditInfo::mu_pictureClick);

    m_tableMenu = named(menuBar->addMenu(QStringLiteral("表格(&A)")), QStringLiteral("mu_table"));
    addAction(m_tableMenu, QStringLiteral("mu_inserttable"), QStringLiteral("绘制表格(&W)"),
              &TfrmEditInfo::mu_inserttableClick);
    QMenu *insertCells = named(m_tableMenu->addMenu(QStringLiteral("插入(&I)")), QStringLiteral("mu_tableinsert"));
    QMenu *deleteCells = named(m_tableMenu->addMenu(QStringLiteral("删除(&D)")), QStringLiteral("mu_tabledelete"));
    const struct
    {
        QMenu *menu;
        const char *name;
        const char *text;
        int tag;
    } cellItems[] = {
        {insertCells, "mu_colleft", "列(在左侧)(&L)", TableOperations::InsertColumnLeft},
        {insertCells, "mu_colright", "列(在右侧)(&R)", TableOperations::InsertColumnRight},
        {insertCells, "mu_rowabove", "行(在上方)(&A)", TableOperations::InsertRowAbove},
        {insertCells, "mu_rowbelow", "行(在下方)(B)", TableOperations::InsertRowBelow},
        {deleteCells, "mu_delrows", "行(&R)", TableOperations::DeleteRows},
        {deleteCells, "mu_delcols", "列(&C)", TableOperations::DeleteColumns},
        {m_tableMenu, "mu_merge", "合并单元格(&M)", TableOperations::MergeCells},
        {m_tableMenu, "mu_split", "拆分单元格(&P)...", TableOperations::SplitCells},
    };
    for (const auto &item : cellItems) {
        QAction *action = addAction(item.menu, QString::fromLatin1(item.name), QString::fromUtf8(item.text), nullptr);
        action->setData(item.tag);
        connect(action, &QAction::triggered, this, [this, tag = item.tag] { mCellsOperationClick(tag); });
        if (item.tag == TableOperations::MergeCells)
            mu_merge = action;
        else if (item.tag != TableOperations::SplitCells)
            m_cellItems.append(action);
    }
    connect(m_tableMenu, &QMenu::aboutToShow, this, &TfrmEditInfo::tableMenuShown);
}

void TfrmEditInfo::buildToolBar()
{
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    auto button = [this](const QString &name, const QString &hint, auto slot, bool checkable = false) {
        QAction *action = m_toolBar->addAction(hint);
        action->setObjectName(name);
        action->setToolTip(hint);
        action->setCheckable(checkable);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    TBtSave = button(QStringLiteral("TBtSave"), QStringLiteral("保存节目信息"), &TfrmEditInfo::TBtSaveTriggered);
    button(QStringLiteral("TBtNew"), QStringLiteral("清空节目内容"), &TfrmEditInfo::mu_clearClick)->setVisible(false);
    button(QStringLiteral("TBtOpen"), QStringLiteral("打开文档"), &TfrmEditInfo::mu_openClick);
    button(QStringLiteral("TBtTable"), QStringLiteral("绘制表格"), &TfrmEditInfo::mu_inserttableClick);
    button(QStringLiteral("TBtPicture"), QStringLiteral("插入图片"), &TfrmEditInfo::mu_pictureClick);

    QStringList families = QFontDatabase::families();
    if (!families.contains(QString::fromUtf8(FontMapping::kDesignFamily)))
        families.prepend(QString::fromUtf8(FontMapping::kDesignFamily));
    cmbFont->addItems(families);
    cmbFont->setMaxVisibleItems(20);
    cmbFont->setToolTip(QStringLiteral("字体"));
    cmbFont->installEventFilter(this);
    connect(cmbFont, &QComboBox::activated, this, &TfrmEditInfo::fontBoxChosen);
    m_toolBar->addWidget(cmbFont);

    cmbFontSize->setEditable(true);
    for (const char *size : kFontSizes)
        cmbFontSize->addItem(QString::fromLatin1(size));
    cmbFontSize->setEditText(QStringLiteral("9"));
    cmbFontSize->setToolTip(QStringLiteral("文字大小"));
    cmbFontSize->installEventFilter(this);
    cmbFontSize->lineEdit()->installEventFilter(this);
    connect(cmbFontSize, &QComboBox::activated, this, &TfrmEditInfo::sizeBoxChosen);
    m_toolBar->addWidget(cmbFontSize);

    TBtBold = button(QStringLiteral("TBtBold"), QStringLiteral("加粗"), [this](bool down) {
        m_pending.bold = down;
        applyTextStyle(TextStyleConversion::Bold);
    }, true);
    TBtItalic = button(QStringLiteral("TBtItalic"), QStringLiteral("倾斜"), [this](bool down) {
        m_pending.italic = down;
        applyTextStyle(TextStyleConversion::Italic);
    }, true);
    TBtUnderline = button(QStringLiteral("TBtUnderline"), QStringLiteral("下划线"), [this](bool down) {
        m_pending.underline = down;
        applyTextStyle(TextStyleConversion::Underline);
    }, true);
    button(QStringLiteral("TBtGreen"), QStringLiteral("文字绿色"), [this] { setTextColour(QColor(0, 255, 0)); });
    button(QStringLiteral("TBtYellow"), QStringLiteral("文字黄色"), [this] { setTextColour(QColor(255, 255, 0)); });
    button(QStringLiteral("TBtRed"), QStringLiteral("文字红色"), [this] { setTextColour(QColor(255, 0, 0)); });
    button(QStringLiteral("TBtBackColor"), QStringLiteral("文字背景颜色"), &TfrmEditInfo::backgroundButtonClick);

    m_alignments = new QActionGroup(this);
    const struct
    {
        const char *name;
        const char *hint;
        int alignment;
    } alignments[] = {
        {"TBtLeft", "左对齐", ParagraphStyleConversion::Left},
        {"TBtCenter", "居中", ParagraphStyleConversion::Centre},
        {"TBtRight", "右对齐", ParagraphStyleConversion::Right},
        {"TBtJustify", "两端对齐", ParagraphStyleConversion::Justify},
    };
    for (const auto &a : alignments) {
        QAction *action = button(QString::fromLatin1(a.name), QString::fromUtf8(a.hint), [this, alignment = a.alignment] {
            applyParagraphStyle(ParagraphStyleConversion::Alignment, alignment);
        }, true);
        action->setData(a.alignment);
        m_alignments->addAction(action);
    }
    button(QStringLiteral("TBtIndentLess"), QStringLiteral("减小缩进"),
           [this] { applyParagraphStyle(ParagraphStyleConversion::IndentLess); });
    button(QStringLiteral("TBtIndentMore"), QStringLiteral("增加缩进"),
           [this] { applyParagraphStyle(ParagraphStyleConversion::IndentMore); });
    button(QStringLiteral("TBtPreview"), QStringLiteral("节目预览"), &TfrmEditInfo::ShowPreview)->setVisible(false);
    TBtExit = button(QStringLiteral("TBtExit"), QStringLiteral("退出"), &QDialog::close);
}

QWidget *TfrmEditInfo::buildAttributeBand()
{
    for (const char *effect : kEntryEffects)
        CboModel1->addItem(QString::fromUtf8(effect));
    for (int speed = 0; speed < kSpeeds; ++speed)
        CboMove1->addItem(QString::number(speed));
    CboModel1->setCurrentIndex(1);
    EdtTime1->setRange(0, 255);
    EdtTime1->setValue(16);
    chk_send->setChecked(true);
    chk_send->setVisible(false);

    auto *band = new QWidget;
    auto *layout = new QHBoxLayout(band);
    layout->addWidget(new QLabel(QStringLiteral("节目名称")));
    layout->addWidget(edt_name, 1);
    layout->addWidget(new QLabel(QStringLiteral("进入模式：")));
    layout->addWidget(CboModel1);
    layout->addWidget(new QLabel(QStringLiteral("移动速度：")));
    layout->addWidget(CboMove1);
    layout->addWidget(new QLabel(QStringLiteral("停留时间(1秒)")));
    layout->addWidget(EdtTime1);
    layout->addWidget(chk_send);
    return band;
}

QWidget *TfrmEditInfo::buildPlayTimeGroup()
{
    for (QDateEdit *date : {dtStartDate, dtEndDate}) {
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setCalendarPopup(true);
    }
    for (QTimeEdit *time : {dtStartTime, dtEndTime})
        time->setDisplayFormat(QStringLiteral("hh:mm:ss"));

    auto *group = named(new QGroupBox(QStringLiteral("节目播放时间")), QStringLiteral("grp_playtime"));
    auto *layout = new QHBoxLayout(group);
    layout->addWidget(new QLabel(QStringLiteral("开始日期时间")));
    layout->addWidget(dtStartDate);
    layout->addWidget(new QLabel(QStringLiteral("开始时间")));
    layout->addWidget(dtStartTime);
    layout->addWidget(new QLabel(QStringLiteral("结束日期时间")));
    layout->addWidget(dtEndDate);
    layout->addWidget(new QLabel(QStringLiteral("结束时间")));
    layout->addWidget(dtEndTime);
    layout->addWidget(edt_leftmar);
    const struct
    {
        const char *name;
        const char *text;
        LedTextEdit::Margin margin;
    } margins[] = {
        {"btn_leftmargin", "左边距", LedTextEdit::Margin::Left},
        {"btn_rightmargin", "右边距", LedTextEdit::Margin::Right},
        {"btn_topmargin", "上边距", LedTextEdit::Margin::Top},
    };
    for (const auto &m : margins) {
        auto *button = named(new QPushButton(QString::fromUtf8(m.text)), QString::fromLatin1(m.name));
        connect(button, &QPushButton::clicked, this, [this, margin = m.margin] { setMarginFromBox(int(margin)); });
        layout->addWidget(button);
    }
    layout->addStretch();
    return group;
}

QWidget *TfrmEditInfo::buildPages()
{
    auto *editPage = new QWidget;
    auto *editLayout = new QVBoxLayout(editPage);
    editLayout->addWidget(REdit, 0, Qt::AlignLeft | Qt::AlignTop);
    editLayout->addStretch();
    pgc_program->addTab(editPage, QStringLiteral("信息编辑"));

    auto *scroll = named(new QScrollArea, QStringLiteral("scb_led"));
    scroll->setWidget(img_led);
    scroll->setPalette(QPalette(Qt::black));
    pgc_program->addTab(scroll, QStringLiteral("节目预览"));
    pgc_program->addTab(img_temp, QStringLiteral("放大预览"));
    for (QLabel *image : {img_led, img_temp})
        image->setScaledContents(true);
    connect(pgc_program, &QTabWidget::currentChanged, this, [this] {
        if (m_shown)
            ShowPreview();
    });
    return pgc_program;
}

void TfrmEditInfo::buildStatusBar()
{
    st_info->addWidget(panel(QStringLiteral("系统提示:"), 80));
    st_info->addWidget(panel(QString(), 300));
    m_panel3 = named(panel(QString(), 50), QStringLiteral("st_panel3"));
    st_info->addWidget(m_panel3);
}

void TfrmEditInfo::watchForChanges()
{
    connect(REdit->document(), &QTextDocument::contentsChanged, this, &TfrmEditInfo::markModified);
    connect(edt_name, &QLineEdit::textChanged, this, &TfrmEditInfo::markModified);
    connect(CboModel1, &QComboBox::currentIndexChanged, this, &TfrmEditInfo::markModified);
    connect(CboMove1, &QComboBox::currentIndexChanged, this, &TfrmEditInfo::markModified);
    connect(EdtTime1, &QSpinBox::valueChanged, this, &TfrmEditInfo::markModified);
    for (QDateTimeEdit *picker : std::initializer_list<QDateTimeEdit *>{dtStartDate, dtStartTime, dtEndDate, dtEndTime})
        connect(picker, &QDateTimeEdit::dateTimeChanged, this, &TfrmEditInfo::markModified);

    connect(REdit, &QTextEdit::currentCharFormatChanged, this, &TfrmEditInfo::refreshToolbarFromStyle);
    connect(REdit, &QTextEdit::cursorPositionChanged, this, &TfrmEditInfo::refreshAlignment);
    connect(REdit, &QTextEdit::copyAvailable, mu_cut, &QAction::setEnabled);
    connect(REdit, &QTextEdit::copyAvailable, mu_copy, &QAction::setEnabled);
    connect(REdit, &QTextEdit::copyAvailable, mu_delete, &QAction::setEnabled);
    for (QAction *action : {mu_cut, mu_copy, mu_delete})
        action->setEnabled(false);
    connect(REdit, &LedTextEdit::undoRequested, this, &TfrmEditInfo::mu_undoClick);
    connect(REdit, &LedTextEdit::redoRequested, this, &TfrmEditInfo::mu_redoClick);
    connect(REdit, &LedTextEdit::clicked, this, [this] {
        m_updatingToolbar = true;
        cmbFont->setCurrentIndex(m_songIndex);
        m_updatingToolbar = false;
    });
    connect(&REdit->history(), &UndoHistory::changed, this, &TfrmEditInfo::refreshUndoItems);
    refreshUndoItems();
}

void TfrmEditInfo::markModified()
{
    if (!m_loading)
        m_session.modified = true;
}

// ---- opening

void TfrmEditInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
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
    m_loading = true;
    CboModel1->setCurrentIndex(1);
    CboMove1->setCurrentIndex(0);
    for (LedTextEdit::Margin margin : {LedTextEdit::Margin::Top, LedTextEdit::Margin::Left, LedTextEdit::Margin::Right})
        REdit->setPageMargin(margin, 3);
    m_songIndex = cmbFont->findText(QString::fromUtf8(FontMapping::kDesignFamily));
    cmbFont->setCurrentIndex(m_songIndex);
    ClearDocument();

    if (m_session.newProgram) {
        EdtTime1->setValue(16);
        setWindowTitle(QStringLiteral("节目编辑"));
        FitEditorToProgramArea();
        dtStartDate->setDate(Clock::today());
        dtStartTime->setTime(QTime(0, 0, 1));
        dtEndDate->setDate(Clock::today());
        dtEndTime->setTime(QTime(23, 59, 59));
    } else {
        CommandGuard::run([this] {
            if (const auto row = ProgramRecords(Database::local()).programRow(m_session.programId))
                loadExistingProgram(*row);
        });
    }
    m_loading = false;
    m_session.modified = false;
}

void TfrmEditInfo::loadExistingProgram(const QSqlRecord &row)
{
    ProgramFileStore(Database::local()).PrepareProgramFiles(m_session.programId, row);
    ClearDocument();
    loadDocumentFile(ProgramFilePaths(m_session.programId).document());

    CboModel1->setCurrentIndex(row.value(QStringLiteral("PI_EnterModel")).toInt());
    CboMove1->setCurrentIndex(row.value(QStringLiteral("PI_Step")).toInt());
    EdtTime1->setValue(row.value(QStringLiteral("PI_StayTime")).toInt());
    const struct
    {
        QDateTimeEdit *picker;
        const char *column;
        bool isDate;
    } period[] = {
        {dtStartDate, "StartDate", true},
        {dtStartTime, "StartTime", false},
        {dtEndDate, "EndDate", true},
        {dtEndTime, "EndTime", false},
    };
    for (const auto &p : period) {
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
    if (number > 0)
        m_session.programNumber = number;
    m_session.loadedName = row.value(QStringLiteral("PI_Matter")).toString();
    chk_send->setChecked(row.value(QStringLiteral("IsSend")).toString() != QStringLiteral("否"));
}

void TfrmEditInfo::loadDocumentFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return;
    const int top = REdit->pageMargin(LedTextEdit::Margin::Top);
    const ProgramDocumentFile::LoadReport report = ProgramDocumentFile::read(path, *REdit->document());
    if (!report.ok) {
        REdit->setPageMargin(LedTextEdit::Margin::Top, top);
        DialogService::instance().messageBox(QStringLiteral("错误"), report.error, DialogService::Icon::Critical,
                                             DialogService::Ok);
    }
    m_droppedParts = report.skippedMessage();
    if (!m_droppedParts.isEmpty())
        ShowHintBox(m_droppedParts, DialogService::Icon::Warning);
    REdit->history().reset();
    refreshToolbarFromStyle();
}

void TfrmEditInfo::FitEditorToProgramArea()
{
    REdit->setLineWrapColumnOrWidth(m_session.width);
    REdit->setFixedSize(m_session.width + 2 * kEditFrame, m_session.height);
}

void TfrmEditInfo::ClearDocument()
{
    const int side = wholeNumber(edt_leftmar->text()).value_or(3);
    const int top = REdit->pageMargin(LedTextEdit::Margin::Top);
    REdit->document()->clear();
    REdit->setPageBlack();
    REdit->setPageMargin(LedTextEdit::Margin::Top, top);
    REdit->setPageMargin(LedTextEdit::Margin::Left, side);
    REdit->setPageMargin(LedTextEdit::Margin::Right, side);
    REdit->setPageMargin(LedTextEdit::Margin::Bottom, 0);
    REdit->setCurrentCharFormat(TextStyleConversion::normalText());
    REdit->document()->clearUndoRedoStacks();
    REdit->history().reset();
    m_textStyles.keepOnly({});
    m_paragraphStyles.keepOnly({});
    m_droppedParts.clear();
    refreshToolbarFromStyle();
}

// ---- saving and closing

void TfrmEditInfo::TBtSaveTriggered()
{
    TBtSaveClick();
}

bool TfrmEditInfo::TBtSaveClick()
{
    return runSave([](ProgramSaver &saver) { return saver.TBtSave(); });
}

// Runs one of the saves. While it runs the editor starts no second save and keeps a request to close
// for the save's end, so that no save ever runs inside another.
bool TfrmEditInfo::runSave(const std::function<bool(ProgramSaver &)> &save)
{
    if (m_saving)
        return false;
    const QScopedValueRollback<bool> saving(m_saving, true);
    if (!mayStoreReducedDocument())
        return false;
    bool saved = false;
    CommandGuard::run([&] {
        ProgramSaver saver(m_session, *this);
        saved = save(saver);
    });
    if (saved)
        m_droppedParts.clear();
    m_saving = false;
    if (std::exchange(m_closeRequested, false))
        close();
    return saved;
}

bool TfrmEditInfo::mayStoreReducedDocument()
{
    if (m_droppedParts.isEmpty())
        return true;
    return DialogService::instance().showMessageBox(
               m_droppedParts + QStringLiteral("\n保存后节目中不再有这些部分，是否继续保存？"),
               DialogService::KindConfirm, DialogService::Yes | DialogService::No)
           == DialogService::Yes;
}

void TfrmEditInfo::mu_programsaveasClick()
{
    if (m_session.newProgram) {
        ShowInformationBox(QStringLiteral("请先保存当前节目，再另存为!"));
        return;
    }
    const QString name = DialogService::instance().promptText(QStringLiteral("请输入新的节目名称"),
                                                              QStringLiteral("节目名称"), m_session.currentName);
    if (name.isEmpty())
        return;
    runSave([&name](ProgramSaver &saver) { return saver.SaveProgramAs(name); });
    m_session.modified = false;
}

void TfrmEditInfo::mu_saveasallledClick()
{
    runSave([](ProgramSaver &saver) { return saver.saveForAllSelected(); });
}

bool TfrmEditInfo::FormCloseQuery()
{
    if (!m_session.modified)
        return true;
    const int answer = DialogService::instance().showMessageBox(
        QStringLiteral("您修改了节目信息，是否保存再退出？"), DialogService::KindConfirm,
        DialogService::Yes | DialogService::No | DialogService::Cancel);
    if (answer == DialogService::Cancel)
        return false;
    if (answer == DialogService::Yes)
        TBtSaveClick();
    return true;
}

void TfrmEditInfo::closeEvent(QCloseEvent *event)
{
    if (m_saving) {
        m_closeRequested = true;
        event->ignore();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    REdit->document()->setModified(false);
    QDialog::closeEvent(event);
}

// Escape closes the window the same way as its close button, so unsaved changes are asked about.
void TfrmEditInfo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmEditInfo::LockSaveCommands()
{
    TBtSave->setEnabled(false);
    TBtExit->setEnabled(false);
    m_fileMenu->setEnabled(false);
}

void TfrmEditInfo::UnlockSaveCommands()
{
    TBtSave->setEnabled(true);
    TBtExit->setEnabled(true);
    m_fileMenu->setEnabled(true);
}

QString TfrmEditInfo::nameText() const
{
    return edt_name->text();
}

void TfrmEditInfo::setNameText(const QString &name)
{
    edt_name->setText(name);
}

void TfrmEditInfo::focusName()
{
    edt_name->setFocus();
}

ProgramRow TfrmEditInfo::playAttributes() const
{
    ProgramRow row;
    row.enterModel = CboModel1->currentIndex();
    row.step = CboMove1->currentIndex();
    row.stayTime = EdtTime1->value();
    row.startDate = TextFormat::date(dtStartDate->date());
    row.startTime = TextFormat::time(dtStartTime->time());
    row.endDate = TextFormat::date(dtEndDate->date());
    row.endTime = TextFormat::time(dtEndTime->time());
    row.isSend = chk_send->isChecked() ? QStringLiteral("是") : QStringLiteral("否");
    return row;
}

void TfrmEditInfo::beginSave(int progressMaximum)
{
    LockSaveCommands();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_progress = named(new QProgressBar(st_info), QStringLiteral("pb_save"));
    m_progress->setRange(0, std::max(progressMaximum, 1));
    m_progress->setValue(0);
    m_progress->setGeometry(m_panel3->geometry());
    m_progress->show();
}

void TfrmEditInfo::setProgress(int position)
{
    m_progress->setValue(position);
    // Painting and timers go on; the operator's typing and clicks wait until the save has ended.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmEditInfo::endSave()
{
    UnlockSaveCommands();
    QApplication::restoreOverrideCursor();
    delete m_progress;
    m_progress = nullptr;
}

const QTextDocument &TfrmEditInfo::document() const
{
    return *REdit->document();
}

void TfrmEditInfo::renderPageImage(const ProgramFilePaths &files)
{
    REdit->verticalScrollBar()->setValue(0);
    REdit->horizontalScrollBar()->setValue(0);
    REdit->viewport()->update();
    const Outcome rendered = PageImageRenderer::RenderPageImage(*REdit->document(), files);
    if (!rendered.ok)
        ShowInformationBox(rendered.message);
}

QList<SaveTargetNode> TfrmEditInfo::displayTreeNodes()
{
    return m_hooks.displayTreeNodes ? m_hooks.displayTreeNodes() : QList<SaveTargetNode>{};
}

int TfrmEditInfo::displayTreeNodeCount()
{
    return m_hooks.displayTreeNodeCount ? m_hooks.displayTreeNodeCount() : 0;
}

// ---- formatting

void TfrmEditInfo::applyTextStyle(int code)
{
    const auto convert = [this, code](const QTextCharFormat &style) {
        m_textStyles.use(style);
        return m_textStyles.style(m_textStyles.use(TextStyleConversion::converted(style, code, m_pending)));
    };
    const QTextCursor cursor = REdit->textCursor();
    if (cursor.hasSelection()) {
        REdit->history().setNextKind(UndoHistory::Kind::TextStyleChange);
        SelectionFormatter::convertText(cursor, convert);
    } else {
        REdit->setCurrentCharFormat(convert(REdit->currentCharFormat()));
    }
}

void TfrmEditInfo::applyParagraphStyle(int code, int alignment)
{
    REdit->history().setNextKind(UndoHistory::Kind::ParagraphChange);
    SelectionFormatter::convertParagraphs(REdit->textCursor(), [this, code, alignment](const QTextBlockFormat &style) {
        m_paragraphStyles.use(style);
        return m_paragraphStyles.style(
            m_paragraphStyles.use(ParagraphStyleConversion::converted(style, code, alignment)));
    });
    refreshAlignment();
}

void TfrmEditInfo::setTextColour(const QColor &colour)
{
    m_pending.textColour = colour;
    applyTextStyle(TextStyleConversion::TextColour);
}

void TfrmEditInfo::backgroundButtonClick()
{
    const int answer = DialogService::instance().messageBox(
        QStringLiteral("文字背景色"),
        QStringLiteral("使选中的文字背景透明？\r(是 - 透明; 否 - 选择颜色; 取消 - 不作任何操作)"),
        DialogService::Icon::Question, DialogService::Yes | DialogService::No | DialogService::Cancel,
        DialogService::Cancel);
    if (answer == DialogService::Yes) {
        m_pending.backColour = QColor();
        applyTextStyle(TextStyleConversion::BackColour);
    } else if (answer == DialogService::No) {
        const QBrush current = REdit->currentCharFormat().background();
        const QColor initial = current.style() == Qt::NoBrush ? QColor(Qt::white) : current.color();
        const QColor chosen = DialogService::instance().chooseColor(initial);
        if (!chosen.isValid())
            return;
        m_pending.backColour = chosen;
        applyTextStyle(TextStyleConversion::BackColour);
    }
}

void TfrmEditInfo::fontBoxChosen()
{
    if (cmbFont->currentIndex() < 0 || m_updatingToolbar)
        return;
    m_pending.fontName = cmbFont->currentText();
    applyTextStyle(TextStyleConversion::FontName);
    if (isVisible())
        REdit->setFocus();
}

void TfrmEditInfo::sizeBoxChosen()
{
    if (cmbFontSize->currentText().isEmpty() || m_updatingToolbar)
        return;
    m_pending.fontSize = TextStyleConversion::fontSizeFromText(cmbFontSize->currentText());
    applyTextStyle(TextStyleConversion::FontSize);
}

bool TfrmEditInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched == cmbFont)
        fontBoxChosen();
    if (event->type() == QEvent::FocusOut && watched == cmbFontSize)
        sizeBoxChosen();
    if (event->type() == QEvent::KeyPress && (watched == cmbFontSize || watched == cmbFontSize->lineEdit())) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            sizeBoxChosen();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmEditInfo::refreshToolbarFromStyle()
{
    const QTextCharFormat style = REdit->currentCharFormat();
    m_updatingToolbar = true;
    const QStringList families = style.fontFamilies().toStringList();
    cmbFont->setCurrentIndex(families.isEmpty() ? -1 : cmbFont->findText(families.first()));
    const qreal size = style.fontPointSize();
    cmbFontSize->setEditText(QString::number(size > 0 ? qRound(size) : 9));
    TBtBold->setChecked(style.fontWeight() >= QFont::Bold);
    TBtItalic->setChecked(style.fontItalic());
    TBtUnderline->setChecked(style.fontUnderline());
    m_pending.bold = TBtBold->isChecked();
    m_pending.italic = TBtItalic->isChecked();
    m_pending.underline = TBtUnderline->isChecked();
    m_updatingToolbar = false;
}

void TfrmEditInfo::refreshAlignment()
{
    const int alignment = ParagraphStyleConversion::alignmentOf(REdit->textCursor().blockFormat());
    for (QAction *action : m_alignments->actions())
        if (action->data().toInt() == alignment)
            action->setChecked(true);
}

void TfrmEditInfo::setMarginFromBox(int margin)
{
    const std::optional<int> pixels = wholeNumber(edt_leftmar->text());
    if (!pixels) {
        DialogService::instance().messageBox(QStringLiteral("错误"),
                                             QStringLiteral("'%1' 不是有效的整数值").arg(edt_leftmar->text()),
                                             DialogService::Icon::Critical, DialogService::Ok);
        return;
    }
    REdit->setPageMargin(LedTextEdit::Margin(margin), *pixels);
    REdit->viewport()->update();
}

// ---- tables

void TfrmEditInfo::mu_inserttableClick()
{
    TfrmInsertGrid &dialog = TfrmInsertGrid::instance();
    dialog.setTarget(REdit, m_session.width);
    dialog.exec();
    dialog.setTarget(nullptr, 0);
}

void TfrmEditInfo::tableMenuShown()
{
    const TableOperations table(REdit->textCursor());
    for (QAction *action : m_cellItems)
        action->setEnabled(table.hasCellSelection());
    mu_merge->setEnabled(table.canMerge());
}

void TfrmEditInfo::mCellsOperationClick(int tag)
{
    TableOperations table(REdit->textCursor());
    if (REdit->isReadOnly() || !table.table())
        return;
    REdit->history().setNextKind(UndoHistory::Kind::ModifyItem);
    if (tag == TableOperations::SplitCells) {
        TfrmGridSplit &dialog = TfrmGridSplit::instance();
        dialog.prepare();
        if (dialog.exec() != QDialog::Accepted)
            return;
        if (dialog.splitColumns())
            table.splitIntoColumns(dialog.columns());
        else
            table.splitIntoRows(dialog.rows());
    } else {
        table.run(tag);
    }
    m_session.modified = true;
}

// ---- other commands

void TfrmEditInfo::mu_clearClick()
{
    ClearDocument();
}

void TfrmEditInfo::mu_openClick()
{
    const QString path = DialogService::instance().openFileName(QStringLiteral("打开文档"), kDocumentFilter);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    REdit->document()->setModified(false);
    ClearDocument();
    loadDocumentFile(path);
}

void TfrmEditInfo::mu_savedocClick()
{
    QString path = DialogService::instance().saveFileName(QStringLiteral("另存文档"), kDocumentFilter, QString());
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".rvf");
        // The save dialog asked about the name without the extension only.
        if (QFileInfo::exists(path)
            && DialogService::instance().showMessageBox(QStringLiteral("文件 %1 已存在，是否替换？").arg(path),
                                                        DialogService::KindConfirm, DialogService::Yes | DialogService::No)
                   != DialogService::Yes)
            return;
    }
    if (!ProgramDocumentFile::write(*REdit->document(), path))
        DialogService::instance().messageBox(QString(), QStringLiteral("文档另存失败！"), DialogService::Icon::Critical,
                                             DialogService::Ok);
}

void TfrmEditInfo::mu_pictureClick()
{
    const QString path = DialogService::instance().openFileName(QStringLiteral("插入图片"), kPictureFilter);
    if (path.isEmpty())
        return;
    const QImage picture(path);
    if (picture.isNull()) {
        DialogService::instance().messageBox(QStringLiteral("错误"), QStringLiteral("不能打开图片文件： ") + path,
                                             DialogService::Icon::Critical, DialogService::Ok);
        return;
    }
    REdit->history().setNextKind(UndoHistory::Kind::Insert);
    QTextCursor cursor = REdit->textCursor();
    PictureDocument::insertPicture(cursor, picture);
}

void TfrmEditInfo::mu_undoClick()
{
    if (!REdit->document()->isUndoAvailable())
        return;
    REdit->undo();
    REdit->history().undone();
}

void TfrmEditInfo::mu_redoClick()
{
    if (!REdit->document()->isRedoAvailable())
        return;
    REdit->redo();
    REdit->history().redone();
}

void TfrmEditInfo::refreshUndoItems()
{
    mu_undo->setEnabled(REdit->history().canUndo());
    mu_undo->setText(REdit->history().undoCaption());
    mu_redo->setEnabled(REdit->history().canRedo());
    mu_redo->setText(REdit->history().redoCaption());
}

void TfrmEditInfo::editMenuShown()
{
    mu_paste->setEnabled(REdit->canPaste());
}

void TfrmEditInfo::mu_deleteClick()
{
    QTextCursor cursor = REdit->textCursor();
    if (!cursor.hasSelection())
        return;
    REdit->history().setNextKind(UndoHistory::Kind::Delete);
    cursor.removeSelectedText();
}

void TfrmEditInfo::mu_pasteClick()
{
    if (REdit->hasFocus())
        REdit->paste();
    else if (edt_name->hasFocus())
        edt_name->insert(QApplication::clipboard()->text());
}

void TfrmEditInfo::mu_selectallClick()
{
    REdit->selectAll();
    REdit->setFocus();
    REdit->viewport()->update();
}

void TfrmEditInfo::ShowPreview()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QImage page = PagePreview::ShowPreview(m_session.programId);
    const struct
    {
        QLabel *label;
        QSize size;
    } previews[] = {{img_temp, {320, 224}}, {img_led, {160, 112}}};
    for (const auto &preview : previews) {
        preview.label->clear();
        preview.label->setFixedSize(preview.size);
        if (!page.isNull())
            preview.label->setPixmap(QPixmap::fromImage(page));
    }
    QCoreApplication::processEvents();
    // The hourglass stays a second after loading without holding the window.
    QTimer::singleShot(1000, qApp, [] { QApplication::restoreOverrideCursor(); });
}
