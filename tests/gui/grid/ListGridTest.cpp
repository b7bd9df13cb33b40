/*
 * Tests ListGrid and its GridTableModel: row numbering, totals, text lookup and cell colour;
 * selection; view appearance; the context menu; saving and restoring the header layout and
 * template through the layout file; refusing unusable layout files; and automatic column widths
 * and scrolling. Most tests build a grid from kColumns and fill it with the helper below.
 */
#include "gui/grid/GridLayoutFile.h"
#include "gui/grid/ListGrid.h"

#include "CellWidths.h"
#include "ScriptedDialogService.h"
#include "TempProgramFolder.h"

#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Each entry gives field, header, width and total kind: Count counts the rows, and Sum adds the
// column's numbers (3 rows of 160 give 480).
const QList<GridColumn> kColumns = {
    {QStringLiteral("PI_ID"), QStringLiteral("编号"), 50, GridTotal::Count},
    {QStringLiteral("PI_Matter"), QStringLiteral("名称"), 150},
    {QStringLiteral("PI_Width"), QStringLiteral("宽"), 60, GridTotal::Sum},
    {QStringLiteral("EndDate"), QStringLiteral("结束日期"), 90},
};

// Replaces all rows: row r gets id r+1, a numbered name, 160 in the width column and a fixed date.
void fill(ListGrid &grid, int rows)
{
    QList<QStringList> texts;
    for (int r = 0; r < rows; ++r)
        texts << QStringList{QString::number(r + 1), QStringLiteral("节目%1").arg(r + 1), QStringLiteral("160"),
                             QStringLiteral("2026-01-01")};
    grid.model().setRows(texts);
}

