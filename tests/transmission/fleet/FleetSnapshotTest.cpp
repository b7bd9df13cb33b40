/*
 * Checks what FleetSnapshot::load reads on SQLite and, when a PostgreSQL test database is
 * configured, on PostgreSQL: which program links it keeps and in what order, which delivery entry
 * stands for each item, and that a commit landing between its reads cannot hide an item when the
 * reads share one ReadSnapshot. On SQLite it also checks that the statements read programs and
 * history from covering indexes without sorting. The SQLite-only checks reach the connection's
 * sqlite3 handle to trace the statements it runs and to ask for their query plans.
 */
#include "FreshPostgresDatabase.h"
#include "TestDatabase.h"

#include "data/Database.h"
#include "data/ReadSnapshot.h"
#include "data/Schema.h"
#include "data/SqlStatement.h"
#include "data/Transaction.h"
#include "transmission/fleet/FleetSnapshot.h"
#include "transmission/tasks/TaskCommand.h"
#include "transmission/tasks/TaskWords.h"

#include <QSqlDriver>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>

namespace {

// Programs 5, 7, 9 and 12 (7 in the recycle bin, 9 without a name) and links to them and to
// programs that do not exist, below, between and above the programs' ids, and one without a program
// id at all.
void addProgramsAndLinks(const QSqlDatabase &db)
{
    struct Program
    {
        int id;
        int single;
        int lineSpace;
        QVariant matter;
        QString custom2;
    };
    // Inserted out of id order; line space values 1, 2, 3 match the expected order 12, 5, 9 on
    // display 1 and 7, 5 on display 2, which is neither id order nor PI_Single order.
    const Program programs[] = {
        {12, 4, 1, "十二", "正常"},
        {5, 1, 2, "五", "正常"},
        {9, 3, 3, QVariant(), "正常"},
        {7, 2, 1, "七", TaskWords::kRecycleBin},
    };
    for (const Program &p : programs)
        SqlStatement::execute(
            db,
            "INSERT INTO Tab_ProgramInfo (PI_ID,PI_Single,PI_LineSpace,PI_Matter,PI_EnterModel,PI_Step,"
            "PI_StayTime,StartDate,StartTime,EndDate,EndTime,Custom2,PI_Hash) "
            "VALUES (?,?,?,?,1,5,10,'2026-01-01','00:00:00','2026-12-31','23:59:59',?,'3f9a')",
            {p.id, p.single, p.lineSpace, p.matter, p.custom2});
    // Links to 3, 13 and 8 have no program row and the last has a null program id; none appears in
    // the snapshot, which leaves five links.
    const QVariantList links[] = {{3, 1}, {5, 1}, {13, 2}, {5, 2}, {7, 2}, {8, 1}, {9, 1}, {12, 1}, {QVariant(), 1}};
    for (const QVariantList &link : links)
        SqlStatement::execute(db, "INSERT INTO Tab_ProgramAttach (PI_ID,DI_ID) VALUES (?,?)", link);
}

// Display:program:name:recycled, in the snapshot's order.
QStringList linksOf(const FleetSnapshot &snapshot)
{
    QStringList links;
    // The recycled flag prints as 0 or 1 and a null name as empty, as in 1:9::0.
    for (const FleetSnapshot::Link &link : snapshot.links)
        links << QStringLiteral("%1:%2:%3:%4")
                     .arg(link.displayId)
                     .arg(link.programId)
                     .arg(link.matter)
                     .arg(link.recycled);
    return links;
}

void expectEachLinkWithItsProgramInPlayOrder(const QSqlDatabase &db)
{
    addProgramsAndLinks(db);
    const FleetSnapshot snapshot = FleetSnapshot::load(db);
    // Program 7 is in the recycle bin, yet its link stays, flagged 1.
    EXPECT_EQ(linksOf(snapshot), (QStringList{"1:12:十二:0", "1:5:五:0", "1:9::0", "2:7:七:1", "2:5:五:0"}));
    ASSERT_EQ(snapshot.links.size(), 5u);
    // A program shown on two displays carries one hash; each program its own.
    EXPECT_EQ(snapshot.links[1].hash, snapshot.links[4].hash);
    QSet<QString> hashes;
    for (const FleetSnapshot::Link &link : snapshot.links)
        hashes.insert(link.hash);
    // Four linked programs, four different non-empty hashes.
    EXPECT_EQ(hashes.size(), 4);
    EXPECT_FALSE(hashes.contains(QString()));
}

TEST(FleetSnapshotLinks, EachLinkComesWithItsProgramInPlayOrderOnSqlite)
{
    TestDatabase database;
    expectEachLinkWithItsProgramInPlayOrder(database.db());
}

TEST(FleetSnapshotLinks, EachLinkComesWithItsProgramInPlayOrderOnPostgres)
{
    FreshPostgresDatabase database;
    if (!database.available())
        GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
    const QSqlDatabase db = database.connection();
    // A fresh PostgreSQL database starts empty, so the schema is created here, whereas
    // TestDatabase creates it itself.
    Schema::createLocalTables(db);
    expectEachLinkWithItsProgramInPlayOrder(db);
}

// Entries of several items, each item's acknowledged ones out of order among the others'; an entry
// never acknowledged and a power command, which the status does not follow, come last.
void expectTheNewestAcknowledgedEntryOfEachItem(const QSqlDatabase &db)
{
    struct Entry
    {
        int display;
        int cmd;
        int program;
        const char *hash;
        QVariant acknowledgedAt;
    };
    // For display 1 program 5, "b" wins over "a" (acknowledged earlier) and "c" (never
    // acknowledged); display 2 keeps "y" over "x"; the schedule and program 9 have one entry each;
    // the power entry "p" is left out though acknowledged last.
    const Entry entries[] = {
        {1, TaskCommand::Program, 5, "a", "2026-12-14 07:01:00"},
        {2, TaskCommand::Program, 5, "x", "2026-12-14 07:01:00"},
        {1, TaskCommand::Program, 5, "b", "2026-12-14 07:02:00"},
        {1, TaskCommand::Schedule, 0, "s", "2026-12-14 07:02:00"},
        {1, TaskCommand::Program, 9, "n", "2026-12-14 07:03:00"},
        {2, TaskCommand::Program, 5, "y", "2026-12-14 07:04:00"},
        {1, TaskCommand::Program, 5, "c", QVariant()},
        {1, TaskCommand::Power, 0, "p", "2026-12-14 07:05:00"},
    };
    // CMDID is 1 for every entry, so entries are told apart by their item alone.
    for (const Entry &e : entries)
        SqlStatement::execute(
            db, "INSERT INTO Tab_DeliveryHistory (DI_ID,PI_CMD,PI_ID,DH_Hash,CMDID,DH_AckAt) VALUES (?,?,?,?,1,?)",
            {e.display, e.cmd, e.program, QString::fromLatin1(e.hash), e.acknowledgedAt});
    QStringList deliveries;
    for (const FleetSnapshot::Delivery &delivery : FleetSnapshot::load(db).deliveries)
        deliveries << QStringLiteral("%1:%2:%3:%4:%5")
                          .arg(delivery.displayId)
                          .arg(delivery.cmd)
                          .arg(delivery.programId)
                          .arg(delivery.hash, delivery.acknowledgedAt);
    // Sorted because only which entries are chosen matters here, not their order.
    deliveries.sort();
    EXPECT_EQ(deliveries,
              (QStringList{"1:247:0:s:2026-12-14 07:02:00", "1:250:5:b:2026-12-14 07:02:00",
                           "1:250:9:n:2026-12-14 07:03:00", "2:250:5:y:2026-12-14 07:04:00"}));
}

TEST(FleetSnapshotDeliveries, EachItemHoldsItsNewestAcknowledgedEntryOnSqlite)
{
    TestDatabase database;
    expectTheNewestAcknowledgedEntryOfEachItem(database.db());
}

TEST(FleetSnapshotDeliveries, EachItemHoldsItsNewestAcknowledgedEntryOnPostgres)
{
    FreshPostgresDatabase database;
    if (!database.available())
        GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
    const QSqlDatabase db = database.connection();
    Schema::createLocalTables(db);
    expectTheNewestAcknowledgedEntryOfEachItem(db);
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    // QSqlDriver::handle() wraps the driver's sqlite3 pointer in a QVariant; this reads the
    // pointer out, so the connection must use the SQLite driver.
    return *static_cast<sqlite3 *const *>(db.driver()->handle().constData());
}

// Every statement the connection prepares while the action runs, as written.
QStringList statementsRunBy(const QSqlDatabase &db, const std::function<void()> &action)
{
    QStringList statements;
    // A capture-less lambda converts to the plain function pointer sqlite3_trace_v2 takes; the
    // list travels through the context pointer.
    const auto collect = [](unsigned, void *context, void *statement, void *) {
        static_cast<QStringList *>(context)->append(
            QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))));
        return 0;
    };
    // SQLITE_TRACE_STMT reports each statement as it starts running, and sqlite3_sql gives its
    // text as prepared.
    sqlite3_trace_v2(handleOf(db), SQLITE_TRACE_STMT, collect, &statements);
    action();
    // The callback is removed before returning, so the local list is never written after it goes
    // out of scope.
    sqlite3_trace_v2(handleOf(db), 0, nullptr, nullptr);
    return statements;
}

