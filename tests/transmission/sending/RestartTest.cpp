/*
 * Two restart tests of the sending side. The first inserts four waiting tasks for two displays and
 * runs the sending worker as a separate process against a gateway simulator that never answers. It
 * kills the worker once the simulator has logged a frame, checks that all four rows are still
 * unsubmitted, then starts WaitingQueues against an answering simulator and waits until all four
 * are submitted. The second seeds rows whose display ids fall into different queues and marks one
 * as submitted. It checks that WaitingQueues starts a thread only for queues holding waiting rows,
 * and that only those rows reach the send log.
 */
#include "GatewaySimulatorProcess.h"
#include "ProducerHarness.h"
#include "QtPrinters.h"

#include "data/SqlStatement.h"
#include "transmission/tasks/TaskTable.h"
#include "transmission/sending/WaitingQueues.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// The console is killed in the middle of a pass: nothing unacknowledged may look submitted, and
// the next start sends everything.
TEST(SendingRestart, KilledMidPassLeavesRowsUnsubmittedAndTheNextStartSendsThem)
{
    // Port 0 here: the port of the answering gateway goes into the settings only after the killed
    // worker is gone.
    ProducerHarness harness(0);
    for (int id : {5, 6})
        harness.addDisplay(id, QStringLiteral("屏%1").arg(id), QStringLiteral("BX-GP00000%1").arg(id));
    const TaskTable tasks(harness.db());
    struct Command
    {
        const char *caption;
        int code;
    };
    // Numbers run 1 to 4, one per display and command, which gives the four rows counted after the
    // kill.
    int cmdId = 0;
    for (int id : {5, 6}) {
        for (const Command &command : {Command{"开电", 248}, Command{"校时", 243}})
            tasks.InsertTask({++cmdId, id, QString::fromUtf8(command.caption), QString::fromUtf8(command.caption),
                              QStringLiteral("屏"), QStringLiteral("BX-GP00000%1").arg(id), command.code, 0});
    }
    // The silent simulator writes the frames it receives to this file, and the wait below reads it
    // to learn that the worker has reached the gateway.
    const QString frames = harness.database.folder().filePath(QStringLiteral("silent.log"));
    {
        // The simulator and the worker live only in this block, so both are gone before the
        // answering gateway starts.
        GatewaySimulatorProcess silent(
            {QStringLiteral("--fault"), QStringLiteral("silent"), QStringLiteral("--log"), frames});
        ASSERT_TRUE(silent.started());
        QProcess worker;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the worker run without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        worker.setProcessEnvironment(environment);
        worker.start(QStringLiteral(MARQUEELINK_SENDING_WORKER), {QString::number(silent.port())});
        ASSERT_TRUE(worker.waitForStarted(10000));
        // The file must open and be non-empty, so at least one frame has reached the gateway and
        // the kill falls in the middle of a pass, not before it.
        ASSERT_TRUE(SendingFixture::waitUntil([&] {
            QFile log(frames);
            return log.open(QIODevice::ReadOnly) && !log.readAll().isEmpty();
        }));
        worker.kill();
        ASSERT_TRUE(worker.waitForFinished(10000));
    }
    // All four rows count, including the one whose frame the silent gateway received but never
    // acknowledged.
    EXPECT_EQ(harness.scalar(QStringLiteral("SELECT COUNT(*) FROM TabTasklist WHERE SubmitState='未提交'")), 4);

    GatewaySimulatorProcess gateway;
    ASSERT_TRUE(gateway.started());
    harness.settings.serverPort = gateway.port();
    // start returns the number of queues it started, and displays 5 and 6 share a single queue.
    EXPECT_EQ(WaitingQueues(harness.pool, harness.settings.threadSendCount).start(harness.db()), 1);
    EXPECT_TRUE(SendingFixture::waitUntil([&] {
        return harness.scalar(QStringLiteral("SELECT COUNT(*) FROM TabTasklist WHERE SubmitState='已提交'")) == 4;
    })) << qPrintable(harness.log.lines().join('\n'));
}

// Rows left waiting in several queues, one of them past the last queue number, and a queue whose
// only row is submitted: a thread starts for each queue with waiting rows, and only those rows go out.
TEST(SendingRestart, WaitingQueuesStartOnlyTheQueuesWithWaitingRows)
{
    GatewaySimulatorProcess gateway;
    ASSERT_TRUE(gateway.started());
    ProducerHarness harness(gateway.port());
    // With 20 ids per queue, id 5 maps to queue 0, 45 to 2 and 70 to 3. For 4010, 4010/20 = 200,
    // one past the last of the 200 queues, so it wraps to 0.
    harness.settings.threadSendCount = 20;
    struct Row
    {
        int displayId;
        const char *state;
    };
    // Queues 0 (ids 5 and 4010, wrapped), 2 (id 45) and 3 (id 70, nothing waiting).
    const Row rows[] = {{5, "未提交"}, {45, "未提交"}, {4010, "未提交"}, {70, "已提交"}};
    const TaskTable tasks(harness.db());
    int cmdId = 0;
    for (const Row &row : rows) {
        // Pads the id to six digits, for example 45 becomes BX-GP000045.
        const QString number = QStringLiteral("BX-GP%1").arg(row.displayId, 6, 10, QLatin1Char('0'));
        harness.addDisplay(row.displayId, QStringLiteral("屏%1").arg(row.displayId), number);
        tasks.InsertTask({++cmdId, row.displayId, QStringLiteral("开电"), QStringLiteral("开电"), QStringLiteral("屏"),
                          number, 248, 0});
        // Sets each row's state from the table, so only the row of display 70 ends up submitted.
        SqlStatement::execute(harness.db(), QStringLiteral("UPDATE TabTasklist SET SubmitState=? WHERE CMDID=?"),
                              {QString::fromUtf8(row.state), cmdId});
    }

    // Two queues start: queue 0 for ids 5 and 4010, and queue 2 for id 45. Queue 3 holds only a
    // submitted row.
    EXPECT_EQ(WaitingQueues(harness.pool, harness.settings.threadSendCount).start(harness.db()), 2);
    EXPECT_EQ(harness.pool.count(), 2);
    EXPECT_FALSE(harness.pool.serves(70));
    // Four submitted rows means the three waiting rows went out, plus the row of display 70 that
    // was already submitted.
    EXPECT_TRUE(SendingFixture::waitUntil([&] {
        return harness.scalar(QStringLiteral("SELECT COUNT(*) FROM TabTasklist WHERE SubmitState='已提交'")) == 4;
    })) << qPrintable(harness.log.lines().join('\n'));
    EXPECT_EQ(harness.column(QStringLiteral("SELECT DI_ID FROM Tab_SendLog ORDER BY DI_ID")),
              (QStringList{"5", "45", "4010"}));
}

} // namespace
