/*
 * Drives the recycle bin window through its toolbar actions. It covers listing the bin when shown,
 * refusing actions without a selection, restoring one or all programs, deleting the selected rows
 * after confirmation, closing on Escape, and keeping the column layout. The base fixture gives a
 * fresh local database, scripted dialogs and saved settings that are put back afterwards.
 * Subclasses point the settings at a refusing loopback port or at a real PostgreSQL copy; the
 * copy's tests are skipped when no address is set.
 */
#include "browsers/ui/Tfrm_program_crash.h"

#include "FreshPostgresDatabase.h"
#include "ProgramRows.h"
#include "RefusingLoopbackPort.h"
#include "ScriptedDialogService.h"
#include "TestDatabase.h"

#include "browsers/ui/BrowserStatusBar.h"
#include "common/Settings.h"
#include "data/Schema.h"
#include "data/SqlStatement.h"
#include "gui/grid/ListGrid.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kRecycled = QStringLiteral("回收站");
const QString kNormal = QStringLiteral("正常");
const QString kSelectFirst = QStringLiteral("请先选中节目，再操作!");
const QString kRestored = QStringLiteral("恢复完成！");

// The recycle bin window on a fresh local database, with the server database the test names.
class RecycleBinWindow : public ::testing::Test
{
protected:
    // Settings are saved before any change, and the server address starts empty, so a test uses
    // only the local database unless it calls useServer.
    RecycleBinWindow()
        : m_saved(Settings::instance().values())
    {
        useServer(QString());
    }
    // Puts the saved settings back, including the server address a subclass changed.
    ~RecycleBinWindow() override { Settings::instance().setValues(m_saved); }

    void useServer(const QString &url)
    {
        // Starts from the saved values each time, so only the server address and an empty password
        // differ from them.
        SettingsValues values = m_saved;
        values.serverDatabaseUrl = url;
        values.password = QString();
        Settings::instance().setValues(values);
    }

    // A shown window; showing fills the list.
    std::unique_ptr<Tfrm_program_crash> openWindow()
    {
        auto window = std::make_unique<Tfrm_program_crash>();
        window->show();
        return window;
    }

    static ListGrid &grid(Tfrm_program_crash &window)
    {
        return *window.findChild<ListGrid *>(QStringLiteral("grd_proglist_crash"));
    }

    static QStringList listedIds(Tfrm_program_crash &window)
    {
        QStringList ids;
        for (int row = 0; row < grid(window).rowCount(); ++row)
            ids << grid(window).model().text(row, QStringLiteral("PI_ID"));
        return ids;
    }

