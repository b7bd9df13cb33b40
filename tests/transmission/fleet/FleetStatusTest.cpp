#include "SendingFixture.h"

#include "data/SqlStatement.h"
#include "transmission/fleet/FleetStatus.h"
#include "transmission/fleet/OnTime.h"
#include "transmission/tasks/DeliveryHistory.h"
#include "transmission/tasks/ReceiptStore.h"
#include "transmission/tasks/TaskCommand.h"
#include "transmission/tasks/TaskTable.h"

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

// Queues the item of the display as it is stored now, at the given time; the gateway acknowledges it
// a minute later unless it failed (receivedAt "-"), and a receipt comes at receivedAt unless that is empty.
void deliver(SendingFixture &s, int number, int displayId, int cmd, int programId, const QString &queuedAt,
             const QString &receivedAt = {})
{
    DeliveryHistory history(s.db());
    history.queued({number, displayId, "任务", "任务", "甲", "BX-GP000001", cmd, programId}, queuedAt);
    history.flush();
    if (receivedAt == "-")
        return;
    const QDateTime queued = QDateTime::fromString(queuedAt, "yyyy-MM-dd hh:mm:ss");
    const BoundStatement ack =
        DeliveryHistory::acknowledged(displayId, number, queued.addSecs(60).toString("yyyy-MM-dd hh:mm:ss"));
    SqlStatement::execute(s.db(), ack.text, ack.values);
    if (!receivedAt.isEmpty())
        DeliveryHistory::received(s.db(), number, receivedAt);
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
        const std::vector<FleetStatus::Display> displays =
            FleetStatus::compute(FleetSnapshot::load(s.db()), online ? QSet<int>{1} : QSet<int>{},
                                 QDateTime(QDate(2026, 12, 14), QTime::fromString(time, "hh:mm")));
        return displays.at(0);
    }

    // Queues every expected item of the display as it is stored now; acknowledged and received
    // as told.
    void deliverEverything(bool received = true)
    {
        for (const FleetStatus::Item &item : status().items)
            deliver(s, ++m_number, 1, item.cmd, item.programId, "2026-12-14 07:00:00",
                    received ? "2026-12-14 07:02:00" : "");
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
                  [](SendingFixture &s) { execute(s, "UPDATE Tab_ProgramInfo SET PI_Hash='edited' WHERE PI_ID=11"); },
                  true,
                  "08:00",
                  State::Missing,
                  {"午间"},
                  {}},
        CauseCase{"stayTimeChangedAfterItWasReceived",
                  [](SendingFixture &s) { execute(s, "UPDATE Tab_ProgramInfo SET PI_StayTime=30 WHERE PI_ID=10"); },
                  true,
                  "08:00",
                  State::Missing,
                  {"早间"},
                  {}},
        CauseCase{"newProgramChangesThePlayList",
                  [](SendingFixture &s) { s.addProgram(12, 3, 3, "晚间", 1); },
                  true,
                  "08:00",
                  State::Missing,
                  {"晚间", "播放列表"},
                  {}},
        CauseCase{"scheduleChanged",
                  [](SendingFixture &s) {
                      execute(s, "UPDATE Tab_DisplayInfo SET DI_OnTime='06:00-23:00,99:99-99:99,99:99-99:99,'");
                  },
                  true,
                  "08:00",
                  State::Missing,
                  {"定时开关机"},
                  {}},
        // The display holds what went out last: a level set back to one it had before is missing.
        CauseCase{"levelSetBackAfterAnotherWentOut",
                  [](SendingFixture &s) {
                      execute(s, "UPDATE Tab_DisplayInfo SET DI_IsNet=12");
                      deliver(s, 90, 1, TaskCommand::Brightness, 0, "2026-12-14 07:30:00", "2026-12-14 07:32:00");
                      execute(s, "UPDATE Tab_DisplayInfo SET DI_IsNet=5");
                  },
                  true,
                  "08:00",
                  State::Missing,
                  {"亮度"},
                  {}},
        // A newer send that failed leaves the display with what it was sent before.
        CauseCase{"resendFailedAfterItWasReceived",
                  [](SendingFixture &s) { deliver(s, 90, 1, TaskCommand::Program, 10, "2026-12-14 07:30:00", "-"); },
                  true,
                  "08:00",
                  State::Consistent,
                  {},
                  {}},
        CauseCase{
            "brightnessQueued",
            [](SendingFixture &s) {
                execute(s, "UPDATE Tab_DisplayInfo SET DI_IsNet=12");
                TaskTable(s.db()).InsertTask({90, 1, "发送亮度调整", "发送亮度调整", "甲", "BX-GP000001", 242, 0});
            },
            true,
            "08:00",
            State::Waiting,
            {},
            {"亮度"}},
        // A program in the recycle bin is no longer expected; the play list still names it.
        CauseCase{"programRecycled",
                  [](SendingFixture &s) { execute(s, "UPDATE Tab_ProgramInfo SET Custom2='回收站' WHERE PI_ID=11"); },
                  true,
                  "08:00",
                  State::Consistent,
                  {},
                  {}},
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

