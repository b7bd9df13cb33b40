// A console on a PostgreSQL database follows what other desks change: marqueelinkctl in another
// process, or another connection, writes; this console's tree and grids show it in place.
#include "app/ConsoleAssembly.h"
#include "app/DeskChangeReloads.h"
#include "app/TfrmMain.h"
#include "common/Settings.h"
#include "data/ChangeListener.h"
#include "data/Database.h"
#include "data/SqlStatement.h"
#include "displays/ui/DisplayTree.h"
#include "gui/grid/ListGrid.h"
#include "programs/views/ProgramViews.h"

#include "ConsoleRegister.h"
#include "CtlProcess.h"
#include "FreshPostgresDatabase.h"
#include "ScriptedDialogService.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTextStream>
#include <gtest/gtest.h>

#include <memory>

namespace {

// 45 displays in 3 groups and 40 programs are more rows than a 900 by 500 window shows, so the
// tree and the program grid both scroll, as the tests check.
constexpr int kGroups = 3;
constexpr int kDisplaysPerGroup = 15;
constexpr int kPrograms = 40;

QString number(int displayId)
{
    // The id is zero-padded to six digits: 30 gives BX-GP000030. Tests find tree nodes by this
    // number.
    return QStringLiteral("BX-GP%1").arg(displayId, 6, 10, QLatin1Char('0'));
}

// A register with more rows than the tree and the program grid show at once.
void fillTallRegister(const QSqlDatabase &db)
{
    for (int group = 1; group <= kGroups; ++group) {
        SqlStatement::execute(db, "insert into Tab_GroupInfo (GI_ID,GI_Name,GI_PID) values (?,?,0)",
                              {group, QStringLiteral("第%1区").arg(group)});
        for (int i = 1; i <= kDisplaysPerGroup; ++i) {
            // Ids run on across groups: group 2, i 1 gives 16. The displays are 1 to 45, and ids
            // 15, 30 and 45 are the last of each group.
            const int id = (group - 1) * kDisplaysPerGroup + i;
            SqlStatement::execute(
                db,
                "insert into Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IP,DI_Width,DI_Height) values (?,?,?,?,160,128)",
                {id, group, QStringLiteral("屏%1").arg(id), number(id)});
        }
    }
    // Programs 1 to 40, each named after its id. The grid test later expects id 5 on row 4 and id
    // 30 on row 29.
    for (int id = 1; id <= kPrograms; ++id)
        SqlStatement::execute(db,
                              "insert into Tab_ProgramInfo (PI_ID,PI_Matter,PI_LineSpace,Custom2,EndDate) values "
                              "(?,?,?,'正常','2099-01-01')",
                              {id, QStringLiteral("节目%1").arg(id), id});
}

// The console of this process on a fresh PostgreSQL database made by marqueelinkctl init-db, shown
// in a window small enough to scroll; marqueelinkctl runs as admin from the same program folder.
class DeskChangesTest : public testing::Test
{
protected:
    static constexpr auto kPassword = "secret";

