/*
 * Drives the editor's table commands and its insert and split dialogs through the editor fixture,
 * checking the resulting QTextTable shape, undo, menu enabling and the rendered page. Modal
 * dialogs are answered by a zero-delay timer queued before the command that opens them, so the
 * answer runs inside the dialog's own event loop. TableTest builds a filled table and selects cell
 * ranges; PageTableTest draws a grid through the insert dialog on a 160 by 112 program and reads
 * line pixels from a rendered page image. Every check finds the table again through onlyTable,
 * since an operation may leave none.
 */
#include "EditorFixture.h"

#include "QtPrinters.h"

#include "programs/PageImageRenderer.h"
#include "programs/ui/GridTableFormat.h"
#include "programs/ui/LedTextEdit.h"
#include "programs/ui/TableOperations.h"
#include "programs/ui/TableWidths.h"
#include "programs/ui/TfrmGridSplit.h"
#include "programs/ui/TfrmInsertGrid.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <QTextBlock>
#include <QTimer>

#include <cmath>

namespace {

// Answers the next modal dialog of the given kind once the event loop runs it.
template <typename Dialog> void answerDialog(Dialog &dialog, std::function<void(Dialog &)> fill, bool ok = true)
{
    // The timer uses the dialog as its context and must be queued before the call that runs the
    // dialog modally; it fires on a pass of that modal loop, not at once.
    QTimer::singleShot(0, &dialog, [&dialog, fill, ok] {
        fill(dialog);
        // Clicking OK or Cancel ends the modal loop and returns control to the command that opened
        // the dialog; both dialogs must name their buttons BtOK and BtCancel for this lookup.
        dialog.template findChild<QPushButton *>(ok ? "BtOK" : "BtCancel")->click();
    });
}

class TableTest : public EditorFixture
{
protected:
    // Starts from a fresh document and fills each cell with its row and column digits, so cell (1,
    // 2) reads "12"; distinct texts let HTML comparisons notice a cell moved to the wrong place.
    QTextTable *insertTable(int rows, int columns)
    {
        openNew();
        QTextCursor cursor = editor->editArea()->textCursor();
        QTextTable *table = cursor.insertTable(rows, columns);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                table->cellAt(r, c).firstCursorPosition().insertText(QString("%1%2").arg(r).arg(c));
        return table;
    }

    // Selects the cells from (r1, c1) to (r2, c2); the same cell selects none, only the caret.
    void selectCells(QTextTable *table, int r1, int c1, int r2, int c2)
    {
        QTextCursor cursor = table->cellAt(r1, c1).firstCursorPosition();
        if (r1 != r2 || c1 != c2)
            cursor.setPosition(table->cellAt(r2, c2).firstPosition(), QTextCursor::KeepAnchor);
        editor->editArea()->setTextCursor(cursor);
    }

    QTextTable *onlyTable() const
    {
        QList<QTextTable *> tables;
        for (QTextFrame *frame : editor->editArea()->document()->rootFrame()->childFrames())
            if (auto *table = qobject_cast<QTextTable *>(frame))
                tables << table;
        // Only top-level frames of the root frame count, and the result is null both when no table
        // is left and when there are several, so a removed or a duplicated table fails the same
        // checks.
        return tables.size() == 1 ? tables.first() : nullptr;
    }
};

struct TableCase
{
    const char *title;
    // Command number handed to mCellsOperationClick; the cases pair each number with the operation
    // named in the title.
    int tag;
    int r1, c1, r2, c2; // selection in a 3 x 4 table
    int rows;           // 0: the table is gone
    int columns;
};

class TableOperationTest : public TableTest, public ::testing::WithParamInterface<TableCase>
{
};

TEST_P(TableOperationTest, ChangesTheTableInOneUndoStep)
{
    const TableCase &c = GetParam();
    QTextTable *table = insertTable(3, 4);
    selectCells(table, c.r1, c.c1, c.r2, c.c2);
    // The HTML taken before the command is what one undo must give back exactly, which shows the
    // whole change was recorded as a single undo step.
    const QString before = editor->editArea()->toHtml();
    editor->mCellsOperationClick(c.tag);

    QTextTable *after = onlyTable();
    // Zero expected rows means the table itself is gone, as when every row or every column is
    // selected for deletion.
    if (c.rows == 0) {
        EXPECT_EQ(after, nullptr);
    } else {
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->rows(), c.rows);
        EXPECT_EQ(after->columns(), c.columns);
    }
    EXPECT_TRUE(editor->session().modified);
    trigger("mu_undo");
    EXPECT_EQ(editor->editArea()->toHtml(), before);
}