    static void select(Tfrm_program_crash &window, const QList<int> &rows)
    {
        // The selection is made through the view's selection model, whole rows at a time, apart
        // from the current row.
        QItemSelectionModel *selection = grid(window).view()->selectionModel();
        selection->clearSelection();
        for (int row : rows)
            selection->select(grid(window).model().index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    static void press(Tfrm_program_crash &window, const QString &action)
    {
        window.findChild<QAction *>(action)->trigger();
    }

    static bool progressShown(Tfrm_program_crash &window)
    {
        return window.findChild<BrowserStatusBar *>(QStringLiteral("st_info"))->progressShown();
    }

    QSqlDatabase local() const { return m_local.db(); }

    TestDatabase m_local;
    ScriptedDialogService::Installed m_dialogs;
    SettingsValues m_saved;
};

TEST_F(RecycleBinWindow, ShowingListsTheBinInPlayOrderWithNumberedRows)
{
    ProgramRows::seedRecycleBin(local());
    auto window = openWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("节目回收站"));
    EXPECT_EQ(listedIds(*window), QStringList({"3", "1"}));
    // The vertical header shows 1-based row numbers: row 1 is labelled 2.
    EXPECT_EQ(grid(*window).model().headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("2"));
    EXPECT_EQ(grid(*window).model().columns().size(), 8);
    // Showing the window also makes the first row current.
    EXPECT_EQ(grid(*window).currentRow(), 0);
}

TEST_F(RecycleBinWindow, EmptyBinAsksToSelectAProgramFirst)
{
    struct Case
    {
        const char *action;
        QStringList asked;
    };
    // Restore and delete with an empty list ask for a selection; restore all shows no dialog at
    // all.
    const Case cases[] = {
        {"tbtn_restore", {kSelectFirst}},
        {"tbtn_delete", {kSelectFirst}},
        {"tbtn_restoreall", {}},
    };
    // A normal program exists but is not in the bin, so the list is empty, and the program must
    // stay untouched.
    ProgramRows::insertProgram(local(), 2, kNormal, 1);
    auto window = openWindow();
    ASSERT_EQ(grid(*window).rowCount(), 0);
    for (const Case &c : cases) {
        m_dialogs->clear();
        press(*window, QString::fromLatin1(c.action));
        EXPECT_EQ(m_dialogs->askedTexts(), c.asked) << c.action;
    }
    EXPECT_EQ(ProgramRows::state(local(), 2), kNormal);
}

TEST_F(RecycleBinWindow, RestoreSelectedRestoresTheCurrentRowAndRefills)
{
    ProgramRows::seedRecycleBin(local());
    auto window = openWindow();
    // Restore uses the current row, here program 1 at row 1, then refills the list from the
    // database.
    grid(*window).setCurrentRow(1);
    press(*window, QStringLiteral("tbtn_restore"));
    EXPECT_EQ(m_dialogs->askedTexts(), QStringList{kRestored});
    EXPECT_EQ(ProgramRows::state(local(), 1), kNormal);
    EXPECT_EQ(ProgramRows::state(local(), 3), kRecycled);
    EXPECT_EQ(ProgramRows::linkCount(local(), 1), 2);
    EXPECT_EQ(listedIds(*window), QStringList{"3"});
}

TEST_F(RecycleBinWindow, RestoreAllEmptiesTheBin)
{
    ProgramRows::seedRecycleBin(local());
    auto window = openWindow();
    // Restore all needs no selection and reports once for both programs.
    press(*window, QStringLiteral("tbtn_restoreall"));
    EXPECT_EQ(m_dialogs->askedTexts(), QStringList{kRestored});
    EXPECT_EQ(ProgramRows::state(local(), 1), kNormal);
    EXPECT_EQ(ProgramRows::state(local(), 3), kNormal);
    EXPECT_TRUE(listedIds(*window).isEmpty());
    // The progress bar is hidden again once the operation ends.
    EXPECT_FALSE(progressShown(*window));
}

TEST_F(RecycleBinWindow, DeleteAsksThenRemovesTheSelectedRowsWithoutRefilling)
{
    ProgramRows::seedRecycleBin(local());
    // Program 4 has play order 4, so it is listed last.
    ProgramRows::insertProgram(local(), 4, kRecycled, 4);
    auto window = openWindow();
    ASSERT_EQ(listedIds(*window), QStringList({"3", "1", "4"}));
    // Rows 2 and 0 select programs 4 and 3; program 1 between them is kept.
    select(*window, {2, 0});
    m_dialogs->answerNext(DialogService::Ok);
    press(*window, QStringLiteral("tbtn_delete"));

    ASSERT_EQ(m_dialogs->asked().size(), 1);
    EXPECT_EQ(m_dialogs->asked()[0].caption, QStringLiteral("信息"));
    EXPECT_EQ(m_dialogs->asked()[0].text, QStringLiteral("是否真的要彻底删除所选记录?"));
    EXPECT_EQ(m_dialogs->asked()[0].buttons, DialogService::Ok | DialogService::Cancel);
    for (int erased : {3, 4}) {
        EXPECT_EQ(ProgramRows::programCount(local(), erased), 0);
        EXPECT_EQ(ProgramRows::linkCount(local(), erased), 0);
    }
    EXPECT_EQ(ProgramRows::programCount(local(), 1), 1);
    // Deleted rows are taken out of the grid without a refill, leaving program 1 listed.
    EXPECT_EQ(listedIds(*window), QStringList{"1"});
    EXPECT_FALSE(progressShown(*window));
}

TEST_F(RecycleBinWindow, CancelledDeleteKeepsEverything)
{
    ProgramRows::seedRecycleBin(local());
    auto window = openWindow();
    select(*window, {0, 1});
    // Cancel leaves the database rows and the list as they were.
    m_dialogs->answerNext(DialogService::Cancel);
    press(*window, QStringLiteral("tbtn_delete"));
    EXPECT_EQ(ProgramRows::programCount(local(), 1), 1);
    EXPECT_EQ(ProgramRows::programCount(local(), 3), 1);
    EXPECT_EQ(listedIds(*window), QStringList({"3", "1"}));
    EXPECT_FALSE(progressShown(*window));
}

TEST_F(RecycleBinWindow, EscapeClosesTheWindow)
{
    auto window = openWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()) || window->isVisible());
    window->activateWindow();
    // Escape on the active window hides it.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(RecycleBinWindow, LayoutComesFromItsOwnFile)
{
    {
        auto window = openWindow();
        // Changes one width and saves the layout; the window is destroyed when the block ends. A
        // new window then reads the width back from the grid's own layout file.
        grid(*window).view()->setColumnWidth(1, 321);
        ASSERT_EQ(grid(*window).saveLayout(), QString());
        EXPECT_TRUE(grid(*window).layoutFilePath().endsWith(QStringLiteral("/grd_proglist_crash.txt")));
    }
    auto window = openWindow();
    EXPECT_EQ(grid(*window).view()->columnWidth(1), 321);
}

