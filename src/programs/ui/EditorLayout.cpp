/*
 * Builds the program editor's window from helper builders, each of which creates its widgets,
 * names them and stores the ones other code needs into EditorControls. build calls the builders in
 * a fixed order. buildStatusBar must follow buildPages, because it takes the canvas's grid and
 * zoom boxes, and the canvas only exists once the pages are built. Table menu items and alignment
 * buttons carry a number in their action data, so a single handler can dispatch on it. Widgets
 * added to the window's layout become the window's children, and the returned controls hold plain
 * pointers to them.
 */
#include "programs/ui/EditorLayout.h"

#include "common/Clock.h"
#include "common/FontMapping.h"
#include "programs/ui/EditorCanvas.h"
#include "programs/ui/LedPreviewView.h"
#include "programs/ui/LedTextEdit.h"
#include "programs/ui/ParagraphStyleConversion.h"
#include "programs/ui/TableOperations.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The order is significant: the saved program records the entry mode as CboModel1's current index
// into this list, so inserting or moving an entry changes what stored programs mean.
const char *const kEntryEffects[] = {
    "随机",
    "快速打出",
    "向上拉幕",
    "向下拉幕",
    "向左拉幕",
    "向右拉幕",
    "上下闭合",
    "上下对开",
    "左右闭合",
    "左右对开",
    "垂直百叶",
    "水平百叶",
    "向上移动",
    "向下移动",
    "向左移动",
    "向右移动",
    "向上连移",
    "向下连移",
    "向左连移",
    "向右连移",
    "左上角覆盖(直线)",
    "右上角覆盖(直线)",
    "左下角覆盖(直线)",
    "右下角覆盖(直线)",
    "四周向中间(十字)",
    "中间向四周(十字)",
    "左上角移",
    "右上角移",
    "左下角移",
    "右下角移",
    "左上角覆盖(斜线)",
    "右上角覆盖(斜线)",
    "左下角覆盖(斜线)",
    "右下角覆盖(斜线)",
    "中间向四周(菱形)",
    "四周向中间(菱形)",
    "四周向中间(矩形)",
    "中间向四周(矩形)",
};
// CboMove1 is filled with the numbers 0 through kSpeeds - 1, so each entry's index equals its
// text, and that index is what a save stores as the step.
constexpr int kSpeeds = 62;
// These are only suggestions, because the size box is editable and accepts a typed size that is
// not in the list.
const char *const kFontSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                  "20", "22", "24", "26", "28", "36", "48", "72"};
// The frame of the editing area takes 2 pixels on each side.
constexpr int kEditFrame = 2;
// Shared by the toolbar's icon size and the colour swatches, so that a swatch fills its button
// exactly.
constexpr int kIconSize = 24;

// Sets the object name and returns the same pointer with its own type, so that creating and naming
// a widget fit in one expression; names are ASCII, hence fromLatin1.
template <typename Widget> Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Texts are UTF-8 Chinese; the default empty key sequence leaves the item without a shortcut.
QAction *addItem(QMenu *menu, const char *name, const char *text, const QKeySequence &shortcut = {})
{
    QAction *action = named(menu->addAction(QString::fromUtf8(text)), name);
    action->setShortcut(shortcut);
    return action;
}

QMenu *addMenu(QMenuBar *menuBar, const char *name, const char *text)
{
    return named(menuBar->addMenu(QString::fromUtf8(text)), name);
}

// A status bar panel with a fixed width, so the panels keep their places whatever text they show.
QLabel *panel(const QString &text, int width)
{
    auto *label = new QLabel(text);
    label->setFixedWidth(width);
    return label;
}

// Only the menu itself is kept, because EditorSaving disables the whole menu while a save runs.
void buildFileMenu(QMenuBar *menuBar, EditorControls &c)
{
    c.fileMenu = addMenu(menuBar, "mu_file", "文件(&F)");
    addItem(c.fileMenu, "mu_programsaveas", "节目另存为");
    addItem(c.fileMenu, "mu_clear", "清空节目(&N)");
    addItem(c.fileMenu, "mu_open", "打开文档(&O)");
    addItem(c.fileMenu, "mu_savedoc", "另存文档(&A)");
    addItem(c.fileMenu, "mu_preview", "节目预览(&V)");
    addItem(c.fileMenu, "mu_ledpreview", "点阵预览(&D)");
    addItem(c.fileMenu, "mu_save", "保存节目信息(&S)");
    addItem(c.fileMenu, "mu_saveasallled", "保存给所有选中屏");
    c.fileMenu->addSeparator();
    addItem(c.fileMenu, "mu_exit", "退出(&X)");
}

