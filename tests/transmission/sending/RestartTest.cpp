#include "GatewaySimulatorProcess.h"
#include "ProducerHarness.h"
#include "QtPrinters.h"

#include "transmission/sending/TaskTable.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// The console is killed in the middle of a pass: nothing unacknowledged may look submitted, and
// the next start sends everything.
TEST(SendingRestart, KilledMidPassLeavesRowsUnsubmittedAndTheNextStartSendsThem)
{
    ProducerHarness harness(0);
    for (int id : {5, 6})
        harness.addDisplay(id, QStringLiteral("屏%1").arg(id), QStringLiteral("BX-GP00000%1").arg(id));
    const TaskTable tasks(harness.db());
    struct Command
    {
        const char *caption;
        int code;
    };
    int cmdId = 0;
    for (int id : {5, 6}) {
        for (const Command &command : {Command{"开电", 248}, Command{"校时", 243}})
            tasks.InsertTask({++cmdId, id, QString::fromUtf8(command.caption), QString::fromUtf8(command.caption),
                              QStringLiteral("屏"), QStringLiteral("BX-GP00000%1").arg(id), command.code, 0});
    }
    const QString frames = harness.database.folder().filePath(QStringLiteral("silent.log"));
    {
        GatewaySimulatorProcess silent({QStringLiteral("--fault"), QStringLiteral("silent"), QStringLiteral("--log"), frames});
        ASSERT_TRUE(silent.started());
        QProcess worker;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        worker.setProcessEnvironment(environment);
        worker.start(QStringLiteral(MARQUEELINK_SENDING_WORKER), {QString::number(silent.port())});
        ASSERT_TRUE(worker.waitForStarted(10000));
        ASSERT_TRUE(SendingFixture::waitUntil([&] {
            QFile log(frames);
            return log.open(QIODevice::ReadOnly) && !log.readAll().isEmpty();
        }));
        worker.kill();
        ASSERT_TRUE(worker.waitForFinished(10000));
    }
    EXPECT_EQ(harness.scalar(QStringLiteral("SELECT COUNT(*) FROM TabTasklist WHERE SubmitState='未提交'")), 4);

    GatewaySimulatorProcess gateway;
    ASSERT_TRUE(gateway.started());
    harness.settings.serverPort = gateway.port();
    harness.pool.QueueThreadFor(5, QStringLiteral("屏5"));
    harness.pool.StartMarkedQueues();
    EXPECT_TRUE(SendingFixture::waitUntil([&] {
        return harness.scalar(QStringLiteral("SELECT COUNT(*) FROM TabTasklist WHERE SubmitState='已提交'")) == 4;
    })) << qPrintable(harness.log.lines().join('\n'));
}

} // namespace