TEST(ListGrid, RowsAreNumberedFromOneAndTotalsFollowTheRows)
{
    ListGrid grid(QStringLiteral("grd_test"));
    grid.setColumns(kColumns);
    fill(grid, 3);
    const GridTableModel &model = grid.model();
    EXPECT_EQ(model.headerData(0, Qt::Vertical, Qt::DisplayRole).toInt(), 1);
    EXPECT_EQ(model.headerData(2, Qt::Vertical, Qt::DisplayRole).toInt(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("名称"));
    // The footer shows each column's total and stays empty for columns that have none.
    EXPECT_EQ(model.footerText(0), QStringLiteral("3"));
    EXPECT_EQ(model.footerText(1), QString());
    EXPECT_EQ(model.footerText(2), QStringLiteral("480"));

    // After removing the first row the count drops to 2 and the vertical header renumbers from 1,
    // so the old third row now shows 2.
    grid.model().removeRowAt(0);
    EXPECT_EQ(model.footerText(0), QStringLiteral("2"));
    EXPECT_EQ(model.headerData(1, Qt::Vertical, Qt::DisplayRole).toInt(), 2);
}

TEST(ListGrid, CellTextsAreFoundByFieldAndEditsOutsideTheGridAreIgnored)
{
    ListGrid grid(QStringLiteral("grd_test"));
    grid.setColumns(kColumns);
    fill(grid, 2);
    // Field lookup ignores case, so "pi_matter" finds PI_Matter; an unknown field, like a row past
    // the end, gives an empty text.
    EXPECT_EQ(grid.model().text(1, QStringLiteral("pi_matter")), QStringLiteral("节目2"));
    EXPECT_EQ(grid.model().text(1, QStringLiteral("NoSuchField")), QString());
    EXPECT_EQ(grid.model().text(5, 0), QString());
    grid.model().setText(0, 2, QStringLiteral("64"));
    // Writes to a row or column outside the grid are dropped and add no rows.
    grid.model().setText(9, 2, QStringLiteral("1"));
    grid.model().setText(0, 9, QStringLiteral("1"));
    EXPECT_EQ(grid.model().text(0, 2), QStringLiteral("64"));
    EXPECT_EQ(grid.model().rowCount(), 2);
}

TEST(ListGrid, CurrentRowFollowsSelectionAndIsEmptyWithoutRows)
{
    ListGrid grid(QStringLiteral("grd_test"));
    grid.setColumns(kColumns);
    // With no rows there is no current row, and a current text is empty.
    EXPECT_EQ(grid.currentRow(), -1);
    EXPECT_EQ(grid.currentText(QStringLiteral("PI_ID")), QString());
    fill(grid, 4);
    grid.setCurrentRow(2);
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(grid.currentText(QStringLiteral("PI_ID")), QStringLiteral("3"));
    EXPECT_EQ(grid.selectedRows(), QList<int>{2});
    // A row past the end is not clamped; it leaves no current row.
    grid.setCurrentRow(7);
    EXPECT_EQ(grid.currentRow(), -1);
    fill(grid, 0);
    EXPECT_EQ(grid.currentRow(), -1);
}

TEST(ListGrid, MultiSelectionKeepsTheOrderOfSelecting)
{
    ListGrid grid(QStringLiteral("grd_test"));
    grid.setColumns(kColumns);
    // With multi-selection on, rows are reported in the order they were selected, not sorted.
    grid.setMultiSelection(true);
    fill(grid, 5);
    QItemSelectionModel *selection = grid.view()->selectionModel();
    for (int row : {3, 0, 4})
        selection->select(grid.model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(grid.selectedRows(), (QList<int>{3, 0, 4}));
    // Deselecting a row drops it and keeps the others in their order.
    selection->select(grid.model().index(0, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    EXPECT_EQ(grid.selectedRows(), (QList<int>{3, 4}));
}

TEST(ListGrid, CellBrushColoursOnlyTheCellsItNames)
{
    ListGrid grid(QStringLiteral("grd_test"));
    grid.setColumns(kColumns);
    fill(grid, 2);
    // The callback is asked for every cell; an empty brush means the cell has no background value
    // at all.
    grid.model().setCellBrush([](const GridTableModel &, int row, int column) {
        return row == 1 && column == 3 ? QBrush(Qt::red) : QBrush();
    });
    EXPECT_EQ(grid.model().data(grid.model().index(1, 3), Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(grid.model().data(grid.model().index(0, 3), Qt::BackgroundRole).isValid());
}

TEST(ListGrid, SelectionStaysVisibleWithoutFocusAndAlternateRowsAreCream)
{
    ListGrid grid(QStringLiteral("grd_test"));
    const QPalette palette = grid.view()->palette();
    // The inactive highlight matches the active one, so the selection stays visible after focus
    // moves away.
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight),
              palette.color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(palette.color(QPalette::AlternateBase), QColor(255, 251, 240));
    EXPECT_TRUE(grid.view()->alternatingRowColors());
    EXPECT_EQ(grid.view()->selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST(ListGrid, WindowMenuFollowsTheGridsOwnItems)
{
    ListGrid grid(QStringLiteral("grd_test"));
    QMenu windowMenu;
    QAction *moveUp = windowMenu.addAction(QStringLiteral("上移该节目顺序"));
    // The window's actions are appended after the grid's own two items and a separator.
    grid.extendContextMenu(&windowMenu);
    const QList<QAction *> actions = grid.contextMenu()->actions();
    ASSERT_GE(actions.size(), 4);
    EXPECT_EQ(actions[0]->objectName(), QStringLiteral("grid_savelayout"));
    EXPECT_EQ(actions[1]->objectName(), QStringLiteral("grid_export"));
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions.last(), moveUp);
}

TEST(ListGrid, LayoutSavedFromTheMenuIsRestoredByTheNextGrid)
{
    TempProgramFolder folder;
    ScriptedDialogService::Installed dialogs;
    {
        // Scoped so that the first grid is destroyed before the next one reads the file.
        ListGrid grid(QStringLiteral("grd_proglist_all"));
        grid.setColumns(kColumns);
        grid.statement().setTemplate(QStringLiteral("SELECT $Columns FROM Tab_ProgramInfo$Wherestr$Orderby"));
        QHeaderView *header = grid.view()->horizontalHeader();
        // A resize, a move and a hide, one of each, are what the next grid must bring back.
        header->resizeSection(1, 213);
        header->moveSection(3, 0);
        header->hideSection(2);
        int saved = 0;
        QObject::connect(&grid, &ListGrid::layoutSaved, [&saved] { ++saved; });
        grid.menuAction(QStringLiteral("grid_savelayout"))->trigger();
        EXPECT_EQ(saved, 1);
        // A successful save is announced by the signal alone, with no dialog.
        EXPECT_TRUE(dialogs->asked().isEmpty());
    }
    // By default the file takes the grid's name plus "_sel.txt" in the program folder.
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("grd_proglist_all_sel.txt"))));

    ListGrid next(QStringLiteral("grd_proglist_all"));
    next.setColumns(kColumns);
    ASSERT_EQ(next.loadLayout(), QString());
    const QHeaderView *header = next.view()->horizontalHeader();
    EXPECT_EQ(header->sectionSize(1), 213);
    EXPECT_EQ(header->logicalIndex(0), 3);
    EXPECT_TRUE(header->isSectionHidden(2));
    // The statement template is stored with the header state and is restored too.
    EXPECT_EQ(next.statement().templateText(), QStringLiteral("SELECT $Columns FROM Tab_ProgramInfo$Wherestr$Orderby"));
}

TEST(ListGrid, LayoutFileNameCanDifferFromTheGridName)
{
    TempProgramFolder folder;
    ListGrid grid(QStringLiteral("grd_proglist_crash"));
    // The given name replaces the default one and is used as it stands.
    grid.setLayoutFileName(QStringLiteral("grd_proglist_crash.txt"));
    grid.setColumns(kColumns);
    ASSERT_EQ(grid.saveLayout(), QString());
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("grd_proglist_crash.txt"))));
}

