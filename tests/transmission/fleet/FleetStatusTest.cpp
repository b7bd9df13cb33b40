#include "SendingFixture.h"

#include "data/SqlStatement.h"
#include "transmission/fleet/FleetStatus.h"
#include "transmission/fleet/OnTime.h"
#include "transmission/sending/DeliveryHistory.h"
#include "transmission/sending/TaskTable.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using FleetStatus::ItemState;
using FleetStatus::State;

TEST(InsideOnTime, FollowsTheUsedSlotsAndRunsOverMidnight)
{
    struct Case
    {
        const char *schedule;
        const char *time;
        bool inside;
    };
    const Case cases[] = {
        {"07:00-09:30,16:30-19:00,99:99-99:99,", "07:00", true},
        {"07:00-09:30,16:30-19:00,99:99-99:99,", "09:30", false},
        {"07:00-09:30,16:30-19:00,99:99-99:99,", "12:00", false},
        {"07:00-09:30,16:30-19:00,99:99-99:99,", "18:59", true},
        {"22:00-06:00,99:99-99:99,99:99-99:99,", "23:30", true},
        {"22:00-06:00,99:99-99:99,99:99-99:99,", "05:59", true},
        {"22:00-06:00,99:99-99:99,99:99-99:99,", "06:00", false},
        // No used slot, or a schedule that cannot be read: on all day.
        {"99:99-99:99,99:99-99:99,99:99-99:99,", "03:00", true},
        {"", "03:00", true},
        {"7h-9h", "03:00", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InsideOnTime(QString::fromUtf8(c.schedule), QTime::fromString(c.time, "hh:mm")), c.inside)
            << c.schedule << " at " << c.time;
}

// One display 甲 with two programs, online at 08:00 inside its schedule; deliveries are written
// to the history the way the producers and send threads write them.
class FleetStatusOfOneDisplay : public testing::Test
{
protected:
    FleetStatusOfOneDisplay()
    {
        s.addDisplay(1, "甲", "BX-GP000001");
        s.addProgram(10, 1, 1, "早间", 1);
        s.addProgram(11, 2, 2, "午间", 1);
    }

    FleetStatus::Display status(bool online = true, const QString &time = "08:00") const
    {
        const std::vector<FleetStatus::Display> displays = FleetStatus::compute(
            FleetSnapshot::load(s.db()), online ? QSet<int>{1} : QSet<int>{}, QDateTime(QDate(2026, 12, 14), QTime::fromString(time, "hh:mm")));
        return displays.at(0);
    }

    // Queues every expected item of the display as it is stored now; acknowledged and received
    // as told.
    void deliverEverything(bool received = true)
    {
        DeliveryHistory history(s.db());
        for (const FleetStatus::Item &item : status().items) {
            const TaskRow row{++m_number, 1, "任务", item.label, "甲", "BX-GP000001", item.cmd, item.programId};
            history.queued(row, "2026-12-14 07:00:00");
            const BoundStatement ack = DeliveryHistory::acknowledged(1, m_number, "2026-12-14 07:01:00");
            SqlStatement::execute(s.db(), ack.text, ack.values);
            if (received)
                DeliveryHistory::received(s.db(), m_number, "2026-12-14 07:02:00");
        }
    }

    static QStringList labelsIn(const FleetStatus::Display &display, ItemState state)
    {
        QStringList labels;
        for (const FleetStatus::Item &item : display.items)
            if (item.state == state)
                labels << item.label;
        return labels;
    }

    SendingFixture s;
    int m_number = 0;
};

TEST_F(FleetStatusOfOneDisplay, ExpectsItsProgramsInPlayOrderThenPlayListScheduleAndBrightness)
{
    const FleetStatus::Display display = status();
    EXPECT_EQ(labelsIn(display, ItemState::Missing), (QStringList{"早间", "午间", "播放列表", "定时开关机", "亮度"}));
    EXPECT_EQ(display.state, State::Missing);
}

struct CauseCase
{
    const char *name;
    std::function<void(SendingFixture &)> change;
    bool online;
    const char *time;
    State state;
    QStringList missing;
    QStringList waiting;
};

class EachStateFromItsCause : public FleetStatusOfOneDisplay, public testing::WithParamInterface<CauseCase>
{
};

TEST_P(EachStateFromItsCause, AfterEverythingWasDelivered)
{
    deliverEverything();
    GetParam().change(s);
    const FleetStatus::Display display = status(GetParam().online, GetParam().time);
    EXPECT_EQ(FleetStatus::stateWord(display.state), FleetStatus::stateWord(GetParam().state));
    EXPECT_EQ(labelsIn(display, ItemState::Missing), GetParam().missing);
    EXPECT_EQ(labelsIn(display, ItemState::Waiting), GetParam().waiting);
}

void noChange(SendingFixture &) {}

void execute(SendingFixture &s, const QString &statement)
{
    SqlStatement::execute(s.db(), statement);
}

INSTANTIATE_TEST_SUITE_P(
    Fleet, EachStateFromItsCause,
    testing::Values(
        CauseCase{"everythingConfirmed", noChange, true, "08:00", State::Consistent, {}, {}},
        CauseCase{"pageEditedAfterItWasReceived",
                  [](SendingFixture &s) { execute(s, "UPDATE Tab_ProgramInfo SET PI_Hash='edited' WHERE PI_ID=11"); }, true,
                  "08:00", State::Missing, {"午间"}, {}},
        CauseCase{"stayTimeChangedAfterItWasReceived",
                  [](SendingFixture &s) { execute(s, "UPDATE Tab_ProgramInfo SET PI_StayTime=30 WHERE PI_ID=10"); }, true,
                  "08:00", State::Missing, {"早间"}, {}},
        CauseCase{"newProgramChangesThePlayList", [](SendingFixture &s) { s.addProgram(12, 3, 3, "晚间", 1); }, true, "08:00",
                  State::Missing, {"晚间", "播放列表"}, {}},
        CauseCase{"scheduleChanged",
                  [](SendingFixture &s) { execute(s, "UPDATE Tab_DisplayInfo SET DI_OnTime='06:00-23:00,99:99-99:99,99:99-99:99,'"); },
                  true, "08:00", State::Missing, {"定时开关机"}, {}},
        CauseCase{"brightnessQueued",
                  [](SendingFixture &s) {
                      execute(s, "UPDATE Tab_DisplayInfo SET DI_IsNet=12");
                      TaskTable(s.db()).InsertTask({90, 1, "发送亮度调整", "发送亮度调整", "甲", "BX-GP000001", 242, 0});
                  },
                  true, "08:00", State::Waiting, {}, {"亮度"}},
        // A program in the recycle bin is no longer expected; the play list still names it.
        CauseCase{"programRecycled",
                  [](SendingFixture &s) { execute(s, "UPDATE Tab_ProgramInfo SET Custom2='回收站' WHERE PI_ID=11"); }, true,
                  "08:00", State::Consistent, {}, {}},
        CauseCase{"offlineInsideItsOnTime", noChange, false, "08:00", State::Offline, {}, {}},
        CauseCase{"offlineInsideItsOffTime", noChange, false, "12:00", State::OffTime, {}, {}}),
    [](const testing::TestParamInfo<CauseCase> &info) { return std::string(info.param.name); });

TEST_F(FleetStatusOfOneDisplay, AnAcknowledgementConfirmsAndTheReceiptIsShownWhenItCame)
{
    deliverEverything(false);
    FleetStatus::Display display = status();
    EXPECT_EQ(display.state, State::Consistent);
    EXPECT_EQ(display.items.front().acknowledgedAt, "2026-12-14 07:01:00");
    EXPECT_EQ(display.items.front().receivedAt, "");

    DeliveryHistory::received(s.db(), 1, "2026-12-14 07:05:00");
    display = status();
    EXPECT_EQ(display.items.front().receivedAt, "2026-12-14 07:05:00");
}

TEST(FleetExitStatus, FollowsTheWorstDisplay)
{
    struct Case
    {
        std::vector<State> states;
        int exitStatus;
    };
    const Case cases[] = {
        {{}, 0},
        {{State::Consistent, State::OffTime}, 0},
        {{State::Consistent, State::Waiting, State::OffTime}, 1},
        {{State::Waiting, State::Missing}, 2},
        {{State::Consistent, State::Offline}, 2},
    };
    for (const Case &c : cases) {
        std::vector<FleetStatus::Display> displays;
        for (const State state : c.states)
            displays.push_back({{}, true, true, {}, state});
        EXPECT_EQ(FleetStatus::exitStatus(displays), c.exitStatus) << c.states.size();
    }
}

} // namespace
