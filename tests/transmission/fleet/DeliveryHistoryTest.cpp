/*
 * Checks how delivery history entries are matched to acknowledgements and receipts, and what the
 * task producer and the missing-items resend write. The first fixture writes entries for one
 * display straight through DeliveryHistory. The second drives the real producer against a closed
 * port, so rows are never sent and nothing acknowledges them unless the test does.
 * Acknowledgements are applied by running the statement DeliveryHistory::acknowledged builds;
 * receipts go through DeliveryHistory::received.
 */
#include "ProducerHarness.h"

#include "data/SqlStatement.h"
#include "transmission/fleet/FleetStatus.h"
#include "transmission/fleet/MissingResend.h"
#include "transmission/tasks/DeliveryHistory.h"
#include "transmission/tasks/TaskCommand.h"
#include "users/Requester.h"
#include "users/UserLog.h"

#include <gtest/gtest.h>

namespace {

class DeliveryHistoryTest : public testing::Test
{
protected:
    // Every test starts with display 1 stored as 甲.
    DeliveryHistoryTest() { s.addDisplay(1, "甲", "BX-GP000001"); }

    void queue(int number, int displayId = 1)
    {
        DeliveryHistory history(s.db());
        // Writes a power-on entry for the display under the given transaction number, queued at a
        // fixed time.
        history.queued({number, displayId, "开电", "开电", "甲", "BX-GP000001", TaskCommand::Power, 0},
                       "2026-12-14 07:00:00");
        // Flushed inside this scope, so each queue() call leaves its entry in the table for the
        // next step of the test.
        history.flush();
    }
    void acknowledge(int number, const QString &at, int displayId = 1)
    {
        // The acknowledgement comes back as statement text plus bound values, run here on the test
        // connection; it names a display and a number, not a particular entry.
        const BoundStatement ack = DeliveryHistory::acknowledged(displayId, number, at);
        SqlStatement::execute(s.db(), ack.text, ack.values);
    }
    QStringList receipts() const
    {
        // COALESCE turns a missing receipt into "-", giving one string per entry in insertion
        // order.
        return s.column("SELECT COALESCE(DH_ReceivedAt,'-') FROM Tab_DeliveryHistory ORDER BY DH_ID");
    }

    SendingFixture s;
};

TEST_F(DeliveryHistoryTest, AReceiptAfterTheNumbersWrappedMarksOnlyTheNewestAcknowledgedEntry)
{
    // Number 5 went out 3000 numbers ago and was never reported; now it is in use again.
    queue(5);
    // The older entry is acknowledged before the number is reused, so both entries are
    // acknowledged when the receipt arrives.
    acknowledge(5, "2026-12-13 09:00:00");
    queue(5);
    acknowledge(5, "2026-12-14 07:01:00");
    // The receipt names only number 5; of the two acknowledged entries with that number, only the
    // later one by DH_ID gets the time.
    DeliveryHistory::received(s.db(), 5, "2026-12-14 07:02:00");
    EXPECT_EQ(receipts(), (QStringList{"-", "2026-12-14 07:02:00"}));
    // A later report of the same number keeps the first receipt.
    DeliveryHistory::received(s.db(), 5, "2026-12-14 07:30:00");
    // The second receipt neither overwrites the newest entry nor falls back to the older one that
    // never got a receipt.
    EXPECT_EQ(receipts(), (QStringList{"-", "2026-12-14 07:02:00"}));
}

TEST_F(DeliveryHistoryTest, AReceiptNeverMarksAnEntryNotYetAcknowledged)
{
    s.addDisplay(2, "乙", "BX-GP000002");
    queue(5);
    acknowledge(5, "2026-12-13 09:00:00");
    // Display 2 also uses number 5 but is never acknowledged, so the receipt goes to display 1's
    // acknowledged entry although display 2's entry is newer.
    queue(5, 2);
    DeliveryHistory::received(s.db(), 5, "2026-12-14 07:02:00");
    // The frame the display received is the one that went out.
    EXPECT_EQ(receipts(), (QStringList{"2026-12-14 07:02:00", "-"}));
}

TEST_F(DeliveryHistoryTest, AnAcknowledgementStampsTheLatestEntryOfItsDisplayAndNumber)
{
    s.addDisplay(2, "乙", "BX-GP000002");
    queue(5);
    queue(5, 2);
    queue(5);
    // Three entries share number 5; the acknowledgement for display 1 stamps only the third,
    // leaving display 1's first and display 2's entry empty.
    acknowledge(5, "2026-12-14 07:01:00");
    EXPECT_EQ(s.column("SELECT COALESCE(DH_AckAt,'-') FROM Tab_DeliveryHistory ORDER BY DH_ID"),
              (QStringList{"-", "-", "2026-12-14 07:01:00"}));
}

// The producers against a port where nothing listens: rows stay waiting.
class ProducerHistoryTest : public testing::Test
{
protected:
    ProducerHistoryTest()
    {
        // Entries, rows and log lines carry the signed-in name; the destructor signs out with an
        // empty name.
        Requester::signIn("值班员");
        h.addDisplay(1, "甲", "BX-GP000001");
        h.addDisplay(2, "乙", "BX-GP000002");
        h.addProgram(10, 1, 1, "早间", 1);
        h.tree.add(1, "甲", "BX-GP000001");
        h.tree.add(2, "乙", "BX-GP000002");
    }
    ~ProducerHistoryTest() override
    {
        // Stops the pool's send threads in the destructor body, before the harness member and its
        // database are destroyed.
        h.pool.TerminateAll();
        Requester::signIn(QString());
    }

