/*
 * Checks the all-programs grid and what hangs off it: which programs are listed and in what order,
 * how end dates are coloured, what a cell click does for each lower page, how a program's online
 * displays are checked in the tree, and that a saved column layout and the grid menus come back as
 * expected. The shared fixture supplies the database, the fake tree, recorded previews and a
 * settable lower page.
 */
#include "ProgramViewsFixture.h"

#include "data/SqlStatement.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableView>

namespace {

using ProgramList = ProgramViewsFixture;

TEST_F(ProgramList, RecycledProgramIsNeverListedAndTheRestComeInPlayOrder)
{
    addProgram(1, 3);
    // Program 2 carries the recycle marker and must not be listed even though its play order of 1
    // is lowest; programs 1 and 3 follow their play orders 3 and 2.
    addProgram(2, 1, QStringLiteral("2030-01-01"), QStringLiteral("回收站"));
    addProgram(3, 2);
    views().ReloadAllProgramsGrid();
    EXPECT_EQ(listedIds(), (QStringList{QStringLiteral("3"), QStringLiteral("1")}));
    EXPECT_EQ(views().allPrograms().grid()->currentRow(), 0);
    EXPECT_EQ(views().allPrograms().grid()->model().text(0, QStringLiteral("PI_Matter")), QStringLiteral("节目3"));
}

TEST_F(ProgramList, EndDateIsGreyWhenOverAndRedWhenEndingWithinThreeDays)
{
    struct Case
    {
        const char *endDate;
        QColor expected; // invalid: drawn normally
    };
    // Rows load in play order, equal to the id here, so row i matches cases[i]; the first two
    // dates expect grey, the next two red and the last two no colour.
    const Case cases[] = {
        {"2026-03-09", QColor(Qt::gray)}, {"2026-03-10", QColor(Qt::gray)}, {"2026-03-11", QColor(Qt::red)},
        {"2026-03-12", QColor(Qt::red)},  {"2026-03-13", QColor()},         {"2027-01-01", QColor()},
    };
    int id = 1;
    for (const Case &c : cases)
        addProgram(id, id, QString::fromLatin1(c.endDate)), ++id;
    views().ReloadAllProgramsGrid();
    const GridTableModel &model = views().allPrograms().grid()->model();
    const int endDate = model.fieldIndex(QStringLiteral("EndDate"));
    for (int row = 0; row < model.rowCount(); ++row) {
        const QVariant background = model.data(model.index(row, endDate), Qt::BackgroundRole);
        const QColor colour = background.isValid() ? background.value<QBrush>().color() : QColor();
        EXPECT_EQ(colour, cases[row].expected) << cases[row].endDate;
        // Only the EndDate column is coloured, so the column before it has no background.
        EXPECT_FALSE(model.data(model.index(row, endDate - 1), Qt::BackgroundRole).isValid());
    }
}

TEST_F(ProgramList, CellClickActsOnTheLowerPageShown)
{
    addDisplay(5, QStringLiteral("南门"));
    addDisplay(6, QStringLiteral("北门"));
    addProgram(1, 1);
    addProgram(2, 2);
    link(1, 5);
    link(2, 6);
    views().ReloadAllProgramsGrid();
    ListGrid &displays = *views().programDisplays().grid();

    // On lower page 2 a click reloads the displays grid for the current program, row 0's program
    // 1, linked to display 5.
    lowerPage = 2;
    views().grd_proglist_allCellClick();
    EXPECT_EQ(views().programDisplays().displayIds(), QStringList{QStringLiteral("5")});
    EXPECT_EQ(displays.model().text(0, QStringLiteral("DI_OffTime")), QStringLiteral("路口5"));

    views().allPrograms().grid()->setCurrentRow(1);
    // On lower page 0 the click neither reloads the displays nor asks for a preview.
    lowerPage = 0;
    views().grd_proglist_allCellClick();
    EXPECT_EQ(views().programDisplays().displayIds(), QStringList{QStringLiteral("5")});
    EXPECT_TRUE(previews.isEmpty());

    // On lower page 1 the click previews the current program, 2, and leaves the displays grid on
    // display 5.
    lowerPage = 1;
    views().grd_proglist_allCellClick();
    EXPECT_EQ(previews, QList<int>{2});
    EXPECT_EQ(views().programDisplays().displayIds(), QStringList{QStringLiteral("5")});
}

TEST_F(ProgramList, CheckOnlineDisplaysOfProgramChecksOnlyOnlineLinkedDisplays)
{
    addDisplay(1, QStringLiteral("南门"), 160, 128, true);
    addDisplay(2, QStringLiteral("北门"), 160, 128, false);
    addDisplay(3, QStringLiteral("东门"), 160, 128, true);
    addDisplay(4, QStringLiteral("西门"), 160, 128, true);
    addProgram(9, 1);
    link(9, 1);
    link(9, 2);
    // Afterwards only display 1 is checked: display 2 is linked but offline, and this earlier
    // check is cleared.
    tree.nodes[3].checked = true; // checked before, not linked
    views().CheckOnlineDisplaysOfProgram(9);
    QList<bool> checked;
    for (const ProgramTree::DisplayNode &node : tree.nodes)
        checked << node.checked;
    EXPECT_EQ(checked, (QList<bool>{true, false, false, false}));
}

TEST_F(ProgramList, LayoutSavedFromTheGridMenuIsRestoredOnTheNextStart)
{
    ListGrid *grid = views().allPrograms().grid();
    grid->view()->horizontalHeader()->resizeSection(1, 247);
    // Section 1 is resized and section 8 moved to visual position 1; both must survive the save
    // and reload.
    grid->view()->horizontalHeader()->moveSection(8, 1);
    grid->menuAction(QStringLiteral("grid_savelayout"))->trigger();
    EXPECT_TRUE(dialogs->asked().isEmpty());
    EXPECT_TRUE(QFile::exists(database.folder().filePath(QStringLiteral("grd_proglist_all_sel.txt"))));

    // Fresh views start from defaults, so the size and order below can only come from the saved
    // file.
    recreateViews();
    const QStringList problems = views().loadLayouts();
    EXPECT_EQ(problems.size(), 1); // grd_program_leds_sel.txt was never saved
    const QHeaderView *header = views().allPrograms().grid()->view()->horizontalHeader();
    EXPECT_EQ(header->sectionSize(1), 247);
    EXPECT_EQ(header->logicalIndex(1), 8);
}

TEST_F(ProgramList, GridMenusCarryTheWindowItemsAfterTheGridsOwn)
{
    const ListGrid *grid = views().allPrograms().grid();
    // The menu must hold the grid's own items and the window's items together.
    for (const char *name :
         {"grid_savelayout", "grid_export", "popmu_all_moveup", "popmu_all_movedown", "popmu_all_xls"})
        EXPECT_NE(grid->menuAction(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(grid->menuAction(QStringLiteral("popmu_all_xls"))->text(), QStringLiteral("导出excel"));
}

} // namespace