// With a server that refuses every connection the operation stops at the first server statement.
class RecycleBinWindowUnreachableServer : public RecycleBinWindow
{
protected:
    // SetUp runs after the base constructor, so useServer here overrides the empty address set
    // there.
    void SetUp() override
    {
        ProgramRows::seedRecycleBin(local());
        useServer(m_port.postgresUrl());
    }

    RefusingLoopbackPort m_port;
};

TEST_F(RecycleBinWindowUnreachableServer, DeleteShowsTheErrorAndDeletesNothingLocally)
{
    auto window = openWindow();
    select(*window, {0, 1});
    m_dialogs->answerNext(DialogService::Ok);
    press(*window, QStringLiteral("tbtn_delete"));
    // Two dialogs: the confirmation, then the error. The server is tried before any local delete,
    // so both programs and their links remain.
    ASSERT_EQ(m_dialogs->asked().size(), 2);
    EXPECT_EQ(m_dialogs->asked()[1].caption, QStringLiteral("错误!"));
    for (int program : {1, 3}) {
        EXPECT_EQ(ProgramRows::programCount(local(), program), 1);
        EXPECT_EQ(ProgramRows::linkCount(local(), program), 2);
    }
    // A failed delete leaves the list as it was.
    EXPECT_EQ(listedIds(*window), QStringList({"3", "1"}));
    EXPECT_FALSE(progressShown(*window));
}

TEST_F(RecycleBinWindowUnreachableServer, RestoreStopsAfterTheFirstLocalUpdateWithoutRefilling)
{
    for (const char *action : {"tbtn_restore", "tbtn_restoreall"}) {
        SCOPED_TRACE(action);
        // Puts both programs back in the bin on each pass, since the previous pass left program 3
        // normal.
        SqlStatement::execute(local(), "UPDATE Tab_ProgramInfo SET Custom2=? WHERE PI_ID IN (1,3)", {kRecycled});
        auto window = openWindow();
        m_dialogs->clear();
        // Both actions update program 3, the first row, locally and then fail at the server. The
        // result is one error dialog and no restored message.
        press(*window, QString::fromLatin1(action));
        ASSERT_EQ(m_dialogs->asked().size(), 1);
        EXPECT_EQ(m_dialogs->asked()[0].caption, QStringLiteral("错误!"));
        EXPECT_EQ(ProgramRows::state(local(), 3), kNormal);
        EXPECT_EQ(ProgramRows::state(local(), 1), kRecycled);
        // No refill after the failure: program 3 is still listed although its state is already
        // normal.
        EXPECT_EQ(listedIds(*window), QStringList({"3", "1"}));
        EXPECT_FALSE(progressShown(*window));
    }
}

// Against a real PostgreSQL server copy of the program tables.
class RecycleBinWindowWithServer : public RecycleBinWindow
{
protected:
    void SetUp() override
    {
        // Skips before seeding, so nothing is written when there is no server.
        if (!m_server.available())
            GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
        ProgramRows::seedRecycleBin(local());
        Schema::createServerTables(m_server.connection());
        ProgramRows::seedRecycleBin(m_server.connection());
        // Points the settings at the server copy's address; the password stays empty.
        useServer(m_server.target().url);
    }

    FreshPostgresDatabase m_server;
};

TEST_F(RecycleBinWindowWithServer, RestoreAllChangesBothDatabases)
{
    auto window = openWindow();
    press(*window, QStringLiteral("tbtn_restoreall"));
    // The local database and the server copy must both show the programs as normal.
    for (const QSqlDatabase &db : {local(), m_server.connection()})
        for (int program : {1, 3})
            EXPECT_EQ(ProgramRows::state(db, program), kNormal) << db.driverName().toStdString();
    EXPECT_EQ(m_dialogs->askedTexts(), QStringList{kRestored});
}

TEST_F(RecycleBinWindowWithServer, DeletingSeveralSelectedRemovesThemAndTheirLinksInBoth)
{
    auto window = openWindow();
    // Rows 1 and 0, selected in that order, delete programs 1 and 3 in both databases and leave
    // program 2's two links.
    select(*window, {1, 0});
    m_dialogs->answerNext(DialogService::Ok);
    press(*window, QStringLiteral("tbtn_delete"));
    for (const QSqlDatabase &db : {local(), m_server.connection()}) {
        for (int erased : {1, 3}) {
            EXPECT_EQ(ProgramRows::programCount(db, erased), 0) << db.driverName().toStdString();
            EXPECT_EQ(ProgramRows::linkCount(db, erased), 0) << db.driverName().toStdString();
        }
        EXPECT_EQ(ProgramRows::linkCount(db, 2), 2);
    }
    EXPECT_TRUE(listedIds(*window).isEmpty());
}

} // namespace