// Selections over several rows or columns still insert one line: row_below covers rows 0 and 1 yet
// 3 rows become 4, and column_right covers columns 2 and 3 yet 4 columns become 5. Deleting
// removes each selected line: (0, 1) to (1, 2) drops rows 0 and 1, leaving 1. Merging whole rows 0
// and 1 is expected to leave 2 rows of 4 columns.
INSTANTIATE_TEST_SUITE_P(Tags, TableOperationTest,
                         ::testing::Values(TableCase{"row_above", 1, 1, 1, 1, 1, 4, 4},
                                           TableCase{"row_below", 2, 0, 0, 1, 0, 4, 4},
                                           TableCase{"column_left", 3, 0, 0, 0, 0, 3, 5},
                                           TableCase{"column_right", 4, 0, 2, 0, 3, 3, 5},
                                           TableCase{"delete_one_row", 5, 1, 0, 1, 0, 2, 4},
                                           TableCase{"delete_two_rows", 5, 0, 1, 1, 2, 1, 4},
                                           TableCase{"delete_all_rows", 5, 0, 0, 2, 1, 0, 0},
                                           TableCase{"delete_one_column", 6, 2, 1, 2, 1, 3, 3},
                                           TableCase{"delete_all_columns", 6, 1, 0, 1, 3, 0, 0},
                                           TableCase{"merge_two_rows_whole", 7, 0, 0, 1, 3, 2, 4}),
                         [](const auto &info) { return std::string(info.param.title); });

TEST_F(TableTest, MergedCellsSpanTheSelection)
{
    QTextTable *table = insertTable(3, 4);
    // Cells (0, 1) to (1, 2) form a 2 by 2 block, so after merging its top-left cell must span two
    // rows and two columns.
    selectCells(table, 0, 1, 1, 2);
    editor->mCellsOperationClick(TableOperations::MergeCells);
    const QTextTableCell merged = onlyTable()->cellAt(0, 1);
    EXPECT_EQ(merged.rowSpan(), 2);
    EXPECT_EQ(merged.columnSpan(), 2);
}

TEST_F(TableTest, OperationsOutsideATableDoNothing)
{
    openNew();
    type("abc");
    // The caret sits in plain text, so the command must leave no table and record no undo entry
    // with the label checked below.
    editor->mCellsOperationClick(TableOperations::InsertRowAbove);
    EXPECT_EQ(onlyTable(), nullptr);
    EXPECT_FALSE(child<QAction>("mu_undo")->text().endsWith("修改"));
}

struct MenuCase
{
    const char *title;
    // Whether the caret goes into the table; otherwise it is moved to the document's end, after
    // the table.
    bool inTable;
    // Selects cells (0, 0) to (1, 0) instead of leaving the caret alone in (0, 0).
    bool severalCells;
    // Expected enabled state of the six row and column items.
    bool cellItems;
    // Expected enabled state of the merge item, which the cases turn on only when several cells
    // are selected.
    bool merge;
};

class TableMenuTest : public TableTest, public ::testing::WithParamInterface<MenuCase>
{
};