QStringList queryPlan(const QSqlDatabase &db, const QString &statement)
{
    sqlite3_stmt *plan = nullptr;
    // Each plan row describes one step, with its text in column 3.
    const QByteArray text = ("EXPLAIN QUERY PLAN " + statement).toUtf8();
    if (sqlite3_prepare_v2(handleOf(db), text.constData(), -1, &plan, nullptr) != SQLITE_OK)
        return {"not prepared: " + QString::fromUtf8(sqlite3_errmsg(handleOf(db)))};
    QStringList lines;
    while (sqlite3_step(plan) == SQLITE_ROW)
        lines << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(plan, 3)));
    // Finalized after stepping, so the plan statement does not stay open on the connection.
    sqlite3_finalize(plan);
    return lines;
}

// A brightness task waiting for display 1; commitAcknowledgement() then does on another
// connection what a sender does once the gateway acknowledged it: the row "已提交" and the
// acknowledged delivery in one transaction. At every moment the item is waiting or delivered.
class SenderCommit final
{
public:
    // A second named connection to the same target makes the commit come from a separate writer;
    // the waiting row goes in through the test's own connection.
    SenderCommit(const QSqlDatabase &db, const DatabaseTarget &target)
        : m_other(Database::open(QStringLiteral("sender"), target))
    {
        SqlStatement::execute(
            db,
            "INSERT INTO TabTasklist (CMDID,DI_ID,PI_ID,PI_CMD,DI_GPRSNum,DI_Name,PI_Matter,PI_CMDSTR,"
            "SubmitState,SendState) VALUES (1,1,0,?,'BX-GP000001','屏1','亮度','亮度','未提交','未接收')",
            {TaskCommand::Brightness});
    }
    ~SenderCommit()
    {
        // Drops this object's handle before the named connection is closed.
        m_other = QSqlDatabase();
        Database::close(QStringLiteral("sender"));
    }
    SenderCommit(const SenderCommit &) = delete;
    SenderCommit &operator=(const SenderCommit &) = delete;