void buildEditMenu(QMenuBar *menuBar, EditorControls &c)
{
    c.editMenu = addMenu(menuBar, "mu_edit", "编辑(&E)");
    // Undo and redo start with UndoHistory's opening captions rather than texts of their own.
    c.mu_undo =
        addItem(c.editMenu, "mu_undo", UndoHistory::kOpeningUndoCaption, QKeySequence(QStringLiteral("Ctrl+Z")));
    c.mu_redo =
        addItem(c.editMenu, "mu_redo", UndoHistory::kOpeningRedoCaption, QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    c.editMenu->addSeparator();
    c.mu_cut = addItem(c.editMenu, "mu_cut", "剪切", QKeySequence(QStringLiteral("Ctrl+X")));
    c.mu_copy = addItem(c.editMenu, "mu_copy", "复制", QKeySequence(QStringLiteral("Ctrl+C")));
    c.mu_paste = addItem(c.editMenu, "mu_paste", "粘贴", QKeySequence(QStringLiteral("Ctrl+V")));
    c.mu_delete = addItem(c.editMenu, "mu_delete", "删除", QKeySequence(QStringLiteral("Ctrl+Del")));
    c.editMenu->addSeparator();
    addItem(c.editMenu, "mu_selectall", "全选", QKeySequence(QStringLiteral("Ctrl+A")));
}

void buildTableMenu(QMenuBar *menuBar, EditorControls &c)
{
    c.tableMenu = addMenu(menuBar, "mu_table", "表格(&A)");
    addItem(c.tableMenu, "mu_inserttable", "绘制表格(&W)");
    QMenu *insertCells = named(c.tableMenu->addMenu(QStringLiteral("插入(&I)")), "mu_tableinsert");
    QMenu *deleteCells = named(c.tableMenu->addMenu(QStringLiteral("删除(&D)")), "mu_tabledelete");
    // Each item's tag is set as its action data, so one handler can pass it straight to
    // EditorTables::operate.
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
        {c.tableMenu, "mu_merge", "合并单元格(&M)", TableOperations::MergeCells},
        {c.tableMenu, "mu_split", "拆分单元格(&P)...", TableOperations::SplitCells},
    };
    // Merge is kept apart because menuShown enables it by canMerge; split goes into neither list,
    // so menuShown never changes it; every other item joins cellItems and is enabled only when
    // there is a cell selection.
    for (const auto &item : cellItems) {
        QAction *action = addItem(item.menu, item.name, item.text);
        action->setData(item.tag);
        if (item.tag == TableOperations::MergeCells)
            c.mu_merge = action;
        else if (item.tag != TableOperations::SplitCells)
            c.cellItems.append(action);
    }
}

// The hint serves both as the action's text and as its tooltip.
QAction *addButton(QToolBar *toolBar, const char *name, const char *hint, const QIcon &icon, bool checkable = false)
{
    QAction *action = named(toolBar->addAction(icon, QString::fromUtf8(hint)), name);
    action->setToolTip(QString::fromUtf8(hint));
    action->setCheckable(checkable);
    return action;
}

// For example, "bold" resolves to the resource ":/editor/editor-bold.svg".
QIcon drawnIcon(const char *name)
{
    return QIcon(QStringLiteral(":/editor/editor-%1.svg").arg(QString::fromLatin1(name)));
}

// A colour button shows the colour it gives the text.
QIcon colourIcon(const QColor &colour)
{
    // With 24 px, adjusted(3, 3, -4, -4) turns the 0..23 square into a rectangle from 3 to 19,
    // leaving a transparent margin around an outlined swatch.
    QPixmap swatch(kIconSize, kIconSize);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.setPen(QColor(0x2b, 0x3a, 0x4a));
    painter.setBrush(colour);
    painter.drawRect(swatch.rect().adjusted(3, 3, -4, -4));
    return QIcon(swatch);
}

