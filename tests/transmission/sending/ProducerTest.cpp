/*
 * Drives TaskProducer through ProducerHarness against a closed port. It checks the rows written to
 * TabTasklist, the MaxTransNo counter, confirmations, dialogs, progress and grid events, and how
 * SendThreadPool assigns queues. The fixture stores displays 5, 19 and 20; in the tree 5 and 20
 * are checked, while 19 is unchecked and offline. Questions go to an installed
 * ScriptedDialogService, whose answers a test queues before producing. Across the tests, a command
 * numbering n target rows starts at the stored value plus one and leaves the counter n + 1 higher,
 * wrapping after 3000.
 */
#include "ProducerHarness.h"
#include "QtPrinters.h"
#include "ScriptedDialogService.h"

#include "common/AppError.h"
#include "common/ProcessState.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "data/SqlStatement.h"
#include "data/RowInserter.h"
#include "data/Transaction.h"
#include "transmission/tasks/CommandRows.h"
#include "transmission/tasks/StatementBatch.h"
#include "transmission/sending/TSendThread.h"
#include "transmission/tasks/TaskTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

class ProducerTest : public ::testing::Test, public ProducerHarness
{
protected:
    ProducerTest()
        : ProducerHarness(closedPort())
    {
        for (int id : {5, 19, 20})
            addDisplay(id, QStringLiteral("屏%1").arg(id), QStringLiteral("BX-GP0000%1").arg(id));
        tree.add(5, QStringLiteral("屏5"), QStringLiteral("BX-GP000005"));
        tree.add(19, QStringLiteral("屏19"), QStringLiteral("BX-GP000019"), false, false);
        tree.add(20, QStringLiteral("屏20"), QStringLiteral("BX-GP000020"));
    }

    // Full rows as CMDID|DI_ID|PI_ID|PI_CMD|PI_CMDSTR|PI_Matter|DI_Name|DI_GPRSNum, in insertion
    // order.
    QStringList rows() const
    {
        return column(QStringLiteral(
            "SELECT CMDID || '|' || DI_ID || '|' || PI_ID || '|' || PI_CMD || '|' || PI_CMDSTR || '|' || "
            "PI_Matter || '|' || DI_Name || '|' || DI_GPRSNum FROM TabTasklist ORDER BY rid"));
    }

    int maxTransNo() const { return GetParamValue(db(), kMaxTransNo); }
    void setMaxTransNo(int value) const
    {
        GetParamValue(db(), kMaxTransNo); // a missing counter is created first
        SetParamValue(db(), kMaxTransNo, value);
    }

    // Installed for the whole test, so every question the producer asks goes to the script.
    ScriptedDialogService::Installed dialogs;
};

TEST_F(ProducerTest, EveryCommandMakesOneNumberedRowPerSelectedDisplay)
{
    for (const TaskCommand &command : TaskCommand::selectedDisplayCommands()) {
        SqlStatement::execute(db(), QStringLiteral("DELETE FROM TabTasklist"));
        setMaxTransNo(40);
        tree.highlight(19); // highlighted but unchecked: a target, and checked on the way
        tree.setChecked(19, false);
        producer.produceCommand(command);
        // Command rows carry PI_ID 0 and the caption as both PI_CMDSTR and PI_Matter.
        const QString tail = QStringLiteral("|0|%1|%2|%2|").arg(command.code).arg(command.caption);
        EXPECT_EQ(rows(),
                  (QStringList{QStringLiteral("41|5") + tail + QStringLiteral("屏5|BX-GP000005"),
                               QStringLiteral("42|19") + tail + QStringLiteral("屏19|BX-GP000019"),
                               QStringLiteral("43|20") + tail + QStringLiteral("屏20|BX-GP000020")}))
            << qPrintable(command.caption);
        // From 40, the rows take 41 to 43 and the counter moves to 44.
        EXPECT_EQ(maxTransNo(), 44) << qPrintable(command.caption);
        EXPECT_EQ(confirmCaptions.back(), command.caption);
        EXPECT_EQ(confirmNames.back(), (QStringList{"屏5", "屏19", "屏20"}));
        EXPECT_TRUE(tree.node(19).checked);
    }
    // Displays 5 and 19 share queue 0, display 20 is served by queue 1.
    ASSERT_EQ(pool.count(), 2);
    EXPECT_EQ(pool.thread(0)->queueNumber(), 0);
    EXPECT_EQ(pool.thread(1)->queueNumber(), 1);
    EXPECT_TRUE(pool.startList().isEmpty());
    // One grid refresh per command.
    EXPECT_EQ(gridRefreshes, static_cast<int>(TaskCommand::selectedDisplayCommands().size()));
}