    void SetUp() override
    {
        // With no PostgreSQL target the whole test is skipped, before any file or window is made.
        if (!database.available())
            GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
        QFile ini(folder.filePath("marqueelink.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The ini in the temporary program folder gives the ctl process the same database url that
        // this process uses.
        QTextStream(&ini) << "[INFORMATION]\nServerPort=1\nDatabaseUrl=" << database.target().url << "\n";
        ini.close();
        // Both passwords reach the ctl process through its environment, for init-db and for the
        // later commands run as admin.
        ctl.setVariable("MARQUEELINK_ADMIN_PASSWORD", kPassword);
        ctl.setVariable("MARQUEELINK_PASSWORD", kPassword);
        // init-db creates the schema; its stderr is printed if it fails.
        const CtlOutcome created = ctl.run({"init-db"});
        ASSERT_EQ(created.status, 0) << created.err.toStdString();
        // The rows are inserted over this process's own connection, after init-db has made the
        // tables.
        fillTallRegister(database.connection());

        SettingsValues settings;
        settings.serverPort = 1;
        settings.databaseUrl = database.target().url;
        // This process's console takes the url from Settings, not from the ini file.
        Settings::instance().setValues(settings);
        window = std::make_unique<TfrmMain>();
        // Quit requests go to an empty function here.
        window->setQuitFunction([] {});
        assembly = std::make_unique<ConsoleAssembly>(*window);
        window->resize(900, 500);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Runs the deferred start at once instead of waiting for its timer. If the listener is not
        // listening afterwards, the window log is printed.
        window->TimerConnTimer();
        ASSERT_TRUE(assembly->changeListener().isListening()) << log().toStdString();
        // Model resets are counted only from here on, so the load during the start is not counted.
        resets = std::make_unique<QSignalSpy>(tree().model(), &QAbstractItemModel::modelReset);
    }

    void TearDown() override
    {
        // Teardown runs in reverse order of construction. The spy goes first because it watches
        // the tree's model, the assembly goes before the window it was built on, and the thread's
        // database connection is closed last.
        resets.reset();
        assembly.reset();
        window.reset();
        Database::closeThreadConnection();
    }

    DisplayTree &tree() { return assembly->tree(); }
    QString log() const { return window->findChild<QPlainTextEdit *>("redt_log")->toPlainText(); }
    // Waits for the condition, at most 5 s.
    static bool within5s(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 5000); }
    // Longer than the reloads wait after the last announcement.
    static void letReloadsSettle() { QTest::qWait(int(DeskChangeTiming{}.longest.count()) + 500); }

    // The operator's place in the tree: every group open, scrolled half way, display 20 checked and
    // display 30 highlighted.
    int takePlaceInTree()
    {
        tree().expandAll();
        tree().setCurrentItem(tree().FindDisplayNodeByNumber(number(30)));
        tree().setNodeChecked(tree().FindDisplayNodeByNumber(number(20)), true);
        QScrollBar *bar = tree().verticalScrollBar();
        EXPECT_GT(bar->maximum(), 0) << "the tree does not scroll";
        // Scrolling to half the maximum gives a position that is neither top nor bottom. Finding
        // it unchanged later shows the scroll was restored, not reset.
        bar->setValue(bar->maximum() / 2);
        return bar->value();
    }

    void expectPlaceInTreeKept(int scroll)
    {
        // Display group*15 is the last one in each group. Its parent being expanded shows that
        // group stayed open.
        for (int group = 1; group <= kGroups; ++group)
            EXPECT_TRUE(tree().FindDisplayNodeByNumber(number(group * kDisplaysPerGroup))->parent()->isExpanded())
                << group;
        EXPECT_EQ(tree().verticalScrollBar()->value(), scroll);
        EXPECT_EQ(tree().currentItem(), tree().FindDisplayNodeByNumber(number(30)));
        EXPECT_TRUE(DisplayTree::isChecked(tree().FindDisplayNodeByNumber(number(20))));
        // Display 21 stays unchecked, so the restored check sits on one node only.
        EXPECT_FALSE(DisplayTree::isChecked(tree().FindDisplayNodeByNumber(number(21))));
    }

    // Declared before ctl, which is built from its path; members are built in this order.
    TempProgramFolder folder;
    FreshPostgresDatabase database;
    CtlProcess ctl{folder.path()};
    ScriptedDialogService::Installed dialogs;
    std::unique_ptr<TfrmMain> window;
    std::unique_ptr<ConsoleAssembly> assembly;
    std::unique_ptr<QSignalSpy> resets;
};

TEST_F(DeskChangesTest, ADisplayAddedByMarqueelinkctlReachesTheTreeInPlace)
{
    const int scroll = takePlaceInTree();
    // The ctl process adds the display in its own process, as admin, over its own connection.
    const CtlOutcome added =
        ctl.run({"display", "add", "--name", "新屏", "--number", "BX-GP000099", "--user", "admin"});
    ASSERT_EQ(added.status, 0) << added.err.toStdString();
    // marqueelinkctl committed, and so announced, before it ended.
    EXPECT_TRUE(within5s([&] { return tree().FindDisplayNodeByNumber("BX-GP000099") != nullptr; }));
    expectPlaceInTreeKept(scroll);
}

TEST_F(DeskChangesTest, ABurstOfAThousandCommittedChangesIsOneReload)
{
    const int scroll = takePlaceInTree();
    // A thousand transactions, each announcing its change of a display.
    SqlStatement::execute(database.connection(),
                          "DO $$ BEGIN FOR i IN 1..1000 LOOP "
                          "UPDATE Tab_DisplayInfo SET DI_Name='改名' || i WHERE DI_ID=1; COMMIT; END LOOP; END $$");
    // The wait ends only when the name from the last iteration shows, so the final commit was
    // read.
    EXPECT_TRUE(within5s(
        [&] { return tree().FindDisplayNodeByNumber(number(1))->data(0, DisplayTree::NameRole) == "改名1000"; }));
    letReloadsSettle();
    // One reset since SetUp: the whole burst became a single reload.
    EXPECT_EQ(resets->count(), 1);
    expectPlaceInTreeKept(scroll);
}

TEST_F(DeskChangesTest, ItsOwnChangeShownAlreadyIsNotReloadedAgain)
{
    // The spy proves that the announcement of this connection's own change does arrive.
    QSignalSpy heard(&assembly->changeListener(), &ChangeListener::tableChanged);
    SqlStatement::execute(Database::local(), "UPDATE Tab_GroupInfo SET GI_Name='本机改名' WHERE GI_ID=2");
    // The tree reloads at once after the local change, which is the one reset counted. The
    // announcement heard later must not add a second.
    tree().LoadDisplayTree();
    ASSERT_EQ(resets->count(), 1);
    ASSERT_TRUE(within5s([&] { return heard.count() > 0; }));
    letReloadsSettle();
    EXPECT_EQ(resets->count(), 1);
}

TEST_F(DeskChangesTest, AProgramRenamedElsewhereKeepsTheGridsCurrentRowAndScroll)
{
    ListGrid *grid = assembly->programViews().allPrograms().grid();
    // Row 29 holds program id 30, as checked after the reload.
    grid->setCurrentRow(29);
    QScrollBar *bar = grid->view()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the grid does not scroll";
    bar->setValue(bar->maximum() / 2);
    const int scroll = bar->value();
    SqlStatement::execute(database.connection(), "UPDATE Tab_ProgramInfo SET PI_Matter='别处改名' WHERE PI_ID=5");
    // Row index 4 holds id 5; this waits for its new name to appear there.
    EXPECT_TRUE(within5s([&] { return grid->model().text(4, "PI_Matter") == "别处改名"; }));
    EXPECT_EQ(grid->currentText("PI_ID"), "30");
    EXPECT_EQ(bar->value(), scroll);
}

TEST_F(DeskChangesTest, ATaskQueuedElsewhereReachesTheTaskList)
{
    // The task grid is found on the window by object name.
    ListGrid *tasks = window->findChild<ListGrid *>("grd_tasklist");
    ASSERT_NE(tasks, nullptr);
    const int before = tasks->rowCount();
    // Inserted on the test's own connection, not through this console. The wait expects exactly
    // one more row.
    SqlStatement::execute(database.connection(),
                          "INSERT INTO TabTasklist (CMDID,DI_ID,PI_ID,PI_CMD,DI_GPRSNum,DI_Name,SubmitState,SendState) "
                          "VALUES (7,1,0,240,?,'屏1','未提交','未接收')",
                          {number(1)});
    EXPECT_TRUE(within5s([&] { return tasks->rowCount() == before + 1; }));
}

// ---- SQLite: no other desk to hear

TEST(DeskChangesOnSqlite, NothingListensAndNoTriggerIsMade)
{
    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
    fillConsoleRegister(database.db());
    TfrmMain window;
    window.setQuitFunction([] {});
    ConsoleAssembly assembly(window);
    // The same deferred start as on PostgreSQL; on SQLite it must leave the listener off.
    window.TimerConnTimer();
    EXPECT_FALSE(assembly.changeListener().isListening());
    // sqlite_master lists triggers; none may exist after the start.
    EXPECT_FALSE(SqlStatement::exists(database.db(), "select * from sqlite_master where type='trigger'"));
    // The log must not contain the data-change notice either.
    EXPECT_FALSE(window.findChild<QPlainTextEdit *>("redt_log")->toPlainText().contains("数据变更"));
}

} // namespace