TEST_P(TableMenuTest, EnablesTheItemsForTheCaret)
{
    const MenuCase &c = GetParam();
    QTextTable *table = insertTable(2, 2);
    if (c.inTable)
        selectCells(table, 0, 0, c.severalCells ? 1 : 0, 0);
    else
        editor->editArea()->moveCursor(QTextCursor::End);
    // Emitting aboutToShow runs the update the menu gets before it opens, without showing it.
    emit child<QMenu>("mu_table")->aboutToShow();

    for (const char *item : {"mu_colleft", "mu_colright", "mu_rowabove", "mu_rowbelow", "mu_delrows", "mu_delcols"})
        EXPECT_EQ(child<QAction>(item)->isEnabled(), c.cellItems) << item;
    EXPECT_EQ(child<QAction>("mu_merge")->isEnabled(), c.merge);
    // Inserting a table and splitting stay enabled in every case, even with the caret outside the
    // table.
    EXPECT_TRUE(child<QAction>("mu_inserttable")->isEnabled());
    EXPECT_TRUE(child<QAction>("mu_split")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Carets, TableMenuTest,
                         ::testing::Values(MenuCase{"outside", false, false, false, false},
                                           MenuCase{"one_cell", true, false, true, false},
                                           MenuCase{"two_cells", true, true, true, true}),
                         [](const auto &info) { return std::string(info.param.title); });

struct SplitCase
{
    const char *title;
    // True splits the caret's cell into columns, false into rows.
    bool columns;
    // Number of pieces entered in that direction's spin box.
    int count;
    int rows;
    int tableColumns;
    // Cells met walking row 0, a spanned cell counted once.
    int cellsInRowZero;
};

class SplitTest : public TableTest, public ::testing::WithParamInterface<SplitCase>
{
};

TEST_P(SplitTest, SplitsTheCaretsCellAndWidensTheOthers)
{
    const SplitCase &c = GetParam();
    QTextTable *table = insertTable(2, 2);
    selectCells(table, 0, 0, 0, 0);
    TfrmGridSplit &dialog = TfrmGridSplit::instance();
    // Chooses the split direction and sets only that direction's count; the other spin box keeps
    // whatever it held.
    answerDialog<TfrmGridSplit>(dialog, [&c](TfrmGridSplit &d) {
        d.findChild<QRadioButton *>(c.columns ? "RRbtCol" : "RRbtRow")->setChecked(true);
        d.findChild<QSpinBox *>(c.columns ? "RzEdtCol" : "RzEdtRow")->setValue(c.count);
    });
    editor->mCellsOperationClick(TableOperations::SplitCells);

    QTextTable *after = onlyTable();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->rows(), c.rows);
    EXPECT_EQ(after->columns(), c.tableColumns);
    int cells = 0;
    // Stepping by each cell's column span counts a merged cell once: after splitting (0, 0) into
    // three, row 0 holds columns 0, 1 and 2 plus the old (0, 1) at column 3, giving 4.
    for (int column = 0; column < after->columns(); column += after->cellAt(0, column).columnSpan())
        ++cells;
    EXPECT_EQ(cells, c.cellsInRowZero);
    // The cell beside the split one in the other line keeps one cell over the new lines.
    if (c.columns)
        EXPECT_EQ(after->cellAt(1, 0).columnSpan(), c.count);
    else
        EXPECT_EQ(after->cellAt(0, 1).rowSpan(), c.count);
}

// Splitting the top-left cell of a 2 by 2 table into 3 columns gives 4 columns with the cell below
// spanning 3; into 2 rows gives 3 rows with the cell to its right spanning 2.
INSTANTIATE_TEST_SUITE_P(Choices, SplitTest,
                         ::testing::Values(SplitCase{"three_columns", true, 3, 2, 4, 4},
                                           SplitCase{"two_rows", false, 2, 3, 2, 2}),
                         [](const auto &info) { return std::string(info.param.title); });

TEST_F(TableTest, SplitCancelledChangesNothing)
{
    QTextTable *table = insertTable(2, 2);
    selectCells(table, 0, 0, 0, 0);
    // No field is touched and Cancel is clicked, so the 2 by 2 table must stay as it was.
    answerDialog<TfrmGridSplit>(
        TfrmGridSplit::instance(), [](TfrmGridSplit &) {}, false);
    editor->mCellsOperationClick(TableOperations::SplitCells);
    EXPECT_EQ(onlyTable()->columns(), 2);
    EXPECT_EQ(onlyTable()->rows(), 2);
}

TEST_F(TableTest, SplitDialogAlwaysOpensAtColumnSplitTwoAndTwo)
{
    TfrmGridSplit &dialog = TfrmGridSplit::instance();
    // Leaves the dialog in row mode with other counts, which disables the column spin box, so the
    // checks after prepare() show every part being reset.
    dialog.findChild<QRadioButton *>("RRbtRow")->setChecked(true);
    dialog.findChild<QSpinBox *>("RzEdtRow")->setValue(5);
    dialog.findChild<QSpinBox *>("RzEdtCol")->setValue(6);
    EXPECT_FALSE(dialog.findChild<QSpinBox *>("RzEdtCol")->isEnabled());
    // prepare() returns the dialog to a column split of 2 by 2 and swaps which spin box is
    // enabled.
    dialog.prepare();
    EXPECT_TRUE(dialog.splitColumns());
    EXPECT_EQ(dialog.columns(), 2);
    EXPECT_EQ(dialog.rows(), 2);
    EXPECT_TRUE(dialog.findChild<QSpinBox *>("RzEdtCol")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QSpinBox *>("RzEdtRow")->isEnabled());
}