// Cancelling both a command and a program send leaves no row, an untouched counter and no queue
// thread.
TEST_F(ProducerTest, CancelWritesNothingAndConsumesNoNumber)
{
    setMaxTransNo(12);
    confirmAnswer = false;
    producer.produceCommand(TaskCommand::selectedDisplayCommands().front());
    producer.sendPrograms();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(maxTransNo(), 12);
    EXPECT_EQ(pool.count(), 0);
}

TEST_F(ProducerTest, NoSelectionStillAdvancesTheCounterAndWrapsAfter3000)
{
    for (int id : {5, 20})
        tree.setChecked(id, false);
    // With no target, 3000 still moves to 3001. The next command's first number would be 3002,
    // past 3000, so it wraps to 1 and the counter becomes 2.
    setMaxTransNo(3000);
    // Index 2 is 校时, code 243, as the row expected below shows.
    producer.produceCommand(TaskCommand::selectedDisplayCommands().at(2));
    EXPECT_TRUE(confirmNames.back().isEmpty());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(pool.count(), 0);
    EXPECT_EQ(maxTransNo(), 3001);
    tree.setChecked(5, true);
    producer.produceCommand(TaskCommand::selectedDisplayCommands().at(2));
    EXPECT_EQ(rows(), QStringList{"1|5|0|243|校时|校时|屏5|BX-GP000005"});
    EXPECT_EQ(maxTransNo(), 2);
}

TEST_F(ProducerTest, EqualRowIsLoggedAndItsQueueStillStarted)
{
    // Display 19 stays unchecked, so each command targets 5 and 20. The second power on is refused
    // for both and logged, and its numbers 4 and 5 stay unused. Power off is a different command
    // and adds two rows.
    setMaxTransNo(0);
    const TaskCommand &powerOn = TaskCommand::selectedDisplayCommands().front();
    producer.produceCommand(powerOn);
    producer.produceCommand(powerOn);
    EXPECT_EQ(rows().size(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("已存在:DI_ID=5 AND PI_ID=0 AND PI_CMD=248 AND PI_CMDSTR='开电'")));
    EXPECT_TRUE(log.contains(QStringLiteral("已存在:DI_ID=20 AND PI_ID=0 AND PI_CMD=248 AND PI_CMDSTR='开电'")));
    EXPECT_EQ(maxTransNo(), 6) << "numbers meant for equal rows are not reused";
    producer.produceCommand(TaskCommand::selectedDisplayCommands().at(1));
    EXPECT_EQ(rows().size(), 4) << "power off differs from power on";
}

TEST_F(ProducerTest, FirmwareUpgradeNeedsAHighlightedDisplayAndAYes)
{
    setMaxTransNo(9);
    // With no highlighted display, only the hint is shown and nothing is written.
    producer.produceFirmwareUpgrade();
    EXPECT_EQ(dialogs->askedTexts(), QStringList{"请先选中某一显示屏，再操作!"});
    tree.highlight(20);
    dialogs->answerNext(DialogService::No);
    producer.produceFirmwareUpgrade();
    EXPECT_TRUE(rows().isEmpty());
    // This attempt has no answer queued and goes ahead: row 10 for display 20, counter from 9 to
    // 11.
    producer.produceFirmwareUpgrade();
    // The question carries the estimate sentence for one 40-byte frame on one queue.
    EXPECT_EQ(dialogs->askedTexts().back(),
              QStringLiteral("请确认开始固件升级:[屏20]？\n共1帧，40字节，1个队列并行，预计0.1秒送达"));
    EXPECT_EQ(rows(), QStringList{"10|20|0|223|固件升级|固件升级|屏20|BX-GP000020"});
    EXPECT_EQ(maxTransNo(), 11);
}