    void commitAcknowledgement()
    {
        // Under one write transaction the submitted state and the history entry become visible
        // together, never one without the other.
        Transaction transaction(m_other, Transaction::Lock::Write);
        SqlStatement::execute(m_other, "UPDATE TabTasklist SET SubmitState='已提交' WHERE CMDID=1");
        SqlStatement::execute(m_other,
                              "INSERT INTO Tab_DeliveryHistory (DI_ID,PI_CMD,PI_ID,DH_Hash,CMDID,DH_AckAt) "
                              "VALUES (1,?,0,'b',1,'2026-12-14 07:01:00')",
                              {TaskCommand::Brightness});
        transaction.commit();
    }

    static bool waitingOrDelivered(const FleetSnapshot &snapshot)
    {
        // A generic lambda, so the same test serves both the waiting list and the deliveries.
        const auto brightness = [](const auto &item) {
            return item.displayId == 1 && item.cmd == TaskCommand::Brightness;
        };
        return std::any_of(snapshot.waiting.begin(), snapshot.waiting.end(), brightness)
            || std::any_of(snapshot.deliveries.begin(), snapshot.deliveries.end(), brightness);
    }

private:
    QSqlDatabase m_other;
};

// The sender commits between two of the status's reads, at each gap in turn: read in one snapshot,
// the item is never missing. Read without it, the commit between the deliveries and the waiting
// rows shows the item as neither, which the status reports as missing.
void expectNoItemMissingWhateverGapASenderCommitsIn(const QSqlDatabase &db, const DatabaseTarget &target)
{
    // readParts calls the hook three times, as the count check below asserts.
    constexpr int kGaps = 3;
    QStringList missingWithoutSnapshot;
    // First with every read under one ReadSnapshot, then with none.
    for (const bool shared : {true, false}) {
        for (int gap = 0; gap < kGaps; ++gap) {
            // Both tables are cleared so each round starts with only the waiting row the sender
            // inserts.
            SqlStatement::execute(db, "DELETE FROM TabTasklist");
            SqlStatement::execute(db, "DELETE FROM Tab_DeliveryHistory");
            SenderCommit sender(db, target);
            int gapsPassed = 0;
            // Counts the gaps and commits only in the chosen one; with gap 1, the commit happens
            // on the second call and nothing on the first or third.
            const auto betweenReads = [&] {
                if (gapsPassed++ == gap)
                    sender.commitAcknowledgement();
            };
            const FleetSnapshot snapshot = [&] {
                if (!shared)
                    return FleetSnapshot::readParts(db, betweenReads);
                // The ReadSnapshot lives only for this read and ends before the checks below.
                const ReadSnapshot one(db);
                return FleetSnapshot::readParts(db, betweenReads);
            }();
            EXPECT_EQ(gapsPassed, kGaps);
            if (shared)
                EXPECT_TRUE(SenderCommit::waitingOrDelivered(snapshot)) << "commit in gap " << gap;
            else if (!SenderCommit::waitingOrDelivered(snapshot))
                missingWithoutSnapshot << QString::number(gap);
        }
    }
    // Also proves the hook falls between the reads that matter: if no gap lost the item without
    // the snapshot, the shared rounds would prove nothing.
    EXPECT_EQ(missingWithoutSnapshot, QStringList{"2"}) << "the fault the snapshot keeps away";
    // After all rounds the last commit is visible to a plain load.
    EXPECT_TRUE(SenderCommit::waitingOrDelivered(FleetSnapshot::load(db))) << "delivered at last";
}