TEST(ListGrid, UnusableLayoutFileIsReportedAndKeepsTheBuiltInLayout)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &path)> prepare;
    };
    const auto writeBytes = [](const QByteArray &bytes) {
        return [bytes](const QString &path) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
    };
    // Saves a layout from a grid with fewer columns, so only the column count disagrees.
    const auto savedWithColumns = [](int columns) {
        return [columns](const QString &) {
            ListGrid other(QStringLiteral("grd_test"));
            other.setColumns(kColumns.mid(0, columns));
            ASSERT_EQ(other.saveLayout(), QString());
        };
    };
    // A saved state with a moved section, one of its 32-bit words overwritten: the word at byte 21
    // counts the visual order, the one at byte 25 is its first index; counted from the end (after
    // 13 bytes of trailer), the word at -21 is the number of columns the last section stands for
    // and the one at -17 its resize mode.
    const auto savedWithStateWord = [](int offset, quint32 value) {
        // Overwrites one big-endian 32-bit word of a valid saved state, counting a negative offset
        // back from the end (offset -21 writes at size - 21).
        return [offset, value](const QString &path) {
            ListGrid other(QStringLiteral("grd_test"));
            other.setColumns(kColumns);
            other.view()->horizontalHeader()->moveSection(3, 0);
            // The column count is correct, so the damaged word alone must cause the refusal.
            GridLayout layout{int(kColumns.size()), other.view()->horizontalHeader()->saveState(), QString()};
            qToBigEndian(value, layout.headerState.data() + (offset < 0 ? layout.headerState.size() + offset : offset));
            ASSERT_EQ(GridLayoutFile::write(path, layout), QString());
        };
    };
    const Case cases[] = {
        {"missing", [](const QString &) {}},
        {"empty", writeBytes(QByteArray())},
        {"foreign", writeBytes(QByteArray("select * from Tab_ProgramInfo"))},
        {"other column count", savedWithColumns(2)},
        // Found by fuzzing: the header asked for gigabytes for an index in the billions.
        {"visual index far beyond the columns", savedWithStateWord(25, 1364485496)},
        {"visual order longer than the columns", savedWithStateWord(21, 0x7FFFFFFF)},
        // Found by fuzzing: taken, but the header then saved a state it refused to take again.
        {"a section standing for no column", savedWithStateWord(-21, 0)},
        {"an unknown resize mode", savedWithStateWord(-17, 0xFFFFFD00)},
    };
    for (const Case &c : cases) {
        TempProgramFolder folder;
        ListGrid grid(QStringLiteral("grd_test"));
        grid.setColumns(kColumns);
        // Each case prepares the file at the very path the grid will load from.
        c.prepare(grid.layoutFilePath());
        EXPECT_NE(grid.loadLayout(), QString()) << c.name;
        // A refused layout leaves the built-in width of 150 and the unmoved order.
        EXPECT_EQ(grid.view()->horizontalHeader()->sectionSize(1), 150) << c.name;
        EXPECT_EQ(grid.view()->horizontalHeader()->logicalIndex(0), 0) << c.name;
    }
}

TEST(ListGrid, FailedLayoutSaveIsReportedAndNotAnnounced)
{
    TempProgramFolder folder;
    ScriptedDialogService::Installed dialogs;
    ListGrid grid(QStringLiteral("grd_test"));
    // The subfolder does not exist, so the save fails.
    grid.setLayoutFileName(QStringLiteral("no-such-folder/grd_test_sel.txt"));
    int saved = 0;
    QObject::connect(&grid, &ListGrid::layoutSaved, [&saved] { ++saved; });
    grid.menuAction(QStringLiteral("grid_savelayout"))->trigger();
    // A failed save does not emit layoutSaved; it shows an error dialog instead.
    EXPECT_EQ(saved, 0);
    ASSERT_EQ(dialogs->asked().size(), 1);
    EXPECT_EQ(dialogs->asked()[0].caption, QStringLiteral("错误!"));
}