TEST_F(ProducerTest, SendProgramsQueuesPendingProgramsOfOnlineDisplaysOnly)
{
    // The third argument orders the play list, so 甲 (order 1) is numbered before 乙 (order 2)
    // although its program id is higher. The submitted program and offline display 19's program
    // get no row.
    addProgram(1, 1, 2, QStringLiteral("乙"), 5);
    addProgram(2, 2, 1, QStringLiteral("甲"), 5);
    addProgram(3, 3, 3, QStringLiteral("交过"), 5, QStringLiteral("已提交"));
    addProgram(4, 4, 1, QStringLiteral("离线的"), 19);
    tree.setChecked(19, true);
    setMaxTransNo(0);
    producer.sendPrograms();
    EXPECT_TRUE(dialogs->asked().isEmpty()) << "an empty task table asks no clear-first question";
    EXPECT_EQ(confirmCaptions.back(), QStringLiteral("发送节目"));
    EXPECT_EQ(rows(), (QStringList{"1|5|2|250|发送节目|甲|屏5|BX-GP000005", "2|5|1|250|发送节目|乙|屏5|BX-GP000005"}));
    EXPECT_TRUE(log.contains(QStringLiteral("屏:BX-GP000019不在线，不发送节目.")));
    // Display 20 is online without programs to send: no row, but its queue is woken.
    EXPECT_EQ(pool.count(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("队列[1]:启动发送任务成功")));
    // Two rows from 0 take numbers 1 and 2, and the counter becomes 3; offline 19 takes no number.
    EXPECT_EQ(maxTransNo(), 3);
    EXPECT_EQ(gridEvents, (QStringList{"updates off", "updates on", "refresh"}))
        << "the grid's updates stay suspended while rows are produced, then it is reloaded once";
}