TEST(FleetSnapshotReads, ACommitBetweenTheReadsCannotMakeAnItemMissingOnSqlite)
{
    TestDatabase database;
    // Database::target() is the target TestDatabase configured, so the sender opens the same
    // database.
    expectNoItemMissingWhateverGapASenderCommitsIn(database.db(), Database::target());
}

TEST(FleetSnapshotReads, ACommitBetweenTheReadsCannotMakeAnItemMissingOnPostgres)
{
    FreshPostgresDatabase database;
    if (!database.available())
        GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
    const QSqlDatabase db = database.connection();
    Schema::createLocalTables(db);
    expectNoItemMissingWhateverGapASenderCommitsIn(db, database.target());
}

// A program row holds the program's archives, a page or more each: reading the status must not
// touch it, nor look up the delivery history's rows, however many there are.
TEST(FleetSnapshotReads, ProgramsAndDeliveriesAreReadFromIndexesAloneInTheirOrderOnSqlite)
{
    TestDatabase database;
    const QSqlDatabase db = database.db();
    addProgramsAndLinks(db);
    // Collects the statements load() runs, then plans each again on the same connection.
    const QStringList statements = statementsRunBy(db, [&db] { FleetSnapshot::load(db); });
    QStringList tablesRead;
    for (const QString &statement : statements) {
        for (const QString &line : queryPlan(db, statement)) {
            // A plan step naming either table must use a covering index, so the table's own rows,
            // with their archives, are never read.
            for (const QString table : {"Tab_ProgramInfo", "Tab_DeliveryHistory"}) {
                if (!line.contains(table))
                    continue;
                tablesRead << table;
                EXPECT_TRUE(line.contains("COVERING INDEX")) << line.toStdString() << "\n" << statement.toStdString();
            }
            // TEMP B-TREE means SQLite sorts or groups on the fly; statements on the program, link
            // and history tables must get their order from indexes.
            if (statement.contains("Tab_ProgramInfo") || statement.contains("Tab_ProgramAttach")
                || statement.contains("Tab_DeliveryHistory")) {
                EXPECT_FALSE(line.contains("TEMP B-TREE")) << line.toStdString() << "\n" << statement.toStdString();
            }
        }
    }
    // Both tables must show up in the plans, so the checks above cannot pass by never reading
    // them.
    tablesRead.removeDuplicates();
    EXPECT_EQ(tablesRead, (QStringList{"Tab_ProgramInfo", "Tab_DeliveryHistory"}));
}

} // namespace