struct CellWidthCase
{
    int programWidth;
    int columns;
    int lineWidth;
    int width;
};

class CellWidthTest : public ::testing::TestWithParam<CellWidthCase>
{
};

TEST_P(CellWidthTest, SharesTheProgramWidth)
{
    const CellWidthCase &c = GetParam();
    EXPECT_EQ(GridTableFormat::cellWidth(c.programWidth, c.columns, c.lineWidth), c.width);
}

// All four expected widths fit (programWidth − columns × lineWidth) / columns − 5 in integer
// division: for 96, 7 and 2, (96 − 14) / 7 = 11, less 5 gives 6; for 160, 1 and 1, 159 − 5 = 154.
INSTANTIATE_TEST_SUITE_P(Examples, CellWidthTest,
                         ::testing::Values(CellWidthCase{160, 5, 1, 26}, CellWidthCase{160, 1, 1, 154},
                                           CellWidthCase{160, 3, 10, 38}, CellWidthCase{96, 7, 2, 6}));

TEST_F(TableTest, InsertDialogDrawsTheChosenGridAndRemembersIt)
{
    // A 160 by 112 program fixes the width the column constraint below is derived from.
    openNew(160, 112);
    TfrmInsertGrid &dialog = TfrmInsertGrid::instance();
    answerDialog<TfrmInsertGrid>(dialog, [](TfrmInsertGrid &d) {
        d.findChild<QSpinBox *>("RzEdtCol")->setValue(3);
        d.findChild<QSpinBox *>("RzEdtRow")->setValue(4);
        QComboBox *colours = d.findChild<QComboBox *>("RzColor");
        // The colour is chosen by its item data rather than by its position in the list.
        colours->setCurrentIndex(colours->findData(QColor(255, 255, 0)));
        d.findChild<QSpinBox *>("RzEdtWidth")->setValue(2);
    });
    trigger("mu_inserttable");

    QTextTable *table = onlyTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 4);
    EXPECT_EQ(table->columns(), 3);
    const QTextTableFormat format = table->format();
    EXPECT_EQ(format.borderBrush().color(), QColor(255, 255, 0));
    EXPECT_EQ(format.border(), 2);
    EXPECT_EQ(format.cellPadding(), 0);
    EXPECT_EQ(format.cellSpacing(), 0);
    // The first column's width follows the same rule as cellWidth: (160 − 3 × 2) / 3 = 51, less 5
    // gives 46.
    EXPECT_EQ(format.columnWidthConstraints().value(0).rawValue(), (160 - 3 * 2) / 3 - 5);
    EXPECT_EQ(format.property(QTextFormat::UserProperty).toString(), "11111111");
    EXPECT_EQ(child<QAction>("mu_undo")->text(), "撤消 插入");

    // After the dialog closes its fields still hold the values just used, so the next insert
    // starts from them.
    EXPECT_EQ(dialog.findChild<QSpinBox *>("RzEdtCol")->value(), 3);
    EXPECT_EQ(dialog.findChild<QSpinBox *>("RzEdtRow")->value(), 4);
    EXPECT_EQ(dialog.findChild<QComboBox *>("RzColor")->currentData().value<QColor>(), QColor(255, 255, 0));
    EXPECT_EQ(dialog.findChild<QSpinBox *>("RzEdtWidth")->value(), 2);
}

TEST_F(TableTest, InsertDialogCancelledInsertsNothing)
{
    openNew();
    // Cancel without touching any field must insert nothing.
    answerDialog<TfrmInsertGrid>(
        TfrmInsertGrid::instance(), [](TfrmInsertGrid &) {}, false);
    trigger("mu_inserttable");
    EXPECT_EQ(onlyTable(), nullptr);
}

} // namespace

