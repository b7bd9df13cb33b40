/*
 * Tests the parts of the send pipeline: schedule strings, the mapping from display ids to queues,
 * switching the current display with its play list, and the task table's inserts, duplicate
 * checks, queue queries, result statements and statement batch retries. TaskTableTest cases run on
 * the fixture's database: they add displays and programs, then read tables back as text columns
 * joined with '|' so whole rows can be compared. Table-driven cases carry the expected values, and
 * each expectation streams the case's inputs so a failure names its case.
 */
#include "QtPrinters.h"
#include "SendingFixture.h"

#include "common/AppError.h"
#include "common/ProcessState.h"
#include "data/SqlStatement.h"
#include "transmission/sending/CurrentDisplay.h"
#include "transmission/tasks/PlayList.h"
#include "transmission/tasks/Queues.h"
#include "transmission/tasks/ResultStatements.h"
#include "transmission/sending/ScheduleString.h"
#include "transmission/sending/SendThreadPool.h"
#include "transmission/tasks/StatementBatch.h"
#include "transmission/tasks/TaskDataSet.h"
#include "transmission/tasks/TaskQueries.h"
#include "transmission/tasks/TaskTable.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(ScheduleString, PairsOfUsedSlotsInOrder)
{
    struct Case
    {
        const char *schedule;
        std::vector<std::pair<QTime, QTime>> pairs;
    };
    // Each schedule has three comma-terminated slots. A slot with 99:99 at either end is unused
    // and dropped, and the third case keeps only 21:15-23:59. The pairs come back in slot order.
    const Case cases[] = {
        {"07:00-09:30,16:30-19:00,99:99-99:99,", {{QTime(7, 0), QTime(9, 30)}, {QTime(16, 30), QTime(19, 0)}}},
        {"99:99-99:99,99:99-99:99,99:99-99:99,", {}},
        {"99:99-08:00,06:00-99:99,21:15-23:59,", {{QTime(21, 15), QTime(23, 59)}}},
        {"00:00-23:59,01:02-03:04,05:06-07:08,",
         {{QTime(0, 0), QTime(23, 59)}, {QTime(1, 2), QTime(3, 4)}, {QTime(5, 6), QTime(7, 8)}}},
    };
    for (const Case &c : cases) {
        const std::vector<TimePair> pairs = ScheduleTimePairs(QString::fromLatin1(c.schedule));
        ASSERT_EQ(pairs.size(), c.pairs.size()) << c.schedule;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            EXPECT_EQ(pairs[i].on, c.pairs[i].first) << c.schedule;
            EXPECT_EQ(pairs[i].off, c.pairs[i].second) << c.schedule;
        }
    }
}

TEST(ScheduleString, MalformedStringsRaise)
{
    // An empty string, a truncated slot, non-digit times and hour 25 must each throw AppError.
    for (const char *schedule : {"", "07:00-09:30,16:30-19:00,99:99-9", "07:00-09:30,16:30-19:00,ab:cd-99:00,",
                                 "25:00-09:30,99:99-99:99,99:99-99:99,"}) {
        EXPECT_THROW(ScheduleTimePairs(QString::fromLatin1(schedule)), AppError) << schedule;
    }
}

TEST(QueueNumber, DisplaysShareQueuesByIdRangeWrappingAroundTheQueues)
{
    struct Case
    {
        int displayId;
        int perQueue;
        int queue;
    };
    // The cases fit queue = (id / perQueue) mod 200 with perQueue 0 counted as 1. For example
    // 3999/20 gives 199, 4000/20 gives 200 which wraps to 0, 9999/20 gives 499 which becomes 99,
    // and 7/3 gives 2.
    for (const Case &c :
         {Case{5, 20, 0}, Case{19, 20, 0}, Case{20, 20, 1}, Case{0, 20, 0}, Case{3999, 20, 199}, Case{4000, 20, 0},
          Case{4019, 20, 0}, Case{9999, 20, 99}, Case{7, 3, 2}, Case{7, 0, 7}, Case{200, 1, 0}, Case{201, 0, 1}}) {
        EXPECT_EQ(Queues::of(c.displayId, c.perQueue), c.queue) << c.displayId << " / " << c.perQueue;
    }
}

