/*
 * Tests how announced table changes turn into view reloads. viewsOf maps a lower-case table name
 * to the views that show it. A DeskChangeReloads built from a DeskChangeTiming runs one reload
 * hook per marked view once announcements stop coming. The fixture fills the four reload hooks
 * with counters indexed by View, so tests call tableChanged and then read how often each view
 * reloaded. Some tests also replace canReloadNow or reportFailure to hold reloads back or to
 * collect failure texts. All waiting goes through QTest, which runs the Qt event loop so the
 * reload timers can fire.
 */
#include "app/DeskChangeReloads.h"
#include "common/AppError.h"

#include <QTest>
#include <gtest/gtest.h>

#include <array>

namespace {

using View = DeskChangeReloads::View;
using namespace std::chrono_literals;

// One row of the mapping check: a table name as announced, and the views viewsOf must return for
// it. QList equality compares order too, so the views must be listed in the order viewsOf gives
// them.
struct TableCase
{
    const char *table;
    // An empty list stands for a table that is announced but shown by no view.
    QList<View> views;
};

TEST(DeskChangeReloads, EachSharedTableMarksTheViewsShowingIt)
{
    // tab_sendlog is a real table that no view shows. The mixed-case TabTasklist row yields
    // nothing, so the lookup matches case exactly.
    const TableCase cases[] = {
        {"tab_displayinfo", {View::DisplayTree, View::ProgramDisplays}},
        {"tab_groupinfo", {View::DisplayTree}},
        {"tab_programinfo", {View::AllPrograms}},
        {"tab_programattach", {View::ProgramDisplays}},
        {"tabtasklist", {View::TaskList}},
        {"tab_sendlog", {}},
        {"TabTasklist", {}}, // announcements name tables in lower case only
    };
    // Streaming the table name into the failure message shows which row failed.
    for (const TableCase &c : cases)
        EXPECT_EQ(DeskChangeReloads::viewsOf(c.table), c.views) << c.table;
}

// Reloads counted by view, on short times.
class ReloadsTest : public testing::Test
{
protected:
    // Short times keep the tests quick. The first value is the quiet wait after an announcement
    // (40 ms), the second the longest wait (400 ms); subclasses pass their own pair.
    explicit ReloadsTest(DeskChangeTiming timing = {40ms, 400ms})
        : reloads(timing)
    {
        // Each hook captures its own index i and increments counts[i]. This relies on the View
        // values being 0 to 3, the same indexing that count() uses.
        for (std::size_t i = 0; i < counts.size(); ++i)
            reloads.hooks().reloads[i] = [this, i] { ++counts[i]; };
    }

    int count(View view) const { return counts[static_cast<std::size_t>(view)]; }
    // Adds exactly the four counters, matching the array size of four.
    int total() const { return counts[0] + counts[1] + counts[2] + counts[3]; }
    // Waits until `n` reloads happened in all, then a while longer for any further one.
    bool waitForTotal(int n)
    {
        // qWaitFor runs the event loop, so the reload timers inside DeskChangeReloads can fire. It
        // gives up after 5 s and returns false.
        const bool reached = QTest::qWaitFor([&] { return total() >= n; }, 5000);
        // The extra 150 ms gives any unwanted further reload time to happen, so an exact count of
        // 1 afterwards means something.
        QTest::qWait(150);
        return reached;
    }