// Every item with its state and the times of its delivery.
QStringList itemsOf(const FleetStatus::Display &display)
{
    QStringList items;
    for (const FleetStatus::Item &item : display.items)
        items << QStringLiteral("%1:%2:%3:%4")
                     .arg(item.label, FleetStatus::itemStateWord(item.state), item.acknowledgedAt, item.receivedAt);
    return items;
}

TEST_F(FleetStatusOfOneDisplay, ARefreshDropsOldEntriesTheStatusDoesNotNeedAndLeavesItAsItWas)
{
    s.addDisplay(2, "乙", "BX-GP000002");
    // In October: everything delivered (numbers 1-5), brightness 12 after 5 and back to 5 without
    // a send, 早间 sent again and failed, and a power command for 乙, since deleted.
    for (const FleetStatus::Item &item : status().items)
        deliver(s, ++m_number, 1, item.cmd, item.programId, "2026-10-01 07:00:00", "2026-10-01 07:02:00");
    execute(s, "UPDATE Tab_DisplayInfo SET DI_IsNet=12 WHERE DI_ID=1");
    deliver(s, 6, 1, TaskCommand::Brightness, 0, "2026-10-02 07:00:00");
    execute(s, "UPDATE Tab_DisplayInfo SET DI_IsNet=5 WHERE DI_ID=1");
    deliver(s, 7, 1, TaskCommand::Program, 10, "2026-10-03 07:00:00", "-");
    deliver(s, 9, 2, TaskCommand::Power, 0, "2026-10-03 07:00:00");
    execute(s, "DELETE FROM Tab_DisplayInfo WHERE DI_ID=2");
    // In December, inside the days kept: the schedule once more.
    deliver(s, 8, 1, TaskCommand::Schedule, 0, "2026-12-10 07:00:00", "2026-12-10 07:05:00");
    const QStringList before = itemsOf(status());

    ReceiptStore::store(s.db(), {}, QDateTime(QDate(2026, 12, 14), QTime(8, 0)), 40);

    // Dropped: the first schedule and level (a newer one of each was acknowledged) and 乙's command.
    EXPECT_EQ(s.column("SELECT CMDID FROM Tab_DeliveryHistory ORDER BY DH_ID"),
              (QStringList{"1", "2", "3", "6", "7", "8"}));
    EXPECT_EQ(itemsOf(status()), before);
    EXPECT_EQ(labelsIn(status(), ItemState::Missing), QStringList{"亮度"});
}

// Two displays read together: each keeps its own schedule, each item the times of its own delivery,
// however the times of neighbouring entries repeat or are missing, and a program on both displays
// is confirmed on each.
TEST_F(FleetStatusOfOneDisplay, EachDisplayAndItemKeepTheirOwnScheduleAndDeliveryTimes)
{
    s.addDisplay(2, "乙", "BX-GP000002", "13:00-14:00,99:99-99:99,99:99-99:99,");
    s.addProgram(20, 1, 1, "乙节目", 2);
    // 午间 is shown on both displays.
    execute(s, "INSERT INTO Tab_ProgramAttach (PI_ID,DI_ID) VALUES (11,2)");
    const QDateTime eight(QDate(2026, 12, 14), QTime(8, 0));
    const std::vector<FleetStatus::Display> before = FleetStatus::compute(FleetSnapshot::load(s.db()), {}, eight);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(labelsIn(before[1], ItemState::Missing),
              (QStringList{"乙节目", "午间", "播放列表", "定时开关机", "亮度"}));
    const QStringList queued{"2026-12-14 07:00:00", "2026-12-14 07:00:00", "2026-12-14 07:10:00"};
    const QStringList received{"2026-12-14 07:20:00", "", "", "2026-12-14 07:20:00", "2026-12-14 07:30:00"};
    QStringList expected;
    int k = 0;
    for (const FleetStatus::Display &display : before) {
        for (const FleetStatus::Item &item : display.items) {
            const QString queuedAt = queued.at(k % queued.size());
            const QString receivedAt = received.at(k % received.size());
            deliver(s, ++m_number, display.info.id, item.cmd, item.programId, queuedAt, receivedAt);
            const QString acknowledgedAt =
                QDateTime::fromString(queuedAt, "yyyy-MM-dd hh:mm:ss").addSecs(60).toString("yyyy-MM-dd hh:mm:ss");
            expected
                << QStringLiteral("%1:%2:已确认:%3:%4").arg(display.info.name, item.label, acknowledgedAt, receivedAt);
            ++k;
        }
    }

    const std::vector<FleetStatus::Display> after = FleetStatus::compute(FleetSnapshot::load(s.db()), {}, eight);
    QStringList items;
    for (const FleetStatus::Display &display : after)
        for (const QString &item : itemsOf(display))
            items << display.info.name + ':' + item;
    EXPECT_EQ(items, expected);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].state, State::Offline);
    EXPECT_EQ(after[1].state, State::OffTime);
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
