#include "FreshPostgresDatabase.h"
#include "TestDatabase.h"

#include "data/Schema.h"
#include "data/SqlStatement.h"
#include "transmission/fleet/FleetSnapshot.h"
#include "transmission/tasks/DeliveryHistory.h"
#include "transmission/tasks/TaskCommand.h"

#include <gtest/gtest.h>

namespace {

struct ProgramRow
{
    const char *name;
    QVariantList
        columns; // PI_Hash, PI_Single, PI_EnterModel, PI_Step, PI_StayTime, StartDate, StartTime, EndDate, EndTime
    const char *hash;
};

// The hashes earlier versions wrote to the history for these programs: a program still showing
// what was sent must keep hashing alike, or an upgrade would turn the whole fleet 缺失.
const ProgramRow kRows[] = {
    {"plain",
     {"3f9a", 3, 1, 5, 10, "2026-01-01", "00:00:00", "2026-12-31", "23:59:59"},
     "9ed677bd23adb132a07b09a85b6860a9"},
    {"nothingFilledIn",
     {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
     "5474097abdaaedab51fdd260f3a6c6db"},
    // Lengths count bytes, not characters.
    {"wideCharacters",
     {"页面", 12, 0, 255, 3600, "二〇二六年", "早上", "2026-12-31", "23:59:59"},
     "172daff7b4bfc3e8fee7ab5e81f4a135"},
};

// The hash the history records for a program task queued for each row.
QStringList queuedHashes(const QSqlDatabase &db)
{
    SqlStatement insert(
        db,
        QStringLiteral("INSERT INTO Tab_ProgramInfo (PI_ID,PI_Hash,PI_Single,PI_EnterModel,PI_Step,"
                       "PI_StayTime,StartDate,StartTime,EndDate,EndTime) VALUES (?,?,?,?,?,?,?,?,?,?)"));
    DeliveryHistory history(db);
    int id = 0;
    for (const ProgramRow &row : kRows) {
        insert.bind(++id).bindAll(row.columns).exec();
        history.queued({id, 1, "发送节目", "发送节目", "甲", "BX-GP000001", TaskCommand::Program, id},
                       "2026-12-14 07:00:00");
    }
    history.flush();
    SqlStatement select(db, QStringLiteral("SELECT DH_Hash FROM Tab_DeliveryHistory ORDER BY DH_ID"));
    select.exec();
    QStringList hashes;
    while (select.next())
        hashes << select.value(0).toString();
    return hashes;
}

// The hash the fleet's status expects for each row, linked to a display.
QStringList statusHashes(const QSqlDatabase &db)
{
    for (int id = 1; id <= static_cast<int>(std::size(kRows)); ++id)
        SqlStatement::execute(db, "INSERT INTO Tab_ProgramAttach (PI_ID,DI_ID) VALUES (?,1)", {id});
    QStringList hashes;
    for (const FleetSnapshot::Link &link : FleetSnapshot::load(db).links)
        hashes << link.hash;
    return hashes;
}

QStringList expectedHashes()
{
    QStringList hashes;
    for (const ProgramRow &row : kRows)
        hashes << QString::fromLatin1(row.hash);
    return hashes;
}

TEST(ProgramHash, IsTheOneEarlierVersionsRecordedWhenQueuedAndWhenTheStatusIsReadOnSqlite)
{
    TestDatabase database;
    EXPECT_EQ(queuedHashes(database.db()), expectedHashes());
    EXPECT_EQ(statusHashes(database.db()), expectedHashes());
}

TEST(ProgramHash, IsTheOneEarlierVersionsRecordedWhenQueuedAndWhenTheStatusIsReadOnPostgres)
{
    FreshPostgresDatabase database;
    if (!database.available())
        GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
    const QSqlDatabase db = database.connection();
    Schema::createLocalTables(db);
    EXPECT_EQ(queuedHashes(db), expectedHashes());
    EXPECT_EQ(statusHashes(db), expectedHashes());
}

} // namespace
