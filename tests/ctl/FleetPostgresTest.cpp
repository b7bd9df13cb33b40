// The fleet's paths on PostgreSQL: the history the producers, send threads and the receive-result
// refresh write, the status read from it, a re-armed row and the purge of old entries.
#include "Desk.h"
#include "FreshPostgresDatabase.h"
#include "GatewaySimulatorProcess.h"

#include "data/SqlStatement.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Displays 屏1 and 屏2, both online, sharing one program, on a fresh PostgreSQL database.
class FleetOnPostgres : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!database.available())
            GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
        ASSERT_TRUE(gateway.started()) << gateway.errorOutput().toStdString();
        const CtlOutcome created = desk.initDb();
        ASSERT_EQ(created.status, 0) << created.err.toStdString();
        addDisplays(database.connection(), 2);
        QImage picture(160, 112, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        const QString path = scratch.filePath(QStringLiteral("早间.png"));
        ASSERT_TRUE(picture.save(path));
        run({"program", "add", "--name", "早间", "--image", path, "--display", "屏1", "屏2"});
    }

    CtlOutcome ctl(const QStringList &arguments) const
    {
        return desk.run(arguments + QStringList{QStringLiteral("--user"), QStringLiteral("admin")});
    }
    void run(const QStringList &arguments) const
    {
        const CtlOutcome outcome = ctl(arguments);
        ASSERT_EQ(outcome.status, 0) << arguments.join(' ').toStdString() << ": " << outcome.err.toStdString();
    }

    // The exit status of "status --all" and "name:state" of each display.
    std::pair<int, QStringList> status() const
    {
        const CtlOutcome asked = ctl({"status", "--all", "--json"});
        QStringList states;
        for (const QJsonValue &row : QJsonDocument::fromJson(asked.out.toUtf8()).array())
            states << row.toObject().value("name").toString() + ':' + row.toObject().value("state").toString();
        return {asked.status, states};
    }

    QStringList column(const QString &sql) const
    {
        SqlStatement statement(database.connection(), sql);
        statement.exec();
        QStringList values;
        while (statement.next())
            values << statement.value(0).toString();
        return values;
    }

    FreshPostgresDatabase database;
    QTemporaryDir scratch;
    GatewaySimulatorProcess gateway{{QStringLiteral("--online"), displayNumber(1) + ',' + displayNumber(2)}};
    Desk desk{database.target().url, gateway.port(), 4};
};

TEST_F(FleetOnPostgres, SendReceiveReArmAndPurgeKeepTheStatusTrue)
{
    EXPECT_EQ(status(), (std::pair<int, QStringList>{2, {"屏1:缺失", "屏2:缺失"}}));

    for (const char *command : {"programs", "playlist", "schedule", "brightness"})
        run({"send", command, "--all"});
    run({"results"});
    EXPECT_EQ(status(), (std::pair<int, QStringList>{0, {"屏1:一致", "屏2:一致"}}));
    // Four items on each display, each queued by admin, acknowledged and received once.
    EXPECT_EQ(column("SELECT DI_ID||':'||COUNT(*) FROM Tab_DeliveryHistory WHERE DH_Operator='admin' AND DH_AckAt IS "
                     "NOT NULL AND DH_ReceivedAt IS NOT NULL GROUP BY DI_ID ORDER BY DI_ID"),
              (QStringList{"1:4", "2:4"}));

    // A changed level is missing on 屏1 only; resending it re-arms the row sent before.
    const QStringList numberBefore = column("SELECT CMDID FROM TabTasklist WHERE DI_ID=1 AND PI_CMD=242");
    run({"display", "edit", "屏1", "--brightness", "12"});
    EXPECT_EQ(status(), (std::pair<int, QStringList>{2, {"屏1:缺失", "屏2:一致"}}));
    run({"resend-missing", "--all"});
    const QStringList numberAfter = column("SELECT CMDID FROM TabTasklist WHERE DI_ID=1 AND PI_CMD=242");
    ASSERT_EQ(numberAfter.size(), 1);
    EXPECT_NE(numberAfter, numberBefore);
    run({"results"});
    EXPECT_EQ(column("SELECT DH_ReceivedAt IS NOT NULL FROM Tab_DeliveryHistory WHERE CMDID=" + numberAfter.front()),
              QStringList{"true"});
    EXPECT_EQ(status(), (std::pair<int, QStringList>{0, {"屏1:一致", "屏2:一致"}}));

    // Everything queued long ago: the next refresh drops only the first level of 屏1.
    SqlStatement::execute(database.connection(), "UPDATE Tab_DeliveryHistory SET DH_QueuedAt='2020-01-01 00:00:00'");
    const QStringList kept =
        column("SELECT DH_ID FROM Tab_DeliveryHistory WHERE NOT (DI_ID=1 AND PI_CMD=242 AND CMDID<>"
               + numberAfter.front() + ") ORDER BY DH_ID");
    run({"results"});
    EXPECT_EQ(column("SELECT DH_ID FROM Tab_DeliveryHistory ORDER BY DH_ID"), kept);
    EXPECT_EQ(status(), (std::pair<int, QStringList>{0, {"屏1:一致", "屏2:一致"}}));
}

} // namespace