// The design family is put at the top of the list when the installed fonts lack it, so the box can
// always select it.
QComboBox *fontBox()
{
    auto *box = named(new QComboBox, "cmbFont");
    QStringList families = QFontDatabase::families();
    if (!families.contains(QString::fromUtf8(FontMapping::kDesignFamily)))
        families.prepend(QString::fromUtf8(FontMapping::kDesignFamily));
    box->addItems(families);
    // At most 20 families are shown at once in the drop-down; longer lists scroll.
    box->setMaxVisibleItems(20);
    // Long family names must not push the toolbar's buttons into its overflow menu.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Twelve characters is the width the box is sized for, whatever family names it holds.
    box->setMinimumContentsLength(12);
    box->setToolTip(QStringLiteral("字体"));
    return box;
}

QComboBox *sizeBox()
{
    auto *box = named(new QComboBox, "cmbFontSize");
    // The starting size is set as edit text, not as an index, because the box is editable.
    box->setEditable(true);
    for (const char *size : kFontSizes)
        box->addItem(QString::fromLatin1(size));
    box->setEditText(QStringLiteral("9"));
    box->setToolTip(QStringLiteral("文字大小"));
    return box;
}

// TBtNew and TBtPreview are created and named but hidden. Bold, italic and underline are
// checkable, so that the toolbar can show the caret's style on them.
void buildToolBar(EditorControls &c)
{
    c.toolBar = named(new QToolBar, "ToolBar");
    c.toolBar->setIconSize(QSize(kIconSize, kIconSize));
    c.TBtSave = addButton(c.toolBar, "TBtSave", "保存节目信息", drawnIcon("save"));
    addButton(c.toolBar, "TBtNew", "清空节目内容", drawnIcon("new"))->setVisible(false);
    addButton(c.toolBar, "TBtOpen", "打开文档", drawnIcon("open"));
    addButton(c.toolBar, "TBtTable", "绘制表格", drawnIcon("table"));
    addButton(c.toolBar, "TBtPicture", "插入图片", drawnIcon("picture"));
    c.cmbFont = fontBox();
    c.toolBar->addWidget(c.cmbFont);
    c.cmbFontSize = sizeBox();
    c.toolBar->addWidget(c.cmbFontSize);
    c.TBtBold = addButton(c.toolBar, "TBtBold", "加粗", drawnIcon("bold"), true);
    c.TBtItalic = addButton(c.toolBar, "TBtItalic", "倾斜", drawnIcon("italic"), true);
    c.TBtUnderline = addButton(c.toolBar, "TBtUnderline", "下划线", drawnIcon("underline"), true);
    // Each colour button's swatch is the colour it gives the text.
    addButton(c.toolBar, "TBtGreen", "文字绿色", colourIcon(QColor(0, 255, 0)));
    addButton(c.toolBar, "TBtYellow", "文字黄色", colourIcon(QColor(255, 255, 0)));
    addButton(c.toolBar, "TBtRed", "文字红色", colourIcon(QColor(255, 0, 0)));
    addButton(c.toolBar, "TBtBackColor", "文字背景颜色", drawnIcon("background"));

    // A QActionGroup is exclusive by default, so only one alignment button is checked at a time.
    c.alignments = new QActionGroup(c.toolBar);
    const struct
    {
        const char *name;
        const char *hint;
        const char *icon;
        int alignment;
    } alignments[] = {
        {"TBtLeft", "左对齐", "align-left", ParagraphStyleConversion::Left},
        {"TBtCenter", "居中", "align-center", ParagraphStyleConversion::Centre},
        {"TBtRight", "右对齐", "align-right", ParagraphStyleConversion::Right},
        {"TBtJustify", "两端对齐", "align-justify", ParagraphStyleConversion::Justify},
    };
    for (const auto &a : alignments) {
        QAction *action = addButton(c.toolBar, a.name, a.hint, drawnIcon(a.icon), true);
        // The action data holds the ParagraphStyleConversion alignment that the align command
        // applies.
        action->setData(a.alignment);
        c.alignments->addAction(action);
    }
    addButton(c.toolBar, "TBtIndentLess", "减小缩进", drawnIcon("indent-less"));
    addButton(c.toolBar, "TBtIndentMore", "增加缩进", drawnIcon("indent-more"));
    addButton(c.toolBar, "TBtPreview", "节目预览", drawnIcon("preview"))->setVisible(false);
    c.TBtExit = addButton(c.toolBar, "TBtExit", "退出", drawnIcon("exit"));
}

