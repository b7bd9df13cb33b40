/*
 * Tests the window that lists online and offline displays in two text boxes and shows the counts
 * and the refresh time in its status bar. The fixture fixes the clock, writes three displays in
 * two groups into the database and loads the display tree. The window reads the tree through a
 * hook, and the query action calls a refresh hook and lists the tree again.
 */
#include "browsers/ui/Tfrm_online_led.h"

#include "ScriptedDialogService.h"
#include "TestDatabase.h"

#include "browsers/ui/BrowserStatusBar.h"
#include "browsers/ui/DisplayTreeOnline.h"
#include "common/Clock.h"
#include "data/SqlStatement.h"
#include "displays/ui/DisplayTree.h"

#include <QAction>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

// Three displays in two groups, as the display tree shows them, and the window over that tree.
class OnlineWindow : public ::testing::Test
{
protected:
    OnlineWindow()
    {
        // A fixed time makes the refresh time in the status message predictable; the destructor
        // clears it.
        Clock::setFixedNow(QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7)));
        const QSqlDatabase db = m_database.db();
        SqlStatement::execute(db, "insert into Tab_GroupInfo (GI_ID,GI_Name,GI_PID) values (1,'东区',0),(2,'西区',0)");
        // Display 3 is in group 1 with display 1, so tree order is 1, 3, 2 rather than id order.
        const QVariantList displays[] = {
            {1, 1, "东门", "BX-GP000001"}, {2, 2, "西门", "BX-GP000002"}, {3, 1, "北门", "BX-GP000003"}};
        for (const QVariantList &display : displays)
            SqlStatement::execute(db,
                                  "insert into Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IP,DI_Width,DI_Height) "
                                  "values (?,?,?,?,160,112)",
                                  display);
        m_tree.LoadDisplayTree();
    }
    ~OnlineWindow() override { Clock::setFixedNow(QDateTime()); }

    std::unique_ptr<Tfrm_online_led> openWindow(std::function<void()> refresh = {})
    {
        auto window = std::make_unique<Tfrm_online_led>(
            Tfrm_online_led::Hooks{[this] { return DisplayTreeOnline::displays(m_tree); }, std::move(refresh)});
        window->show();
        return window;
    }

    static QStringList lines(Tfrm_online_led &window, const QString &box)
    {
        const QString text = window.findChild<QPlainTextEdit *>(box)->toPlainText();
        // An empty box gives no lines rather than the single empty line that splitting would give.
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }

    static QString message(Tfrm_online_led &window)
    {
        return window.findChild<BrowserStatusBar *>(QStringLiteral("st_info"))->message();
    }

    // The caption the tree shows for the display with this GPRS number.
    QString caption(const QString &number) const { return m_tree.FindDisplayNodeByNumber(number)->text(0); }

    TestDatabase m_database;
    ScriptedDialogService::Installed m_dialogs;
    DisplayTree m_tree;
};

TEST_F(OnlineWindow, NoDisplayOnlineListsAllInRed)
{
    auto window = openWindow();
    EXPECT_TRUE(lines(*window, "mmo_online").isEmpty());
    EXPECT_EQ(lines(*window, "mmo_offline"),
              QStringList({caption("BX-GP000001"), caption("BX-GP000003"), caption("BX-GP000002")}));
    EXPECT_EQ(message(*window), QStringLiteral("在线总数:0 脱机总数:3 (刷新时间): 09:05:07"));
}

TEST_F(OnlineWindow, OnlinePicturesGoToTheBlueListInTreeOrder)
{
    // Marked online in reverse order, yet listed in tree order.
    m_tree.MarkDisplayOnline("BX-GP000002");
    m_tree.MarkDisplayOnline("BX-GP000001");
    auto window = openWindow();
    EXPECT_EQ(lines(*window, "mmo_online"), QStringList({caption("BX-GP000001"), caption("BX-GP000002")}));
    EXPECT_EQ(lines(*window, "mmo_offline"), QStringList{caption("BX-GP000003")});
    EXPECT_EQ(message(*window), QStringLiteral("在线总数:2 脱机总数:1 (刷新时间): 09:05:07"));
}

TEST_F(OnlineWindow, QueryRunsTheRefreshAndListsAgain)
{
    m_tree.MarkDisplayOnline("BX-GP000001");
    int refreshes = 0;
    auto window = openWindow([&] {
        ++refreshes;
        m_tree.markAllOffline();
        m_tree.MarkDisplayOnline("BX-GP000003");
    });
    // Moving the clock shows that the refresh time is taken when the query runs, not when the
    // window opens.
    Clock::setFixedNow(QDateTime(QDate(2026, 12, 13), QTime(9, 6, 0)));
    window->findChild<QAction *>("tbtn_query")->trigger();
    // The query action runs the refresh hook once and then lists the tree as the refresh left it.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(lines(*window, "mmo_online"), QStringList{caption("BX-GP000003")});
    EXPECT_EQ(lines(*window, "mmo_offline"), QStringList({caption("BX-GP000001"), caption("BX-GP000002")}));
    EXPECT_EQ(message(*window), QStringLiteral("在线总数:1 脱机总数:2 (刷新时间): 09:06:00"));
}

TEST_F(OnlineWindow, ARefreshThatReachesNoGatewayListsTheTreeAsItWasLeft)
{
    m_tree.MarkDisplayOnline("BX-GP000002");
    // The online refresh resets every picture before it asks the gateway; unanswered, it stops there.
    auto window = openWindow([this] { m_tree.markAllOffline(); });
    window->findChild<QAction *>("tbtn_query")->trigger();
    EXPECT_TRUE(lines(*window, "mmo_online").isEmpty());
    EXPECT_EQ(lines(*window, "mmo_offline").size(), 3);
    EXPECT_TRUE(message(*window).startsWith(QStringLiteral("在线总数:0 脱机总数:3 ")));
}

} // namespace
