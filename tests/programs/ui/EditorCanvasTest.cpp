/*
 * Tests the program editor's zoomed canvas through CanvasTest, which builds on EditorFixture. The
 * checks cover how a click on a zoomed pixel maps back to the page, and that the saved page does
 * not depend on zoom. They also cover the automatic zoom and the operator's zoom choice, wheel
 * zoom with Control clamped to 1–6, and that typed text renders the same page as a TextPage
 * layout. The remaining tests cover the dot grid, keeping the caret in view and the toolbar's
 * buttons. Each test first calls openNew, which creates the editor that the accessors look up.
 */
#include "EditorFixture.h"

#include "QtPrinters.h"

#include "programs/BmpImageReader.h"
#include "programs/PageImageRenderer.h"
#include "programs/ProgramFilePaths.h"
#include "programs/TextPage.h"
#include "programs/ui/EditorCanvas.h"
#include "programs/ui/LedTextEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest/QTest>

namespace {

class CanvasTest : public EditorFixture
{
protected:
    // The canvas is looked up among the editor's children, while the edit area comes from the
    // editor's own accessor.
    EditorCanvas *canvas() const { return editor->findChild<EditorCanvas *>(); }
    LedTextEdit *area() const { return editor->editArea(); }

    QImage storedPage() const
    {
        // Reads back the page image that saving wrote for this session's program, converted to
        // RGB32 so it compares with other pages and with qRgb values.
        QFile file(ProgramFilePaths(editor->session().programId).pageImage());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return BmpImageReader::read(file.readAll(), nullptr).convertToFormat(QImage::Format_RGB32);
    }

    // Clicks at the middle of one page pixel as the canvas shows it.
    void clickPagePixel(const QPoint &pixel) const
    {
        const int zoom = area()->zoom();
        // pixel * zoom is the pixel's top-left corner in the viewport, and zoom/2 moves to its
        // middle. For example, page pixel (52, 8) at zoom 4 is clicked at (210, 34).
        QTest::mouseClick(area()->viewport(), Qt::LeftButton, {}, pixel * zoom + QPoint(zoom / 2, zoom / 2));
    }
};

// "甲乙丙丁戊己庚辛" in the 12-pixel LED face after the left margin of 3: each character is 12 pixels
// wide, so page pixel 52 lies one pixel right of the boundary between "丁" and "戊".
TEST_F(CanvasTest, ClickAtZoomFourReachesThePagePixelAndSavesThePageOfZoomOne)
{
    QList<QImage> pages;
    // The same typing and click are done at zoom 1 and at zoom 4, so the two stored pages must be
    // equal.
    for (int zoom : {1, 4}) {
        openNew();
        canvas()->chooseZoom(zoom);
        ASSERT_EQ(area()->zoom(), zoom);
        type(QStringLiteral("甲乙丙丁戊己庚辛"));
        const QPoint pixel(52, 8);
        // The far corner of a zoomed pixel must still map to that pixel. At zoom 4, (52, 8) × 4 +
        // (3, 3) = (211, 35) must map to (52, 8), not to the next pixel.
        EXPECT_EQ(area()->pagePoint(QPointF(pixel * zoom + QPoint(zoom - 1, zoom - 1))), pixel);
        clickPagePixel(pixel);
        EXPECT_EQ(area()->textCursor().position(), 4) << "zoom " << zoom;
        // Typing X at the caret confirms that the click placed the caret between the fourth and
        // fifth characters.
        type("X");
        EXPECT_EQ(area()->toPlainText(), QStringLiteral("甲乙丙丁X戊己庚辛"));
        setName(QStringLiteral("缩放%1").arg(zoom));
        ASSERT_TRUE(editor->TBtSaveClick());
        pages << storedPage();
    }
    ASSERT_EQ(pages[0].size(), QSize(160, 112));
    EXPECT_EQ(pages[0], pages[1]);
    // Counts non-black pixels in the top 20 rows to make sure the equal pages are not both blank.
    int lit = 0;
    for (int x = 0; x < 160; ++x)
        for (int y = 0; y < 20; ++y)
            lit += pages[0].pixel(x, y) != qRgb(0, 0, 0);
    EXPECT_GT(lit, 50);
}

TEST_F(CanvasTest, ZoomIsTheLargestThatFitsUntilTheOperatorPicksOne)
{
    openNew();
    // A zoom fits when the zoomed 160×112 page plus 4 pixels of border fits the canvas viewport in
    // both directions.
    const auto fits = [this](int zoom) {
        const QSize shown = QSize(160, 112) * zoom + QSize(4, 4);
        return shown.width() <= canvas()->viewport()->width() && shown.height() <= canvas()->viewport()->height();
    };
    const int opening = area()->zoom();
    // The opening zoom must be the largest that fits, or 1 when even zoom 1 does not fit, or
    // kMaxZoom when nothing larger exists.
    EXPECT_TRUE(fits(opening) || opening == 1);
    EXPECT_TRUE(opening == LedTextEdit::kMaxZoom || !fits(opening + 1));
    EXPECT_EQ(child<QComboBox>("cmb_zoom")->currentData().toInt(), opening);

    editor->resize(1900, 1200);
    EXPECT_GT(area()->zoom(), opening) << "a larger window fits a larger page";
    QComboBox *box = child<QComboBox>("cmb_zoom");
    box->setCurrentIndex(box->findData(2));
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to act like
    // the operator picking zoom 2. After that, resizing must no longer change the zoom.
    emit box->activated(box->currentIndex());
    EXPECT_EQ(area()->zoom(), 2);
    editor->resize(973, 701);
    EXPECT_EQ(area()->zoom(), 2) << "the operator's zoom stays";
}

// One wheel case: the starting zoom (from), the number of wheel notches at 120 units of angle
// delta each, the modifiers held, and the zoom expected afterwards.
struct WheelCase
{
    const char *title;
    Qt::KeyboardModifiers modifiers;
    int notches;
    int from;
    int zoom;
};

class WheelTest : public CanvasTest, public ::testing::WithParamInterface<WheelCase>
{
};

TEST_P(WheelTest, ZoomsOnlyWithControlWithinOneToSix)
{
    const WheelCase &c = GetParam();
    openNew();
    canvas()->chooseZoom(c.from);
    const QPointF at(10, 10);
    QWheelEvent wheel(at, area()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * c.notches), Qt::NoButton,
                      c.modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area()->viewport(), &wheel);
    EXPECT_EQ(area()->zoom(), c.zoom);
    // Zoom changes only how the page is shown; the document's font keeps its pixel size of 12.
    EXPECT_EQ(area()->document()->defaultFont().pixelSize(), 12) << "the page's font size stays";
}