    // Built from the timing before the constructor body installs the hooks; counts is
    // zero-initialised by then.
    DeskChangeReloads reloads;
    std::array<int, 4> counts{};
};

TEST_F(ReloadsTest, ABurstOfAThousandAnnouncementsReloadsEachMarkedViewOnce)
{
    // The two tables alternate. tab_displayinfo marks DisplayTree and ProgramDisplays, and
    // tab_groupinfo marks DisplayTree again, so the union is two views and the expected total is
    // 2, not 1000.
    for (int i = 0; i < 1000; ++i)
        reloads.tableChanged(i % 2 == 0 ? "tab_displayinfo" : "tab_groupinfo");
    ASSERT_TRUE(waitForTotal(2));
    EXPECT_EQ(count(View::DisplayTree), 1);
    EXPECT_EQ(count(View::ProgramDisplays), 1);
    EXPECT_EQ(count(View::AllPrograms), 0);
    EXPECT_EQ(count(View::TaskList), 0);
}

TEST_F(ReloadsTest, AnnouncementsOfUnsharedTablesReloadNothing)
{
    reloads.tableChanged("tab_sendlog");
    reloads.tableChanged("tab_userlog");
    // No reload is expected, so there is nothing to wait for; 200 ms is well past the 40 ms quiet
    // wait.
    QTest::qWait(200);
    EXPECT_EQ(total(), 0);
}

TEST_F(ReloadsTest, BurstsApartReloadOnceEach)
{
    reloads.tableChanged("tabtasklist");
    ASSERT_TRUE(waitForTotal(1));
    // This announcement comes only after the first reload has run, so it starts a new burst and
    // reloads TaskList a second time.
    reloads.tableChanged("tabtasklist");
    ASSERT_TRUE(waitForTotal(2));
    EXPECT_EQ(count(View::TaskList), 2);
}

TEST_F(ReloadsTest, WaitsWhileTheConsoleCannotTakeAReload)
{
    bool canReload = false;
    // While this hook answers false, a due reload must not run.
    reloads.hooks().canReloadNow = [&] { return canReload; };
    reloads.tableChanged("tab_programinfo");
    // 200 ms is well past the 40 ms quiet wait, yet nothing has reloaded.
    QTest::qWait(200);
    EXPECT_EQ(total(), 0);
    // Once the hook answers true, the pending reload runs without a new announcement, so it was
    // kept rather than dropped.
    canReload = true;
    ASSERT_TRUE(waitForTotal(1));
    EXPECT_EQ(count(View::AllPrograms), 1);
}

TEST_F(ReloadsTest, AFailedReloadIsReportedAndTheNextAnnouncementTriesAgain)
{
    QStringList reported;
    reloads.hooks().reportFailure = [&](const QString &text) { reported << text; };
    // Only the AllPrograms hook is replaced. It still counts before throwing, so the counter
    // proves the attempt happened.
    reloads.hooks().reloads[static_cast<std::size_t>(View::AllPrograms)] = [&] {
        ++counts[static_cast<std::size_t>(View::AllPrograms)];
        throw AppError("连接已断开");
    };
    reloads.tableChanged("tab_programinfo");
    // A second table in the same burst marks TaskList, to show that one failing reload does not
    // stop the others.
    reloads.tableChanged("tabtasklist");
    ASSERT_TRUE(waitForTotal(2));
    // reportFailure receives one text: a fixed prefix followed by the AppError message.
    EXPECT_EQ(reported, QStringList{"其他席位修改了数据，但本机未能刷新显示：连接已断开"});
    EXPECT_EQ(count(View::TaskList), 1); // the other view reloaded all the same
    // A later announcement retries the view that failed, so AllPrograms reaches 2 and the total
    // reaches 3.
    reloads.tableChanged("tab_programinfo");
    ASSERT_TRUE(waitForTotal(3));
    EXPECT_EQ(count(View::AllPrograms), 2);
}

// Announcements that never pause (a desk sending for minutes) must not hold the views back.
class EndlessAnnouncementsTest : public ReloadsTest
{
protected:
    // The quiet wait of 500 ms is longer than the 100 ms longest wait. Announcements arrive every
    // 10 ms, so the quiet wait can never pass and only the longest wait can start a reload.
    EndlessAnnouncementsTest()
        : ReloadsTest({500ms, 100ms})
    {
    }
};

TEST_F(EndlessAnnouncementsTest, ReloadAtTheLatestAfterTheLongestWait)
{
    // 150 announcements 10 ms apart take at least 1.5 s. With a 100 ms longest wait, at least two
    // reloads must happen within that time.
    for (int i = 0; i < 150; ++i) {
        reloads.tableChanged("tabtasklist");
        QTest::qWait(10);
    }
    // Announcements came at least every 500 ms for 1.5 s and more: only the longest wait reloads.
    EXPECT_GE(count(View::TaskList), 2);
}

} // namespace