TEST_F(ProducerTest, ADatabaseErrorLeavesNoRowOfTheCommandAndKeepsTheCounter)
{
    addProgram(1, 1, 1, QStringLiteral("甲"), 5);
    addProgram(2, 2, 2, QStringLiteral("乙"), 20);
    setMaxTransNo(30);
    // The trigger refuses only display 20's inserts, so the failure comes after display 5's row is
    // written in the same run.
    SqlStatement::execute(db(),
                          QStringLiteral("CREATE TRIGGER refuse_twenty BEFORE INSERT ON TabTasklist WHEN NEW.DI_ID=20 "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    struct Case
    {
        const char *name;
        std::function<void()> produce;
    };
    const Case cases[] = {
        {"command", [&] { producer.produceCommand(TaskCommand::selectedDisplayCommands().front()); }},
        {"send programs", [&] { producer.sendPrograms(); }},
    };
    for (const Case &c : cases) {
        // Cleared per case, so each case's grid events are judged alone.
        gridEvents.clear();
        EXPECT_THROW(c.produce(), AppError) << c.name;
        EXPECT_TRUE(rows().isEmpty()) << c.name << ": rows written before the error are rolled back";
        EXPECT_EQ(maxTransNo(), 30) << c.name;
        EXPECT_FALSE(gridEvents.contains(QStringLiteral("refresh"))) << c.name;
        // If the grid's updates were suspended, they must end switched back on.
        EXPECT_TRUE(gridEvents.isEmpty() || gridEvents.back() == QStringLiteral("updates on")) << c.name;
    }
    SqlStatement::execute(db(), QStringLiteral("DROP TRIGGER refuse_twenty"));
    // Once the trigger is gone, the same connection writes again and numbering resumes at 31.
    producer.produceCommand(TaskCommand::selectedDisplayCommands().front());
    EXPECT_EQ(rows(), (QStringList{"31|5|0|248|开电|开电|屏5|BX-GP000005", "32|20|0|248|开电|开电|屏20|BX-GP000020"}))
        << "the connection is usable after the rollback and the numbers start where they stood";
    EXPECT_EQ(maxTransNo(), 33);
}

// Queues save their results on their own connections while "发送节目" writes its rows: the producer
// holds the write lock from its start, so neither side fails with "database is locked" and every
// row of both lands.
TEST_F(ProducerTest, SendProgramsAndFiftySavingQueuesDoNotLockEachOtherOut)
{
    constexpr int kDisplays = 100;
    constexpr int kPrograms = 20;
    constexpr int kSavers = 50;
    constexpr int kLeastBatchesPerSaver = 5;
    constexpr int kStatementsPerBatch = 3;
    settings.threadSendCount = 1000; // one queue for all, kept busy with its closed port
    for (int p = 1; p <= kPrograms; ++p)
        addProgram(p, p, p, QStringLiteral("节目%1").arg(p), 1000);
    // The setup of 100 displays and their links runs as one transaction.
    SqlStatement::execute(db(), QStringLiteral("BEGIN"));
    for (int id = 1000; id < 1000 + kDisplays; ++id) {
        addDisplay(id, QStringLiteral("屏%1").arg(id), QStringLiteral("BX-%1").arg(id, 8, 10, QLatin1Char('0')));
        tree.add(id, QStringLiteral("屏%1").arg(id), QStringLiteral("BX-%1").arg(id, 8, 10, QLatin1Char('0')));
        // Display 1000 already has every program through addProgram, so only the other displays
        // are linked.
        for (int p = 1; p <= kPrograms && id > 1000; ++p)
            link(p, id);
    }
    SqlStatement::execute(db(), QStringLiteral("COMMIT"));
    // With 19 already unchecked, only the 100 new displays are targets: 100 × 20 = 2000 rows.
    for (int id : {5, 20})
        tree.setChecked(id, false);

    LineCollector saverLines;
    std::atomic<int> started{0};
    std::atomic<bool> produced{false};
    std::atomic<int> batches{0};
    std::vector<std::thread> savers;
    for (int saver = 0; saver < kSavers; ++saver)
        savers.emplace_back([&, saver] {
            const StatementBatch batch([&](const QString &line) { saverLines.add(line); },
                                       [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
            ++started;
            // Saving goes on for as long as the producer runs.
            for (int b = 0; b < kLeastBatchesPerSaver || !produced; ++b) {
                std::vector<BoundStatement> statements;
                for (int i = 0; i < kStatementsPerBatch; ++i)
                    statements.push_back({QStringLiteral("insert into Tab_SendLog (DI_ID,PI_ID,Result) VALUES (?,?,?)"),
                                          {saver, b * kStatementsPerBatch + i, QStringLiteral("成功")}});
                try {
                    const std::lock_guard writeLock(ProcessState::instance().databaseWriteLock);
                    batch.RunStatementBatch(Database::local(), statements);
                    ++batches;
                } catch (const AppError &error) {
                    saverLines.add(error.message());
                }
            }
            // Releases this thread's connection before the thread ends.
            Database::closeThreadConnection();
        });
    // Production starts only after every saver runs, so saving and producing overlap.
    while (started < kSavers)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_NO_THROW(producer.sendPrograms());
    // Lets each saver stop once it has done its least batches.
    produced = true;
    pool.StopAll(); // the queue's 2,000 rows are not what this is about
    for (std::thread &saver : savers)
        saver.join();

    // Any line from a saver, whether a batch message or an AppError, fails the test.
    EXPECT_TRUE(saverLines.lines().isEmpty()) << qPrintable(saverLines.lines().join('\n'));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TabTasklist")), kDisplays * kPrograms);
    // Distinct numbers show that no number was handed out twice while the savers were writing.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT CMDID) FROM TabTasklist")), kDisplays * kPrograms);
    EXPECT_GE(batches, kSavers * kLeastBatchesPerSaver);
    // Every batch that returned stored all three of its log rows.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Tab_SendLog")), batches * kStatementsPerBatch);
}

// Display 20's row 77 makes the table non-empty, so sending programs first asks whether to clear
// it, and a Yes is confirmed by a second question. Only two Yes answers remove row 77, leaving
// display 5's program row alone.
TEST_F(ProducerTest, SendProgramsOffersToClearTheTaskTableFirst)
{
    addProgram(1, 1, 1, QStringLiteral("甲"), 5);
    TaskTable(db()).InsertTask({77, 20, QStringLiteral("校时"), QStringLiteral("校时"), QStringLiteral("屏20"),
                                QStringLiteral("BX-GP000020"), 243, 0});
    struct Case
    {
        const char *name;
        std::vector<int> answers;
        int rowsLeft;
    };
    for (const Case &c : {Case{"keep", {DialogService::No}, 2},
                          Case{"clear, then think again", {DialogService::Yes, DialogService::No}, 2},
                          Case{"clear", {DialogService::Yes, DialogService::Yes}, 1}}) {
        // Only program rows are removed between cases, so row 77 survives unless a case clears it.
        SqlStatement::execute(db(), QStringLiteral("DELETE FROM TabTasklist WHERE PI_CMD=250"));
        dialogs->clear();
        for (int answer : c.answers)
            dialogs->answerNext(answer);
        producer.sendPrograms();
        EXPECT_EQ(dialogs->asked().front().caption, QStringLiteral("提示")) << c.name;
        EXPECT_EQ(dialogs->askedTexts().front(), QStringLiteral("是否自动清空当前任务列表？")) << c.name;
        // The confirming question is asked only after a first Yes.
        if (c.answers.front() == DialogService::Yes) {
            EXPECT_EQ(dialogs->askedTexts().at(1), QStringLiteral("请确认清空当前发送任务？")) << c.name;
        }
        EXPECT_EQ(rows().size(), c.rowsLeft) << c.name;
    }
}

TEST_F(ProducerTest, SendProgramToCheckedDisplaysIgnoresHighlightAndUnchecks)
{
    // The confirmation names 5 and 19 but not the unchecked 20. 19 is offline and takes neither
    // row nor number, so only 5 gets a row, and 5 ends unchecked.
    tree.highlight(19);
    tree.setChecked(20, false);
    setMaxTransNo(0);
    producer.sendProgramToCheckedDisplays(8, QStringLiteral("节目八"));
    EXPECT_EQ(confirmNames.back(), (QStringList{"屏5", "屏19"}));
    EXPECT_EQ(rows(), QStringList{"1|5|8|250|发送节目|节目八|屏5|BX-GP000005"});
    EXPECT_FALSE(tree.node(5).checked);
    EXPECT_EQ(maxTransNo(), 2);
}

TEST_F(ProducerTest, ProgressIsReportedAfterEveryTargetDisplay)
{
    // Each of the three targets reports once even without a row, as offline 19 does in the program
    // sends.
    tree.setChecked(19, true); // offline: "发送节目" passes it by, and it still counts
    struct Case
    {
        const char *name;
        std::function<void()> produce;
        QStringList reports;
    };
    const Case cases[] = {
        {"command",
         [&] { producer.produceCommand(TaskCommand::selectedDisplayCommands().front()); },
         {"1/3", "2/3", "3/3"}},
        {"send programs", [&] { producer.sendPrograms(); }, {"1/3", "2/3", "3/3"}},
        {"send one program",
         [&] { producer.sendProgramToCheckedDisplays(8, QStringLiteral("节目八")); },
         {"1/3", "2/3", "3/3"}},
    };
    for (const Case &c : cases) {
        SqlStatement::execute(db(), QStringLiteral("DELETE FROM TabTasklist"));
        for (int id : {5, 19, 20})
            tree.setChecked(id, true);
        progress.clear();
        c.produce();
        EXPECT_EQ(progress, c.reports) << c.name;
    }
    progress.clear();
    confirmAnswer = false;
    producer.produceCommand(TaskCommand::selectedDisplayCommands().front());
    EXPECT_TRUE(progress.isEmpty()) << "a cancelled command reports nothing";
}

// Rows and history entries are written several to a statement. With more rows than one statement
// takes and a count that is no multiple of it, every row and its entry is stored once, numbered in
// display and play order; a number meant for an equal row already waiting stays unused.
TEST_F(ProducerTest, SendProgramsToManyDisplaysStoresEveryRowAndEntryInOrder)
{
    // Thirteen displays each get the 11 programs in play order 11 down to 1. Every display–program
    // pair takes a number, including display 104's program 4, which is refused because row 900
    // already waits. That gives 13 × 11 = 143 numbers, 142 new rows and a counter of 144.
    constexpr int kPrograms = 11;
    constexpr int kWaiting = 104; // already waits for program 4
    std::vector<int> displays{5, 20};
    for (int id = 100; id < 111; ++id) {
        addDisplay(id, QStringLiteral("屏%1").arg(id), QStringLiteral("BX-GP000%1").arg(id));
        tree.add(id, QStringLiteral("屏%1").arg(id), QStringLiteral("BX-GP000%1").arg(id));
        displays.push_back(id);
    }
    // Play order is the reverse of the program numbers.
    for (int program = 1; program <= kPrograms; ++program) {
        addProgram(program, program, kPrograms + 1 - program, QStringLiteral("节目%1").arg(program), displays.front());
        for (std::size_t d = 1; d < displays.size(); ++d)
            link(program, displays[d]);
    }
    TaskTable(db()).InsertTask({900, kWaiting, QStringLiteral("发送节目"), QStringLiteral("节目4"),
                                QStringLiteral("屏104"), QStringLiteral("BX-GP000104"), TaskCommand::Program, 4});
    dialogs->answerNext(DialogService::No); // keep the waiting row
    setMaxTransNo(0);
    producer.sendPrograms();

    QStringList expected;
    int number = 0;
    for (const int id : displays) {
        for (int program = kPrograms; program >= 1; --program) {
            ++number;
            // The refused pair still consumes its number.
            if (id == kWaiting && program == 4)
                continue;
            expected << QStringLiteral("%1|%2|%3|250|发送节目|节目%3|屏%2|BX-GP%4")
                            .arg(number)
                            .arg(id)
                            .arg(program)
                            .arg(id, 6, 10, QLatin1Char('0'));
        }
    }
    // Guards the premise: enough rows for more than two insert statements, with a last one only
    // partly filled.
    ASSERT_GT(expected.size(), 2 * RowInserter::kChunkRows);
    ASSERT_NE(expected.size() % RowInserter::kChunkRows, 0);
    // Row 900 was inserted first and so sorts first by rid.
    expected.prepend(QStringLiteral("900|104|4|250|发送节目|节目4|屏104|BX-GP000104"));
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(maxTransNo(), number + 1);
    // rid>1 leaves out row 900, which got no history entry in this run.
    EXPECT_EQ(
        column(QStringLiteral("SELECT CMDID || '|' || DI_ID || '|' || PI_ID FROM Tab_DeliveryHistory ORDER BY DH_ID")),
        column(
            QStringLiteral("SELECT CMDID || '|' || DI_ID || '|' || PI_ID FROM TabTasklist WHERE rid>1 ORDER BY rid")))
        << "one history entry per new row, in the same order";
}

// A command's rows are held for a while before they are written: reading a display's rows sees
// the rows held for it, whether the second equal row is refused or re-arms the first.
TEST_F(ProducerTest, HeldRowsCountAsStoredForEqualRowsAndReArming)
{
    // Rows are held inside a Write transaction until commit. rowsOf includes held rows, so the
    // second identical add sees the first. Refuse logs the equal row and keeps number 1, while
    // Rearm writes the held row under the second number 2 and records a second history entry.
    // Either way the counter ends at 3.
    const DisplaySelection::Display display{5, QStringLiteral("屏5"), QStringLiteral("BX-GP000005")};
    struct Case
    {
        const char *name;
        CommandRows::EqualRows equalRows;
        QStringList rows;
        std::size_t rearmed;
        int historyEntries;
    };
    const Case cases[] = {
        {"refused", CommandRows::EqualRows::Refuse, {"1|5|0|248|开电|开电|屏5|BX-GP000005"}, 0, 1},
        {"re-armed under the second number",
         CommandRows::EqualRows::Rearm,
         {"2|5|0|248|开电|开电|屏5|BX-GP000005"},
         1,
         2},
    };
    for (const Case &c : cases) {
        SqlStatement::execute(db(), QStringLiteral("DELETE FROM TabTasklist"));
        SqlStatement::execute(db(), QStringLiteral("DELETE FROM Tab_DeliveryHistory"));
        const QString equalLine = QStringLiteral("已存在:DI_ID=5 AND PI_ID=0 AND PI_CMD=248 AND PI_CMDSTR='开电'");
        const int equalLinesBefore = log.count(equalLine);
        setMaxTransNo(0);
        Transaction transaction(db(), Transaction::Lock::Write);
        CommandRows command(
            db(), 1, [this](const QString &line) { log.add(line); }, c.equalRows);
        TaskTable::DisplayRows known = command.rowsOf(display.id);
        command.add(known, display, QStringLiteral("开电"), QStringLiteral("开电"), TaskCommand::Power, 0);
        TaskTable::DisplayRows again = command.rowsOf(display.id);
        command.add(again, display, QStringLiteral("开电"), QStringLiteral("开电"), TaskCommand::Power, 0);
        command.commit(transaction);
        EXPECT_EQ(rows(), c.rows) << c.name;
        EXPECT_EQ(command.rearmed().size(), c.rearmed) << c.name;
        EXPECT_EQ(log.count(equalLine) - equalLinesBefore, c.equalRows == CommandRows::EqualRows::Refuse ? 1 : 0)
            << c.name;
        EXPECT_EQ(command.refusedLine(QStringLiteral("开电")).isEmpty(), c.equalRows == CommandRows::EqualRows::Rearm)
            << c.name;
        EXPECT_EQ(maxTransNo(), 3) << c.name;
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Tab_DeliveryHistory")), c.historyEntries) << c.name;
    }
}

// With every queue in use a display of any id still finds its queue: the id ranges wrap around
// the 200 queues.
TEST_F(ProducerTest, WithEveryQueueInUseDisplaysOfAnyIdFindTheirQueue)
{
    // Fills every slot with the first display id of its range, so no slot is free when the larger
    // ids arrive.
    for (int queue = 0; queue < SendThreadPool::kSlots; ++queue)
        ASSERT_EQ(pool.QueueThreadFor(queue * settings.threadSendCount, QStringLiteral("屏%1").arg(queue)), queue);
    pool.StartMarkedQueues();
    struct Case
    {
        int displayId;
        int slot;
    };
    // The expected slots fit id / ThreadSendCount modulo 200 with 20 ids per queue: 4000 gives
    // 200, so 0; 9999 gives 499, so 99; 3999 gives 199; 123456 gives 6172, so 172.
    for (const Case &c : {Case{4000, 0}, Case{9999, 99}, Case{3999, 199}, Case{123456, 172}}) {
        EXPECT_TRUE(pool.serves(c.displayId)) << c.displayId;
        EXPECT_EQ(pool.QueueThreadFor(c.displayId, QStringLiteral("屏%1").arg(c.displayId)), c.slot) << c.displayId;
        EXPECT_EQ(pool.thread(c.slot)->queueNumber(), Queues::of(c.displayId, settings.threadSendCount)) << c.displayId;
    }
    // Wrapped ids reuse existing threads, so the count stays at 200.
    EXPECT_EQ(pool.count(), SendThreadPool::kSlots);
    pool.StartMarkedQueues();
    EXPECT_FALSE(log.anyStartsWith(QStringLiteral("队列[-1]")));
    EXPECT_FALSE(log.anyStartsWith(QStringLiteral("屏[屏4000]")));
}

} // namespace

// A queue whose thread cannot open its database connection is reported by display, counts as not
// served, is never reported as started, and gets a new thread with the queue's next task.
TEST_F(ProducerTest, AQueueThatCannotOpenItsConnectionIsReportedAndTriedAgain)
{
    // Points the configuration at a database file in a folder that does not exist, so the new
    // queue thread fails to open its connection. The configuration is restored right after, so the
    // retry can open.
    const DatabaseTarget reachable = Database::target();
    DatabaseTarget absent = reachable;
    absent.url = QStringLiteral("sqlite:%1/absent/marqueelink.db").arg(database.folder().path());
    Database::configure(absent);
    const int slot = pool.QueueThreadFor(5, QStringLiteral("屏5"));
    const bool failed = waitUntil([&] { return pool.thread(slot)->failedToOpen(); });
    Database::configure(reachable);
    ASSERT_TRUE(failed);
    EXPECT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("屏[屏5]:启动发送任务失败")); }));
    // A failed thread does not serve its display, and StartMarkedQueues logs no queue start for
    // it.
    EXPECT_FALSE(pool.serves(5));
    pool.StartMarkedQueues();
    EXPECT_FALSE(log.anyStartsWith(QStringLiteral("队列[")));

    // Display 19 maps to the same queue as 5. The failed thread is replaced in its slot rather
    // than added, so the count stays 1 and display 5 is served again.
    EXPECT_EQ(pool.QueueThreadFor(19, QStringLiteral("屏19")), slot);
    EXPECT_EQ(pool.count(), 1);
    EXPECT_TRUE(pool.serves(5));
    pool.StartMarkedQueues();
    EXPECT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("队列[%1]:启动发送任务成功").arg(slot)); }));
    EXPECT_FALSE(pool.thread(slot)->failedToOpen());
}