// A caption and the field it labels, placed side by side in that order.
struct Labelled
{
    const char *label;
    QWidget *field;
};

void addLabelled(QHBoxLayout *layout, std::initializer_list<Labelled> fields)
{
    for (const Labelled &f : fields) {
        layout->addWidget(new QLabel(QString::fromUtf8(f.label)));
        layout->addWidget(f.field);
    }
}

// Entry mode starts at index 1 and stay time at 16 within 0..255. chk_send is checked and then
// hidden, so a save still reads it and records it as checked unless other code changes it.
QWidget *buildAttributeBand(EditorControls &c)
{
    c.edt_name = named(new QLineEdit, "edt_name");
    c.CboModel1 = named(new QComboBox, "CboModel1");
    for (const char *effect : kEntryEffects)
        c.CboModel1->addItem(QString::fromUtf8(effect));
    c.CboModel1->setCurrentIndex(1);
    c.CboMove1 = named(new QComboBox, "CboMove1");
    for (int speed = 0; speed < kSpeeds; ++speed)
        c.CboMove1->addItem(QString::number(speed));
    c.EdtTime1 = named(new QSpinBox, "EdtTime1");
    c.EdtTime1->setRange(0, 255);
    c.EdtTime1->setValue(16);
    c.chk_send = named(new QCheckBox(QStringLiteral("发送")), "chk_send");
    c.chk_send->setChecked(true);
    c.chk_send->setVisible(false);

    auto *band = new QWidget;
    auto *layout = new QHBoxLayout(band);
    addLabelled(layout,
                {{"节目名称", c.edt_name},
                 {"进入模式：", c.CboModel1},
                 {"移动速度：", c.CboMove1},
                 {"停留时间(1秒)", c.EdtTime1}});
    // The name field takes all the band's spare width.
    layout->setStretchFactor(c.edt_name, 1);
    layout->addWidget(c.chk_send);
    return band;
}

QWidget *buildPlayTimeGroup(EditorControls &c)
{
    // Start and end both begin at the date and time when the window is built, read from Clock.
    c.dtStartDate = named(new QDateEdit(Clock::today()), "dtStartDate");
    c.dtStartTime = named(new QTimeEdit(Clock::now().time()), "dtStartTime");
    c.dtEndDate = named(new QDateEdit(Clock::today()), "dtEndDate");
    c.dtEndTime = named(new QTimeEdit(Clock::now().time()), "dtEndTime");
    for (QDateEdit *date : {c.dtStartDate, c.dtEndDate}) {
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setCalendarPopup(true);
    }
    for (QTimeEdit *time : {c.dtStartTime, c.dtEndTime})
        time->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    // A single box, starting at "3", serves all three margin buttons below; the buttons are only
    // created and named here.
    c.edt_leftmar = named(new QLineEdit(QStringLiteral("3")), "edt_leftmar");

    auto *group = named(new QGroupBox(QStringLiteral("节目播放时间")), "grp_playtime");
    auto *layout = new QHBoxLayout(group);
    addLabelled(layout,
                {{"开始日期时间", c.dtStartDate},
                 {"开始时间", c.dtStartTime},
                 {"结束日期时间", c.dtEndDate},
                 {"结束时间", c.dtEndTime}});
    layout->addWidget(c.edt_leftmar);
    layout->addWidget(named(new QPushButton(QStringLiteral("左边距")), "btn_leftmargin"));
    layout->addWidget(named(new QPushButton(QStringLiteral("右边距")), "btn_rightmargin"));
    layout->addWidget(named(new QPushButton(QStringLiteral("上边距")), "btn_topmargin"));
    // The stretch keeps the group's controls packed to the left.
    layout->addStretch();
    return group;
}