    // closedPort() gives the harness an address no send can reach, so no row is ever acknowledged
    // by a sender.
    ProducerHarness h{ProducerHarness::closedPort()};
};

TEST_F(ProducerHistoryTest, EachQueuedRowHasItsHistoryEntryWithWhoQueuedItAndOneOperationLogLine)
{
    h.producer.produceCommand(TaskCommand::selectedDisplayCommands().front());
    // The two displays get consecutive numbers, first and first + 1, in the order of the tree.
    const int first = h.producer.lastNumbers().first;
    // DH_Desk holds this computer's name, appended after the operator.
    EXPECT_EQ(
        h.column("SELECT DI_ID||':'||CMDID||':'||DH_Operator||':'||DH_Desk FROM Tab_DeliveryHistory ORDER BY DH_ID"),
        (QStringList{QStringLiteral("1:%1:值班员:").arg(first) + LocalComputerName(),
                     QStringLiteral("2:%1:值班员:").arg(first + 1) + LocalComputerName()}));
    EXPECT_EQ(h.column("SELECT DI_ID||':'||CMDID FROM TabTasklist ORDER BY rid"),
              (QStringList{QStringLiteral("1:%1").arg(first), QStringLiteral("2:%1").arg(first + 1)}));
    EXPECT_EQ(h.column("SELECT TL_Operator FROM TabTasklist ORDER BY rid"), (QStringList{"值班员", "值班员"}));
    // One log line for the whole call, counting the displays queued: 2.
    EXPECT_EQ(h.column("SELECT U_Name||':'||UL_Information FROM Tab_UserLog"), QStringList{"值班员:开电 2 台"});

    // An equal row is refused as before: no entry, and the line counts no display.
    h.producer.produceCommand(TaskCommand::selectedDisplayCommands().front());
    EXPECT_EQ(h.scalar("SELECT COUNT(*) FROM Tab_DeliveryHistory"), 2);
    // The second call queues nothing because both rows are already waiting, and its line counts 0
    // displays.
    EXPECT_EQ(h.column("SELECT UL_Information FROM Tab_UserLog"), (QStringList{"开电 2 台", "开电 0 台"}));
}

TEST_F(ProducerHistoryTest, ResendMissingReArmsAnEqualRowUnderAFreshNumberAndQueuesNothingConfirmed)
{
    // Brightness was submitted once; then the level changed, so it is missing again.
    h.tree.node(2).checked = false;
    h.producer.produceCommand(*std::find_if(TaskCommand::selectedDisplayCommands().begin(),
                                            TaskCommand::selectedDisplayCommands().end(),
                                            [](const TaskCommand &c) { return c.code == TaskCommand::Brightness; }));
    // Sending stopped, the test marks the row submitted and acknowledges its history entry by
    // hand, as a successful send would.
    h.pool.TerminateAll();
    SqlStatement::execute(h.db(), "UPDATE TabTasklist SET SubmitState='已提交'");
    const BoundStatement ack = DeliveryHistory::acknowledged(1, h.producer.lastNumbers().first, "2026-12-14 07:01:00");
    SqlStatement::execute(h.db(), ack.text, ack.values);
    // Raising display 1's level to 12 makes its acknowledged brightness stale, so the status lists
    // brightness as missing again while an equal submitted row already exists.
    SqlStatement::execute(h.db(), "UPDATE Tab_DisplayInfo SET DI_IsNet=12 WHERE DI_ID=1");
    const int rid = h.scalar("SELECT rid FROM TabTasklist");

    // Only display 1 is online at 08:00; 乙 counts as offline.
    std::vector<FleetStatus::Display> displays =
        FleetStatus::compute(FleetSnapshot::load(h.db()), {1}, QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
    QStringList confirmed;
    // The confirmation callback records caption and lines and returns true to accept; the second
    // callback ignores its text.
    MissingResend resend(
        h.pool,
        [&confirmed](const SendConfirmation &confirmation) {
            confirmed << confirmation.caption << confirmation.lines;
            return true;
        },
        [](const QString &) {});
    const std::optional<MissingResend::Queued> queued = resend.resend(displays);
    h.pool.TerminateAll();

    ASSERT_TRUE(queued);
    // 乙 is offline: nothing is queued for it.
    EXPECT_EQ(confirmed, (QStringList{"补发缺失", "甲：早间、播放列表、定时开关机、亮度"}));
    EXPECT_EQ(queued->rearmedRids, std::vector<int>{rid});
    // Four items went out in the order of the confirmation line, so brightness, last, gets first +
    // 3; three new rows plus the re-armed one make four.
    EXPECT_EQ(h.column("SELECT PI_CMD||':'||CMDID||':'||SubmitState FROM TabTasklist WHERE rid=?", {rid}),
              QStringList{QStringLiteral("242:%1:未提交").arg(queued->numbers.first + 3)});
    EXPECT_EQ(h.scalar("SELECT COUNT(*) FROM TabTasklist"), 4);
    EXPECT_EQ(queued->numbers.next, queued->numbers.first + 4);
    // The stored MaxTransNo holds the next number to hand out, first + 4.
    EXPECT_EQ(h.scalar("SELECT fieldvalue FROM tabparameter WHERE fieldname='MaxTransNo'"), queued->numbers.next);

    // Once all is confirmed, nothing is missing and nothing is queued.
    SqlStatement::execute(h.db(), "UPDATE Tab_DeliveryHistory SET DH_AckAt='2026-12-14 08:01:00'");
    SqlStatement::execute(h.db(), "UPDATE TabTasklist SET SubmitState='已提交'");
    displays = FleetStatus::compute(FleetSnapshot::load(h.db()), {1}, QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
    EXPECT_EQ(displays.at(0).state, FleetStatus::State::Consistent);
    EXPECT_FALSE(resend.resend(displays));
    EXPECT_EQ(h.scalar("SELECT COUNT(*) FROM TabTasklist"), 4);
}

} // namespace