// A failed play-list load leaves the display, its number and its play list as they were; the
// next row of the new display tries the load again.
TEST(CurrentDisplay, DisplayNumberAndPlayListChangeTogetherAfterTheLoad)
{
    struct Step
    {
        int displayId;
        const char *number;
        bool loadFails;
        bool throws;
        const char *currentNumber;
        QStringList playList;
        int loads;
    };
    // Row two shows that the same display with a new number neither reloads nor changes the
    // number. Rows three and five fail to load and leave everything as it was except the load
    // count. Row six finds display 7 still current, so it does not load.
    const Step steps[] = {
        {5, "N5", false, false, "N5", {"5"}, 1},
        {5, "other", false, false, "N5", {"5"}, 1}, // rows of one display share its first number
        {7, "N7", true, true, "N5", {"5"}, 2},
        {7, "N7", false, false, "N7", {"7"}, 3},
        {5, "N5b", true, true, "N7", {"7"}, 4},
        {7, "N7b", false, false, "N7", {"7"}, 4}, // still current after the failed switch
    };
    CurrentDisplay current;
    int loads = 0;
    for (const Step &step : steps) {
        // A new lambda per step picks up that step's failure setting and counts every call, failed
        // ones included.
        const auto load = [&](int displayId) {
            ++loads;
            if (step.loadFails)
                throw AppError(QStringLiteral("play list unreadable"));
            return QStringList{QString::number(displayId)};
        };
        if (step.throws)
            EXPECT_THROW(current.switchTo(step.displayId, QString::fromLatin1(step.number), load), AppError);
        else
            EXPECT_NO_THROW(current.switchTo(step.displayId, QString::fromLatin1(step.number), load));
        EXPECT_EQ(current.number(), QString::fromLatin1(step.currentNumber)) << step.displayId << " " << step.number;
        EXPECT_EQ(current.playList(), step.playList) << step.displayId << " " << step.number;
        EXPECT_EQ(loads, step.loads) << step.displayId << " " << step.number;
    }
}

class TaskTableTest : public ::testing::Test, public SendingFixture
{
protected:
    TaskRow row(int cmdId, int displayId, const QString &cmdStr, int cmd = 248, int programId = 0)
    {
        // Both caption fields take cmdStr. The display name and number are fixed, so rows differ
        // only by their ids, caption, code and program.
        return {cmdId, displayId, cmdStr, cmdStr, QStringLiteral("屏A"), QStringLiteral("BX-GP000001"), cmd, programId};
    }
};

TEST_F(TaskTableTest, AnEqualRowBlocksANewOneWhateverItsStates)
{
    const TaskTable tasks(db());
    ASSERT_TRUE(tasks.InsertTask(row(1, 5, QStringLiteral("开电"))));
    // Rows that differ in caption, display, program or code from the first row are each accepted.
    EXPECT_TRUE(tasks.InsertTask(row(2, 5, QStringLiteral("关电")))) << "power off differs in its caption";
    EXPECT_TRUE(tasks.InsertTask(row(3, 6, QStringLiteral("开电")))) << "another display";
    EXPECT_TRUE(tasks.InsertTask(row(4, 5, QStringLiteral("开电"), 250, 9))) << "another program";

    // Every row is marked submitted and received to show that the duplicate check ignores both
    // states.
    SqlStatement::execute(db(), QStringLiteral("UPDATE TabTasklist SET SubmitState='已提交', SendState='已接收'"));
    QString line;
    EXPECT_FALSE(tasks.InsertTask(row(5, 5, QStringLiteral("开电")), &line));
    // The refusal line names the matching key: display, program, code and caption.
    EXPECT_EQ(line, QStringLiteral("已存在:DI_ID=5 AND PI_ID=0 AND PI_CMD=248 AND PI_CMDSTR='开电'"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TabTasklist")), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TabTasklist WHERE CMDID=5")), 0);

    // The same check against the display's rows read once: stored rows and rows inserted since.
    TaskTable::DisplayRows known = tasks.RowsOf(5);
    // The row set was read once. Row 6 matches stored row 2, and row 8 matches row 7, which the
    // accepted insert added to known. Row 9 differs only by code 251.
    EXPECT_FALSE(tasks.InsertTask(row(6, 5, QStringLiteral("关电")), known));
    EXPECT_TRUE(tasks.InsertTask(row(7, 5, QStringLiteral("开电"), 250, 10), known));
    EXPECT_FALSE(tasks.InsertTask(row(8, 5, QStringLiteral("开电"), 250, 10), known, &line));
    EXPECT_EQ(line, QStringLiteral("已存在:DI_ID=5 AND PI_ID=10 AND PI_CMD=250 AND PI_CMDSTR='开电'"));
    EXPECT_TRUE(tasks.InsertTask(row(9, 5, QStringLiteral("开电"), 251), known)) << "another code";
    // Display 5 ends with stored rows 1, 2 and 4 plus inserted rows 7 and 9.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TabTasklist WHERE DI_ID=5")), 5);
}