QWidget *buildLedPage(EditorControls &c)
{
    c.tst_ledpreview = named(new QWidget, "tst_ledpreview");
    auto *layout = new QVBoxLayout(c.tst_ledpreview);
    auto *zoomRow = new QHBoxLayout;
    c.spn_ledzoom = named(new QSpinBox, "spn_ledzoom");
    // The zoom box's range and starting value come from LedPreviewView, so the box cannot offer a
    // zoom the view does not support.
    c.spn_ledzoom->setRange(LedPreviewView::kMinZoom, LedPreviewView::kMaxZoom);
    c.spn_ledzoom->setValue(LedPreviewView::kDefaultZoom);
    c.lbl_ledfailure = named(new QLabel, "lbl_ledfailure");
    zoomRow->addWidget(new QLabel(QStringLiteral("放大倍数")));
    zoomRow->addWidget(c.spn_ledzoom);
    // The failure label gets stretch 1, so it takes the rest of the row beside the zoom box.
    zoomRow->addWidget(c.lbl_ledfailure, 1);
    layout->addLayout(zoomRow);
    c.img_ledscreen = named(new LedPreviewView, "img_ledscreen");
    auto *scroll = named(new QScrollArea, "scb_ledscreen");
    scroll->setWidget(c.img_ledscreen);
    // A black palette on the scroll area, so the space around a small LED image shows as black.
    scroll->setPalette(QPalette(Qt::black));
    layout->addWidget(scroll, 1);
    return c.tst_ledpreview;
}

QWidget *buildPages(EditorControls &c)
{
    c.REdit = named(new LedTextEdit, "REdit");
    c.REdit->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The sunken panel frame is kEditFrame pixels wide on each side.
    c.REdit->setLineWidth(kEditFrame);
    c.canvas = new EditorCanvas(c.REdit);
    c.pgc_program = named(new QTabWidget, "pgc_program");
    // Tabs are added in this order: editing, program preview, enlarged preview, then LED
    // dot-matrix preview.
    c.pgc_program->addTab(c.canvas, QStringLiteral("信息编辑"));

    c.img_led = named(new QLabel, "img_led");
    c.img_temp = named(new QLabel, "img_temp");
    auto *scroll = named(new QScrollArea, "scb_led");
    scroll->setWidget(c.img_led);
    scroll->setPalette(QPalette(Qt::black));
    c.pgc_program->addTab(scroll, QStringLiteral("节目预览"));
    c.pgc_program->addTab(c.img_temp, QStringLiteral("放大预览"));
    c.pgc_program->addTab(buildLedPage(c), QStringLiteral("点阵预览"));
    // Both preview labels stretch their pixmap to fill the label.
    for (QLabel *image : {c.img_led, c.img_temp})
        image->setScaledContents(true);
    return c.pgc_program;
}

void buildStatusBar(EditorControls &c)
{
    c.st_info = named(new QStatusBar, "st_info");
    c.st_info->addWidget(panel(QStringLiteral("系统提示:"), 80));
    c.st_info->addWidget(panel(QString(), 300));
    // panel3 is kept because EditorSaving::beginSave lays its progress bar exactly over this
    // panel's geometry.
    c.panel3 = named(panel(QString(), 50), "st_panel3");
    c.st_info->addWidget(c.panel3);
    // Permanent widgets stay at the right end of the bar; the canvas must already exist at this
    // point.
    c.st_info->addPermanentWidget(c.canvas->gridBox());
    c.st_info->addPermanentWidget(c.canvas->zoomBox());
}

} // namespace

namespace EditorLayout {

EditorControls build(QDialog &window)
{
    window.setObjectName(QStringLiteral("TfrmEditInfo"));
    window.setWindowTitle(QStringLiteral("节目编辑"));
    // The dialog starts at 973 by 701 pixels.
    window.resize(973, 701);

    EditorControls controls;
    auto *layout = new QVBoxLayout(&window);
    auto *menuBar = named(new QMenuBar, "MainMenu");
    layout->setMenuBar(menuBar);
    buildFileMenu(menuBar, controls);
    buildEditMenu(menuBar, controls);
    // The Insert menu and its single picture item are not kept in the controls.
    addItem(addMenu(menuBar, "mu_insert", "插入(&I)"), "mu_picture", "图片(&P)...");
    buildTableMenu(menuBar, controls);
    buildToolBar(controls);
    layout->addWidget(controls.toolBar);
    layout->addWidget(buildAttributeBand(controls));
    layout->addWidget(buildPlayTimeGroup(controls));
    // The pages get stretch 1, so they take all the height that the fixed bands above leave free.
    layout->addWidget(buildPages(controls), 1);
    buildStatusBar(controls);
    layout->addWidget(controls.st_info);
    return controls;
}

} // namespace EditorLayout