// The clamping cases are ctrl_above_six, where 5 + 3 = 8 is held at 6, and ctrl_below_one, where 1
// − 2 = −1 is held at 1. Each test is named after its case's title.
INSTANTIATE_TEST_SUITE_P(Notches, WheelTest,
                         ::testing::Values(WheelCase{"ctrl_up", Qt::ControlModifier, 1, 2, 3},
                                           WheelCase{"ctrl_down", Qt::ControlModifier, -1, 2, 1},
                                           WheelCase{"ctrl_above_six", Qt::ControlModifier, 3, 5, 6},
                                           WheelCase{"ctrl_below_one", Qt::ControlModifier, -2, 1, 1},
                                           WheelCase{"plain_scrolls", Qt::NoModifier, 1, 2, 2}),
                         [](const auto &info) { return std::string(info.param.title); });

// Text made without the editor (the command line's text programs) is the page the editor makes of
// the same text typed with its first style.
TEST_F(CanvasTest, TypedTextGivesThePageOfTheTextLayout)
{
    openNew();
    type(QStringLiteral("前方施工 A1"));
    // Return starts the second line, matching the newline in the text passed to layOut with a
    // default-constructed style.
    QTest::keyClick(area(), Qt::Key_Return);
    type(QStringLiteral("请绕行 2026"));
    const TextPage::Layout layout = TextPage::layOut(QStringLiteral("前方施工 A1\n请绕行 2026"), {}, QSize(160, 112));
    EXPECT_EQ(layout.lines, 2);
    EXPECT_EQ(PageImageRenderer::renderPage(*area()->document()), PageImageRenderer::renderPage(*layout.document));
}