namespace {

// A table drawn through the insert dialog, as wide as the program allows.
class PageTableTest : public TableTest
{
protected:
    QTextTable *drawGrid(int rows, int columns, int lineWidth)
    {
        // Each call opens a fresh 160 by 112 document, so a loop over drawGrid never meets an
        // earlier table; lines are drawn in pure green, the colour the pixel scans look for.
        openNew(160, 112);
        answerDialog<TfrmInsertGrid>(TfrmInsertGrid::instance(), [=](TfrmInsertGrid &d) {
            d.findChild<QSpinBox *>("RzEdtCol")->setValue(columns);
            d.findChild<QSpinBox *>("RzEdtRow")->setValue(rows);
            QComboBox *colours = d.findChild<QComboBox *>("RzColor");
            colours->setCurrentIndex(colours->findData(QColor(0, 255, 0)));
            d.findChild<QSpinBox *>("RzEdtWidth")->setValue(lineWidth);
        });
        trigger("mu_inserttable");
        return onlyTable();
    }

    // Where each cell's text starts and ends on the page.
    QList<QRectF> cellRects(QTextTable *table) const
    {
        QList<QRectF> rects;
        QTextDocument *document = editor->editArea()->document();
        for (int row = 0; row < table->rows(); ++row)
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                // A spanned cell is returned at every position it covers; taking it only at its
                // own top-left keeps one rectangle per cell. The rectangle is that of the cell's
                // first text block, not of its borders.
                if (cell.row() == row && cell.column() == column)
                    rects << document->documentLayout()->blockBoundingRect(document->findBlock(cell.firstPosition()));
            }
        return rects;
    }

    QImage page() const { return PageImageRenderer::renderPage(*editor->editArea()->document()); }
};

// Splits one cell into columns through the split dialog.
void splitIntoColumns(TableTest &t, QTextTable *table, int row, int column, int columns)
{
    t.editor->editArea()->setTextCursor(table->cellAt(row, column).firstCursorPosition());
    // Only the column count is set and no radio button is touched, so this counts on the dialog
    // being in column mode when shown, the state prepare() leaves as checked above.
    answerDialog<TfrmGridSplit>(TfrmGridSplit::instance(), [columns](TfrmGridSplit &d) {
        d.findChild<QSpinBox *>("RzEdtCol")->setValue(columns);
    });
    t.editor->mCellsOperationClick(TableOperations::SplitCells);
}

struct PageTableCase
{
    const char *title;
    // Columns of the 2-row grid before the edit.
    int columns;
    std::function<void(TableTest &, QTextTable *)> edit;
    // Columns expected after the edit; the page must then show one more vertical line than this.
    int columnsAfter;
};

class TableStaysOnPageTest : public PageTableTest, public ::testing::WithParamInterface<PageTableCase>
{
};

TEST_P(TableStaysOnPageTest, AndEveryCellIsOnTheStoredPage)
{
    const PageTableCase &c = GetParam();
    QTextTable *table = drawGrid(2, c.columns, 1);
    ASSERT_NE(table, nullptr);
    // A table of n columns has n + 1 vertical lines, so 5 columns give 6.
    const int linesBefore = TableWidths::of(*table).size() + 1;
    c.edit(*this, table);
    // The table is looked up again after the edit rather than reused from before it.
    table = onlyTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columns(), c.columnsAfter);
    // The edit must add columns, so that more lines than before have to fit on the page.
    ASSERT_GT(table->columns() + 1, linesBefore);

    // Across the edited row the stored page shows every cell's lines, one more than the cells, the
    // last one included: no cell lies past the page's edge.
    const QImage drawn = page();
    int lines = 0;
    int rightmost = 0;
    // Each pixel row counts the green runs that start in it; a row along a horizontal border is
    // one long run and counts 1, so the maximum over all rows is the number of vertical lines
    // crossed.
    for (int y = 0; y < 112; ++y) {
        int crossed = 0;
        for (int x = 0; x < 160; ++x) {
            const bool line = drawn.pixel(x, y) == qRgb(0, 255, 0);
            // A run starts where a green pixel has a non-green pixel, or the image edge, to its
            // left.
            crossed += line && (x == 0 || drawn.pixel(x - 1, y) != qRgb(0, 255, 0));
            if (line)
                rightmost = std::max(rightmost, x);
        }
        lines = std::max(lines, crossed);
    }
    // The rightmost green pixel must lie left of x = 158, so the last column's right line is drawn
    // within the page.
    EXPECT_LT(rightmost, 160 - 2) << "inside the page's right margin";
    EXPECT_EQ(lines, c.columnsAfter + 1);
}