TEST_F(TaskTableTest, NewRowsAreUnsubmittedAndKeepQuotesInTexts)
{
    const TaskTable tasks(db());
    // Single and double quotes and text shaped like a statement must be stored verbatim. In the
    // refusal line the single quote appears doubled inside the quoted caption.
    TaskRow quoted = row(7, 3, QStringLiteral("它's \"开电\"; DROP TABLE TabTasklist"));
    quoted.displayName = QStringLiteral("O'Brien 屏");
    ASSERT_TRUE(tasks.InsertTask(quoted));
    QString line;
    EXPECT_FALSE(tasks.InsertTask(quoted, &line));
    EXPECT_TRUE(line.endsWith(QStringLiteral("PI_CMDSTR='它''s \"开电\"; DROP TABLE TabTasklist'")))
        << qPrintable(line);
    // A new row has the unsubmitted and not-received states and no send date, which COALESCE shows
    // as empty.
    EXPECT_EQ(column(QStringLiteral("SELECT DI_Name || '|' || SubmitState || '|' || SendState || '|' || "
                                    "COALESCE(SendDate,'') FROM TabTasklist")),
              QStringList{QStringLiteral("O'Brien 屏|未提交|未接收|")});
}

TEST_F(TaskTableTest, ProgramsToSubmitSkipSubmittedAndRecycledInPlayOrder)
{
    addDisplay(5, QStringLiteral("屏A"), QStringLiteral("BX-GP000001"));
    addDisplay(6, QStringLiteral("屏B"), QStringLiteral("BX-GP000002"));
    addProgram(1, 1, 3, QStringLiteral("三"), 5);
    addProgram(2, 2, 1, QStringLiteral("一"), 5);
    addProgram(3, 3, 2, QStringLiteral("已交"), 5, QStringLiteral("已提交"));
    addProgram(4, 4, 4, QStringLiteral("回收"), 5, QStringLiteral("未提交"), QStringLiteral("回收站"));
    addProgram(5, 5, 5, QStringLiteral("别屏"), 6);
    std::vector<QString> names;
    for (const TaskTable::PendingProgram &program : TaskTable(db()).ProgramsToSubmit(5))
        names.push_back(program.matter);
    // Program 3 is submitted, program 4 is in the recycle bin and program 5 belongs to display 6,
    // so none appear. Program 2, with line space 1, comes before program 1, with line space 3.
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("一"), QStringLiteral("三")}));
    // The play list counts every linked program, the recycle bin too.
    PlayListQuery playLists(db());
    EXPECT_EQ(playLists.LoadPlayList(5), (QStringList{"0", "1", "2", "3"}));
    // A display with no linked programs gets an empty list, not an error.
    EXPECT_EQ(playLists.LoadPlayList(7), QStringList{});
    EXPECT_EQ(playLists.LoadPlayList(5), (QStringList{"0", "1", "2", "3"})) << "the prepared statement runs again";
    // The counts the send estimate takes agree with the lists, display by display.
    const TaskTable tasks(db());
    // Display 5 appears twice so each query also runs a second time. Display 7 has no rows and
    // must give zero on both sides.
    for (const int display : {5, 6, 7, 5}) {
        EXPECT_EQ(tasks.ProgramsToSubmitCount(display), static_cast<int>(tasks.ProgramsToSubmit(display).size()))
            << display;
        EXPECT_EQ(playLists.Length(display), playLists.LoadPlayList(display).size()) << display;
    }
}

