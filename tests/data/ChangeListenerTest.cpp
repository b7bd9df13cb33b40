#include "data/ChangeAnnouncements.h"
#include "data/ChangeListener.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"
#include "data/SqlStatement.h"

#include "DatabaseRole.h"
#include "FreshPostgresDatabase.h"
#include "TempProgramFolder.h"
#include "VersionOneDatabase.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A listener on a fresh PostgreSQL database; the test writes through the database's own connection.
class ChangeListenerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!database.available())
            GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
        QObject::connect(&listener, &ChangeListener::tableChanged, [this](const QString &table) { heard << table; });
    }

    void startListening()
    {
        ASSERT_TRUE(listener.start(database.target()));
        EXPECT_TRUE(listener.isListening());
    }

    // The announcements heard once `count` have arrived, and a moment for any unexpected one.
    QStringList hear(int count)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return heard.size() >= count; }, 5000)) << heard.join(',').toStdString();
        QTest::qWait(100);
        return heard;
    }

    QSqlDatabase writer() const { return database.connection(); }

    FreshPostgresDatabase database;
    ChangeListener listener;
    QStringList heard;
};

struct WriteCase
{
    const char *name;
    const char *statement;
    const char *table;
};

class ChangeOfEachSharedTable : public ChangeListenerTest, public testing::WithParamInterface<WriteCase>
{
};

// The send log changes first: were it announced, its name would arrive before the shared table's.
TEST_P(ChangeOfEachSharedTable, IsHeardByItsLowerCaseName)
{
    Schema::createLocalTables(writer());
    startListening();
    SqlStatement::execute(writer(), "INSERT INTO Tab_SendLog (DI_ID,Result) VALUES (1,'成功')");
    SqlStatement::execute(writer(), GetParam().statement);
    EXPECT_EQ(hear(1), QStringList{GetParam().table});
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ChangeOfEachSharedTable,
    testing::Values(
        WriteCase{"displayInsert", "INSERT INTO Tab_DisplayInfo (DI_ID,DI_Name) VALUES (1,'东门')", "tab_displayinfo"},
        WriteCase{"groupInsert", "INSERT INTO Tab_GroupInfo (GI_ID,GI_Name) VALUES (1,'南区')", "tab_groupinfo"},
        // A statement is announced even when it changed no row.
        WriteCase{"programUpdateOfNoRow", "UPDATE Tab_ProgramInfo SET PI_Matter='新' WHERE PI_ID=-1",
                  "tab_programinfo"},
        WriteCase{"linkDelete", "DELETE FROM Tab_ProgramAttach", "tab_programattach"},
        WriteCase{"taskTruncate", "TRUNCATE TabTasklist", "tabtasklist"}),
    [](const testing::TestParamInfo<WriteCase> &info) { return std::string(info.param.name); });

TEST_F(ChangeListenerTest, AThousandRowsInOneTransactionAreOneAnnouncement)
{
    Schema::createLocalTables(writer());
    startListening();
    QSqlDatabase db = writer();
    ASSERT_TRUE(db.transaction());
    SqlStatement::execute(db, "INSERT INTO TabTasklist (CMDID,DI_ID) SELECT g, g FROM generate_series(1,500) g");
    for (int i = 0; i < 500; ++i)
        SqlStatement::execute(db, "UPDATE TabTasklist SET SubmitState='已提交' WHERE CMDID=?", {i + 1});
    ASSERT_TRUE(db.commit());
    SqlStatement::execute(db, "INSERT INTO Tab_GroupInfo (GI_ID,GI_Name) VALUES (1,'南区')");
    EXPECT_EQ(hear(2), (QStringList{"tabtasklist", "tab_groupinfo"}));
}

// Desks that upgrade an earlier database announce their changes from then on.
TEST_F(ChangeListenerTest, ADatabaseUpgradedFromVersionOneAnnounces)
{
    const TempProgramFolder folder;
    VersionOneDatabase::create(writer());
    ASSERT_NE(SchemaUpgrade::bringUpToDate(writer(), database.target()), "");
    startListening();
    SqlStatement::execute(writer(), "DELETE FROM Tab_DisplayInfo WHERE DI_ID=1");
    EXPECT_EQ(hear(1), QStringList{"tab_displayinfo"});
}

// A server restart or a terminated session ends the listening connection. The listener says so
// once, opens it again as soon as the server lets it, then reports every shared table changed
// (what was announced meanwhile is lost) and hears what is changed after. The listener connects
// as a role of its own, so that the server can refuse it while the test's connection stays.
TEST_F(ChangeListenerTest, AClosedConnectionIsOpenedAgainOnceTheServerAllowsIt)
{
    Schema::createLocalTables(writer());
    const DatabaseRole role(writer(), QStringLiteral("ml_listener_%1").arg(QCoreApplication::applicationPid()),
                            QStringLiteral("LOGIN"));
    QStringList notices;
    {
        ChangeListener roleListener;
        QObject::connect(&roleListener, &ChangeListener::tableChanged,
                         [this](const QString &table) { heard << table; });
        QObject::connect(&roleListener, &ChangeListener::connectionNotice,
                         [&](const QString &line) { notices << line; });
        roleListener.setCheckInterval(50);
        ASSERT_TRUE(roleListener.start(DatabaseTarget{role.url(database.target().url), QString()}));

        role.alter(QStringLiteral("NOLOGIN"));
        role.terminateSessions();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.isEmpty(); }, 5000));
        QTest::qWait(500);
        EXPECT_EQ(notices, QStringList{"数据变更通知的连接已断开，正在重新连接"});
        EXPECT_FALSE(roleListener.isListening());
        EXPECT_TRUE(heard.isEmpty());

        role.alter(QStringLiteral("LOGIN"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return notices.size() == 2; }, 5000));
        EXPECT_EQ(notices.back(), "数据变更通知已重新连接，其他席位的变更重新读取");
        EXPECT_TRUE(roleListener.isListening());
        EXPECT_EQ(heard, ChangeAnnouncements::tables());

        heard.clear();
        SqlStatement::execute(writer(), "INSERT INTO Tab_GroupInfo (GI_ID,GI_Name) VALUES (1,'南区')");
        EXPECT_EQ(hear(1), QStringList{"tab_groupinfo"});
    }
}

TEST(ChangeListener, HasNothingToHearOnSqlite)
{
    const TempProgramFolder folder;
    ChangeListener listener;
    EXPECT_FALSE(listener.start(DatabaseTarget{}));
    EXPECT_FALSE(listener.isListening());
}

TEST(ChangeListener, AServerThatCannotBeReachedIsAnError)
{
    ChangeListener listener;
    EXPECT_THROW(listener.start(DatabaseTarget{"postgresql://marqueelink@127.0.0.1:1/none", QString()}), DbError);
    EXPECT_FALSE(listener.isListening());
}

} // namespace