// The last of 5 cells split into 3 gives 7 columns; the single column split into 6 gives 6; a
// column right of the last gives 6; three columns left of column 2 give 8.
INSTANTIATE_TEST_SUITE_P(
    Edits, TableStaysOnPageTest,
    ::testing::Values(PageTableCase{"split_last_cell_into_three", 5,
                                    [](TableTest &t, QTextTable *table) { splitIntoColumns(t, table, 0, 4, 3); }, 7},
                      PageTableCase{"split_single_column_into_six", 1,
                                    [](TableTest &t, QTextTable *table) { splitIntoColumns(t, table, 1, 0, 6); }, 6},
                      PageTableCase{"insert_right_of_last", 5,
                                    [](TableTest &t, QTextTable *table) {
                                        t.editor->editArea()->setTextCursor(table->cellAt(0, 4).firstCursorPosition());
                                        t.editor->mCellsOperationClick(TableOperations::InsertColumnRight);
                                    },
                                    6},
                      PageTableCase{"insert_three_left_of_middle", 5,
                                    [](TableTest &t, QTextTable *table) {
                                        // The caret is put back in cell (1, 2) before each insert,
                                        // so all three new columns go in at the same place.
                                        for (int i = 0; i < 3; ++i) {
                                            t.editor->editArea()->setTextCursor(
                                                table->cellAt(1, 2).firstCursorPosition());
                                            t.editor->mCellsOperationClick(TableOperations::InsertColumnLeft);
                                        }
                                    },
                                    8}),
    [](const auto &info) { return std::string(info.param.title); });

TEST_F(PageTableTest, SplitPiecesShareTheCellsWidthAndANewColumnTakesItsFromItsNeighbours)
{
    QTextTable *table = drawGrid(1, 5, 1);
    // Five columns with line width 1 on a 160-wide program start at 26 each, as cellWidth(160, 5,
    // 1) gives, 130 in total.
    ASSERT_EQ(TableWidths::of(*table), QList<int>(5, 26));
    splitIntoColumns(*this, table, 0, 1, 3);
    // Column 1's 26 becomes 9, 9 and 8, the first pieces taking the remainder of 26 / 3, and the
    // total stays 130.
    EXPECT_EQ(TableWidths::of(*onlyTable()), (QList<int>{26, 9, 9, 8, 26, 26, 26}));

    editor->editArea()->setTextCursor(onlyTable()->cellAt(0, 5).firstCursorPosition());
    editor->mCellsOperationClick(TableOperations::InsertColumnRight);
    // Column 5 and its right neighbour each give 8 to the new column, 26 becoming 18 with 16 for
    // the new one, so the total stays 130.
    EXPECT_EQ(TableWidths::of(*onlyTable()), (QList<int>{26, 9, 9, 8, 26, 18, 16, 18}));
}

// Scans the page across the first row of cells and measures each run of line colour.
TEST_F(PageTableTest, InnerLinesTakeTheChosenWidthLikeTheOuterOnes)
{
    for (int lineWidth : {1, 3}) {
        QTextTable *table = drawGrid(2, 3, lineWidth);
        ASSERT_NE(table, nullptr);
        const QImage drawn = page();
        const QRectF cell = cellRects(table).first();
        // The scan row runs through the middle of the first cell's text, so it crosses only
        // vertical lines.
        const int y = int(cell.center().y());
        QList<int> runs;
        // x runs to 160 inclusive as an extra non-line step that closes a run touching the right
        // edge.
        for (int x = 0, run = 0; x <= 160; ++x) {
            const bool line = x < 160 && drawn.pixel(x, y) == qRgb(0, 255, 0);
            if (line) {
                ++run;
            } else if (run > 0) {
                runs << run;
                run = 0;
            }
        }
        // Three columns have four vertical lines, each expected exactly lineWidth pixels wide, the
        // inner ones as well as the outer two.
        EXPECT_EQ(runs, QList<int>(4, lineWidth)) << "width " << lineWidth;
    }
}

} // namespace