// Asks the shared width helper how wide the cells of one column need to be.
int neededWidth(const ListGrid &grid, int column)
{
    return neededColumnWidth(*grid.view(), column);
}

TEST(ListGridWidths, DateTimeAndNumberColumnsTakeTheWidthOfTheirContentOnTheFirstFilling)
{
    // Number, DateTime and Date columns are widened to their content on the first filling, while
    // the plain text column keeps its given width.
    const QList<GridColumn> columns = {
        {QStringLiteral("PI_ID"), QStringLiteral("编号"), 20, GridTotal::None, GridContent::Number},
        {QStringLiteral("PI_Matter"), QStringLiteral("名称"), 40},
        {QStringLiteral("PI_DateTime"), QStringLiteral("时间"), 30, GridTotal::None, GridContent::DateTime},
        {QStringLiteral("EndDate"), QStringLiteral("结束日期"), 20, GridTotal::None, GridContent::Date},
    };
    const QString dateTime = QStringLiteral("2026-12-13 23:27:59");
    ListGrid grid(QStringLiteral("grd_test"));
    grid.setColumns(columns);
    grid.resize(600, 300);
    grid.show();
    // The width of a full date-time string in the view's own font is the smallest width the time
    // column may have.
    const int fullDateTime = grid.view()->fontMetrics().horizontalAdvance(dateTime);
    EXPECT_GE(grid.view()->columnWidth(2), fullDateTime) << "wide enough before any row";

    grid.model().setRows({{QStringLiteral("123456789"), QStringLiteral("很长很长很长很长的节目名称"), dateTime,
                           QStringLiteral("2026-12-13")}});
    EXPECT_GE(grid.view()->columnWidth(0), neededWidth(grid, 0));
    EXPECT_EQ(grid.view()->columnWidth(1), 40) << "text columns keep their width";
    EXPECT_GE(grid.view()->columnWidth(2), neededWidth(grid, 2));
    EXPECT_GE(grid.view()->columnWidth(2), fullDateTime);
    EXPECT_GE(grid.view()->columnWidth(3), neededWidth(grid, 3));
    // The date column is sized for a date alone, so it stays narrower than a full date-time.
    EXPECT_LT(grid.view()->columnWidth(3), fullDateTime) << "a date needs no room for a time";

    // Sized once: what the operator sets afterwards stays through later fillings.
    grid.view()->setColumnWidth(0, 70);
    // The longer number does not widen the column again after the operator's change.
    grid.model().setRows({{QStringLiteral("1234567890123"), QString(), dateTime, QString()}});
    EXPECT_EQ(grid.view()->columnWidth(0), 70);
}

TEST(ListGridWidths, ASavedLayoutKeepsItsWidths)
{
    TempProgramFolder folder;
    ScriptedDialogService::Installed dialogs;
    const QList<GridColumn> columns = {
        {QStringLiteral("PI_ID"), QStringLiteral("编号"), 20, GridTotal::None, GridContent::Number},
        {QStringLiteral("PI_DateTime"), QStringLiteral("时间"), 30, GridTotal::None, GridContent::DateTime},
    };
    {
        ListGrid saved(QStringLiteral("grd_test"));
        saved.setColumns(columns);
        saved.view()->setColumnWidth(0, 33);
        saved.view()->setColumnWidth(1, 44);
        ASSERT_EQ(saved.saveLayout(), QString());
    }
    ListGrid grid(QStringLiteral("grd_test"));
    grid.setColumns(columns);
    // A loaded layout skips content sizing, so the saved widths hold even with wider content.
    ASSERT_EQ(grid.loadLayout(), QString());
    grid.show();
    grid.model().setRows({{QStringLiteral("123456789"), QStringLiteral("2026-12-13 23:27:59")}});
    EXPECT_EQ(grid.view()->columnWidth(0), 33);
    EXPECT_EQ(grid.view()->columnWidth(1), 44);
}

TEST(ListGridWidths, NewestRowsAreScrolledIntoView)
{
    ListGrid grid(QStringLiteral("grd_test"));
    grid.setColumns(kColumns);
    grid.resize(400, 150);
    grid.show();
    // 200 rows cannot fit in a grid 150 pixels high, so before scrolling the view starts at row 0.
    fill(grid, 200);
    ASSERT_EQ(grid.view()->rowAt(0), 0);
    grid.showNewestRows();
    // Sampled 2 pixels above the viewport's bottom, so the point lands inside the last visible
    // row.
    const int bottom = grid.view()->viewport()->height() - 2;
    EXPECT_EQ(grid.view()->rowAt(bottom), 199);
}

} // namespace