TEST_F(TaskTableTest, QueueQueriesSelectTheQueueRangeAndWaitingRows)
{
    // The ids sit at the edges of the 20-id runs and past the wrap at 4000.
    for (int id : {0, 5, 19, 20, 39, 40, 4005, 4020})
        addDisplay(id, QStringLiteral("屏%1").arg(id), QStringLiteral("N%1").arg(id));
    addProgram(1, 1, 1, QStringLiteral("节目"), 19);
    const TaskTable tasks(db());
    int cmdId = 0;
    for (int id : {0, 5, 19, 20, 39, 40, 4005, 4020})
        tasks.InsertTask(row(++cmdId, id, QStringLiteral("校时"), 243));
    tasks.InsertTask(row(++cmdId, 19, QStringLiteral("发送节目"), 250, 1));
    // Program 99 does not exist. The program query for queue 1 returns nothing, yet the command
    // query still returns this row as 20250.
    tasks.InsertTask(row(++cmdId, 20, QStringLiteral("发送节目"), 250, 99)); // program gone
    SqlStatement::execute(db(), QStringLiteral("UPDATE TabTasklist SET SubmitState='已提交' WHERE DI_ID=5"));

    auto displays = [&](const BoundStatement &select) {
        std::vector<int> ids;
        for (const TaskRecord &record : FetchIntoDataSet(db(), select))
            ids.push_back(record.intValue(QStringLiteral("DI_ID")) * 1000 + record.intValue(QStringLiteral("PI_CMD")));
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(displays(TaskQueries::programTasks(0, 20)), std::vector<int>{19250});
    // Displays 4005 and 4020 wrap around the 200 queues into queues 0 and 1.
    EXPECT_EQ(displays(TaskQueries::commandTasks(0, 20)), (std::vector<int>{243, 19243, 19250, 4005243}));
    EXPECT_EQ(displays(TaskQueries::programTasks(1, 20)), std::vector<int>{});
    EXPECT_EQ(displays(TaskQueries::commandTasks(1, 20)), (std::vector<int>{20243, 20250, 39243, 4020243}));
    const TaskDataSet programRows = FetchIntoDataSet(db(), TaskQueries::programTasks(0, 20));
    ASSERT_EQ(programRows.size(), 1u);
    EXPECT_EQ(programRows.front().textValue(QStringLiteral("PI_Matter")), QStringLiteral("节目"));
    EXPECT_EQ(programRows.front().dateValue(QStringLiteral("StartDate")), QDate(2024, 3, 1));
    EXPECT_EQ(programRows.front().timeValue(QStringLiteral("EndTime")), QTime(20, 0));
    const TaskDataSet commandRows = FetchIntoDataSet(db(), TaskQueries::commandTasks(1, 20));
    // A command row carries no program fields, so reading one throws instead of returning a
    // default.
    EXPECT_THROW(commandRows.front().intValue(QStringLiteral("PI_Single")), AppError)
        << "a command row holds no program fields";
}

// Every waiting row reaches exactly the queue Queues::of names, in the order it was queued, at the
// edges of the runs of ids a queue serves, past the wrap around the queues and for negative ids.
TEST_F(TaskTableTest, EachWaitingRowIsFetchedByItsOwnQueueInQueuedOrder)
{
    // Covers negative ids, both sides of each run edge, the wrap at 4000 and 8000, and one large
    // id.
    const std::vector<int> ids{4020, -4001, -4000, -3999, -21,  -20,  -19,  -1,   0,      1, 6,   7,
                               19,   20,    139,   140,   3999, 4000, 4019, 8000, 123456, 5, 4001};
    for (int id : ids)
        addDisplay(id, QStringLiteral("屏%1").arg(id), QStringLiteral("N%1").arg(id));
    const TaskTable tasks(db());
    int cmdId = 0;
    for (int id : ids)
        tasks.InsertTask(row(++cmdId, id, QStringLiteral("校时"), 243));
    for (int id : ids)
        tasks.InsertTask(row(++cmdId, id, QStringLiteral("开电"), 240));
    // The code 243 rows of displays 1 and 4000 become submitted and must reach no queue.
    SqlStatement::execute(
        db(), QStringLiteral("UPDATE TabTasklist SET SubmitState='已提交' WHERE DI_ID IN (1,4000) AND PI_CMD=243"));

    // A count of 0 checks the case that the queue mapping treats like 1.
    for (const int threadSendCount : {0, 1, 7, 20}) {
        std::map<int, std::vector<int>> fetched;
        for (int queue = 0; queue < Queues::kCount; ++queue)
            for (const TaskRecord &record : FetchIntoDataSet(db(), TaskQueries::commandTasks(queue, threadSendCount)))
                fetched[queue].push_back(record.intValue(QStringLiteral("rid")));
        std::map<int, std::vector<int>> expected;
        SqlStatement all(db(),
                         QStringLiteral("SELECT rid,DI_ID FROM TabTasklist WHERE SubmitState<>'已提交' ORDER BY rid"));
        all.exec();
        // A negative id outside queue 0's runs names no queue (the remainder is negative): no queue fetches it.
        while (all.next())
            if (const int queue = Queues::of(all.value(1).toInt(), threadSendCount); queue >= 0)
                expected[queue].push_back(all.value(0).toInt());
        // Whole maps are compared, so a row in the wrong queue, a missing row or rows out of
        // queued order all fail.
        EXPECT_EQ(fetched, expected) << "ThreadSendCount " << threadSendCount;
    }
}

TEST_F(TaskTableTest, ResultStatementsRecordEachOutcome)
{
    addDisplay(5, QStringLiteral("屏A"), QStringLiteral("BX-GP000001"));
    addProgram(8, 3, 1, QStringLiteral("节目八"), 5);
    const TaskTable tasks(db());
    tasks.InsertTask(row(1, 5, QStringLiteral("开电")));
    tasks.InsertTask(row(2, 5, QStringLiteral("发送节目"), 250, 8));
    const QString now = QStringLiteral("2024-03-05 14:07:09");
    const SubmittedTask command{1, 1, 5, QStringLiteral("屏A"), 0, 0, QString(), QStringLiteral("开电")};
    // A program name with a placeholder-like "%3" must appear as it is.
    const SubmittedTask program{
        2, 2, 5, QStringLiteral("屏A"), 8, 3, QStringLiteral("八折%3"), QStringLiteral("发送节目")};

    struct Case
    {
        const char *name;
        ResultStatements::Outcome outcome;
        QStringList tasks;
        QStringList attach;
        QStringList sendLog;
        QStringList lines;
    };
    // Acknowledgements mark the row submitted with the time and write one send log row. Failures
    // also write the time but leave the row unsubmitted, write no send log row and give two lines.
    // Only program outcomes touch the attach row.
    const Case cases[] = {
        {"command acknowledged",
         ResultStatements::commandAcknowledged(command, now),
         {"1|已提交|2024-03-05 14:07:09", "2|未提交|"},
         {"未提交|未接收|"},
         {"5|0|0|屏A|开电|成功|2024-03-05 14:07:09|未上传"},
         {"成功:(屏A):开电 "}},
        {"command failed",
         ResultStatements::commandFailed(command, now),
         {"1|未提交|2024-03-05 14:07:09", "2|未提交|"},
         {"未提交|未接收|"},
         {},
         {"失败:(屏A):开电 ", "  开电 失败,屏A "}},
        {"program acknowledged",
         ResultStatements::programAcknowledged(program, now),
         {"1|未提交|", "2|已提交|2024-03-05 14:07:09"},
         {"已提交|未接收|2024-03-05 14:07:09"},
         {"5|8|3|屏A|八折%3|成功|2024-03-05 14:07:09|未上传"},
         {"成功:提交节目编号:3 名称:八折%3 数量:1 (屏A) "}},
        {"program failed",
         ResultStatements::programFailed(program, now),
         {"1|未提交|", "2|未提交|2024-03-05 14:07:09"},
         {"未提交|未接收|2024-03-05 14:07:09"},
         {},
         {"失败:提交节目编号:3 名称:八折%3 (屏A) ", "  提交节目:3 失败,屏A "}},
    };
    for (const Case &c : cases) {
        // Tables are reset before each case because the outcomes would otherwise pile up on the
        // same rows.
        SqlStatement::execute(db(), QStringLiteral("UPDATE TabTasklist SET SubmitState='未提交', SendDate=NULL"));
        SqlStatement::execute(db(),
                              QStringLiteral("UPDATE Tab_ProgramAttach SET PA_SubmitState='未提交', PA_SendDate=NULL"));
        SqlStatement::execute(db(), QStringLiteral("DELETE FROM Tab_SendLog"));
        // An outcome only carries statements. They run here, in their stored order.
        for (const BoundStatement &statement : c.outcome.statements)
            SqlStatement::execute(db(), statement.text, statement.values);
        EXPECT_EQ(
            column(QStringLiteral("SELECT rid || '|' || SubmitState || '|' || COALESCE(SendDate,'') FROM TabTasklist "
                                  "ORDER BY rid")),
            c.tasks)
            << c.name;
        EXPECT_EQ(
            column(QStringLiteral("SELECT PA_SubmitState || '|' || PA_SendState || '|' || COALESCE(PA_SendDate,'') "
                                  "FROM Tab_ProgramAttach")),
            c.attach)
            << c.name;
        EXPECT_EQ(
            column(QStringLiteral("SELECT DI_ID || '|' || PI_ID || '|' || PI_Single || '|' || DI_Name || '|' || "
                                  "PI_Matter || '|' || Result || '|' || SendDate || '|' || Remark FROM Tab_SendLog")),
            c.sendLog)
            << c.name;
        QStringList lines;
        for (const ResultStatements::Line &line : c.outcome.lines)
            lines.append(line.text);
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST_F(TaskTableTest, StatementBatchGivesUpOnAStatementThatCannotSucceed)
{
    struct Case
    {
        const char *name;
        bool shutdown;
        int pauses;
    };
    // While running, the failing statement pauses kTries - 1 times before the batch gives up. At
    // shutdown it gives up without any pause.
    for (const Case &c : {Case{"running", false, StatementBatch::kTries - 1}, Case{"at shutdown", true, 0}}) {
        SqlStatement::execute(db(), QStringLiteral("DELETE FROM Tab_SendLog"));
        ProcessState::instance().shutdown.store(c.shutdown);
        QStringList lines;
        int pauses = 0;
        // Lines and pauses go to the lambdas, so the test counts pauses without sleeping.
        const StatementBatch batch([&](const QString &line) { lines.append(line); },
                                   [&](int ms) {
                                       EXPECT_EQ(ms, StatementBatch::kRetryPauseMs);
                                       ++pauses;
                                   });
        // The bad statement does not stop the others: both inserts run and the result is 2.
        const int executed = batch.RunStatementBatch(
            db(),
            {{QStringLiteral("insert into Tab_SendLog (DI_ID) VALUES (?)"), {1}},
             {QStringLiteral("update NoSuchTable SET x=? WHERE y=?"), {1, QStringLiteral("secret-value")}},
             {QStringLiteral("insert into Tab_SendLog (DI_ID) VALUES (?)"), {2}}});
        // The flag is cleared before any assertion, so a failed ASSERT cannot return with shutdown
        // still set.
        ProcessState::instance().shutdown.store(false);
        EXPECT_EQ(executed, 2) << c.name;
        EXPECT_EQ(pauses, c.pauses) << c.name;
        ASSERT_EQ(lines.size(), 1) << c.name;
        EXPECT_TRUE(lines.front().startsWith(QStringLiteral("放弃保存结果:"))) << c.name;
        // The give-up line must not include the bound values.
        EXPECT_FALSE(lines.front().contains(QStringLiteral("secret-value"))) << c.name;
        EXPECT_EQ(column(QStringLiteral("SELECT DI_ID FROM Tab_SendLog ORDER BY DI_ID")), (QStringList{"1", "2"}))
            << c.name;
    }
}

} // namespace