// With the grid each dot keeps its colour in all but its last row and column, which are the
// grid's; below the grid's zoom the dots are drawn whole.
TEST_F(CanvasTest, DotGridSeparatesTheDotsOnlyWhereTheyAreLargeEnough)
{
    openNew();
    child<QCheckBox>("chk_dotgrid")->setChecked(true);
    // A zero-width caret and a collapsed selection keep the caret and the selection highlight out
    // of the grabbed viewport.
    area()->setCursorWidth(0);
    type("HHHH");
    area()->selectAll();
    trigger("TBtGreen");
    QTextCursor end = area()->textCursor();
    end.clearSelection();
    area()->setTextCursor(end);
    const QImage page = PageImageRenderer::renderPage(*area()->document());
    QPoint dot;
    // Finds the first green page pixel near the top-left corner, to use as a dot of the green
    // text.
    for (int y = 0; y < 20 && dot.isNull(); ++y)
        for (int x = 0; x < 40 && dot.isNull(); ++x)
            if (page.pixel(x, y) == qRgb(0, 255, 0))
                dot = QPoint(x, y);
    ASSERT_FALSE(dot.isNull());
    for (int zoom : {2, 4}) {
        canvas()->chooseZoom(zoom);
        const QImage shown = area()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The dot's top-left viewport pixel must be green at every zoom. Its bottom-right pixel,
        // corner + (zoom−1, zoom−1), is grid-coloured only from zoom 3: at zoom 2 (1, 1) from the
        // corner is still green, while at zoom 4 (3, 3) from the corner is grid.
        const QPoint corner = dot * zoom;
        EXPECT_EQ(shown.pixel(corner), qRgb(0, 255, 0)) << zoom;
        const bool gridDrawn = shown.pixel(corner + QPoint(zoom - 1, zoom - 1)) != qRgb(0, 255, 0);
        EXPECT_EQ(gridDrawn, zoom >= 3) << zoom;
    }
}

TEST_F(CanvasTest, CaretStaysInViewBothWays)
{
    openNew();
    // At zoom 6 the page is far larger than the viewport, so the canvas has to scroll to follow
    // the caret.
    canvas()->chooseZoom(6);
    // A table wider than the page, as an older document may hold, and lines below the page.
    QTextCursor cursor = area()->textCursor();
    QTextTableFormat wide;
    // Three fixed 100-pixel columns make 300 pixels, wider than the 160-pixel page.
    wide.setColumnWidthConstraints(QList<QTextLength>(3, QTextLength(QTextLength::FixedLength, 100)));
    const QTextTable *table = cursor.insertTable(1, 3, wide);
    cursor.movePosition(QTextCursor::End);
    for (int line = 0; line < 12; ++line)
        cursor.insertText(QStringLiteral("第%1行\n").arg(line));
    area()->setFocus();
    const auto caretShown = [this] {
        // The caret rectangle is in edit-area coordinates, so adding the area's position gives
        // viewport coordinates.
        const QRect caret = area()->shownCaret().translated(area()->pos());
        return canvas()->viewport()->rect().contains(caret.center());
    };

    QTextCursor inTable = area()->textCursor();
    // Moving the caret into the third column must scroll right. Ctrl+End must then scroll down,
    // and Ctrl+Home must return both scroll bars to 0.
    inTable.setPosition(table->cellAt(0, 2).firstPosition());
    area()->setTextCursor(inTable);
    EXPECT_GT(canvas()->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(caretShown());
    QTest::keyClick(area(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_GT(canvas()->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(caretShown());
    QTest::keyClick(area(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(canvas()->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(canvas()->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(caretShown());
}

TEST_F(CanvasTest, ToolbarShowsEveryButtonWithItsIconAndHintAtTheDefaultSize)
{
    openNew();
    auto *toolBar = child<QToolBar>("ToolBar");
    // Qt shows this extension button only when some actions do not fit, so while it is hidden
    // every action has room on the toolbar.
    auto *overflow = toolBar->findChild<QToolButton *>("qt_toolbar_ext_button");
    ASSERT_NE(overflow, nullptr);
    EXPECT_FALSE(overflow->isVisible()) << "nothing hides in the overflow menu";
    int buttons = 0;
    // Only visible, non-separator actions are counted. Each must be shown as an icon-only button
    // with a non-empty 24-pixel icon and a tooltip equal to its text.
    for (QAction *action : toolBar->actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        QWidget *shown = toolBar->widgetForAction(action);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible()) << action->objectName().toStdString();
        if (auto *button = qobject_cast<QToolButton *>(shown)) {
            ++buttons;
            EXPECT_FALSE(action->icon().pixmap(24, 24).isNull()) << action->objectName().toStdString();
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            EXPECT_EQ(action->toolTip(), action->text());
        }
    }
    EXPECT_EQ(buttons, 18);
    EXPECT_EQ(child<QAction>("TBtExit")->toolTip(), "退出");

    const struct
    {
        const char *button;
        QRgb colour;
    } colours[] = {{"TBtRed", qRgb(255, 0, 0)}, {"TBtGreen", qRgb(0, 255, 0)}, {"TBtYellow", qRgb(255, 255, 0)}};
    for (const auto &c : colours) {
        const QImage icon = child<QAction>(c.button)->icon().pixmap(24, 24).toImage();
        // Alpha is masked off so that only the RGB of the icon's centre pixel is compared.
        EXPECT_EQ(icon.pixel(12, 12) & 0xffffff, c.colour & 0xffffff) << c.button;
    }
}

} // namespace
