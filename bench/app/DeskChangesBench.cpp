// The delay from another desk's commit to this console's reloaded display tree, on PostgreSQL: the
// announcement, the wait for the announcements to pause and the rebuild of the tree, through the
// listener, the reloads and the tree the console wires together.
#include "app/DeskChangeReloads.h"
#include "data/ChangeListener.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/SqlStatement.h"
#include "displays/ui/DisplayTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

namespace {

// Groups take 25 displays each: ids 1 to 25 go to group 1, ids 26 to 50 go to group 2, and so on.
constexpr int kDisplaysPerGroup = 25;

// The bench variable wins, and the test variable is read only when it is empty. An empty result
// makes the benchmark skip.
QString serverUrl()
{
    const QString bench = qEnvironmentVariable("MARQUEELINK_BENCH_PG_URL");
    return bench.isEmpty() ? qEnvironmentVariable("MARQUEELINK_TEST_PG_URL") : bench;
}

// Runs one statement on the database the server URL names, since CREATE and DROP DATABASE cannot
// run inside the database they act on. The inner scope ends the handle before the named connection
// is closed.
void runOnServer(const QString &statement)
{
    {
        const QSqlDatabase admin =
            Database::open(QStringLiteral("bench-admin"), DatabaseTarget{serverUrl(), QString()});
        SqlStatement::execute(admin, statement);
    }
    Database::close(QStringLiteral("bench-admin"));
}

// A fresh database with the given number of displays in groups of 25, dropped at the end.
class SharedRegister final
{
public:
    // The random part is 16 hex digits behind a "b_" prefix, so the name starts with a letter and
    // can stand unquoted in CREATE and DROP.
    explicit SharedRegister(int displays)
        : m_name(QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(16))
    {
        runOnServer(QStringLiteral("CREATE DATABASE ") + m_name);
        m_target.url = serverUrl();
        // Swaps the last path segment of the server URL for the new name, so a URL ending in
        // "/postgres" ends in "/b_" followed by the 16 digits.
        m_target.url.replace(QRegularExpression(QStringLiteral("/[^/]*$")), QStringLiteral("/") + m_name);
        Database::configure(m_target);
        QSqlDatabase db = writer();
        Schema::createLocalTables(db);
        db.transaction();
        for (int id = 1; id <= displays; ++id) {
            const int group = (id - 1) / kDisplaysPerGroup + 1;
            // A group row is written before the first display of each group, at ids 1, 26, 51 and
            // so on. Every group is top-level, with GI_PID 0.
            if ((id - 1) % kDisplaysPerGroup == 0)
                SqlStatement::execute(db, "insert into Tab_GroupInfo (GI_ID,GI_Name,GI_PID) values (?,?,0)",
                                      {group, QString("区%1").arg(group)});
            SqlStatement::execute(
                db,
                "insert into Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IP,DI_Width,DI_Height) values (?,?,?,?,160,128)",
                {id, group, QString("显示屏%1").arg(id), QString("BX-GP%1").arg(id, 6, 10, QLatin1Char('0'))});
        }
        db.commit();
    }
    // Both local connections close before the drop, and WITH (FORCE) ends any session still
    // connected, such as the listener's.
    ~SharedRegister()
    {
        Database::closeThreadConnection();
        Database::close(QStringLiteral("bench-writer"));
        runOnServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    }

    const DatabaseTarget &target() const { return m_target; }
    // The other desk's connection.
    QSqlDatabase writer() const
    {
        return QSqlDatabase::contains(QStringLiteral("bench-writer"))
            ? QSqlDatabase::database(QStringLiteral("bench-writer"))
            : Database::open(QStringLiteral("bench-writer"), m_target);
    }

private:
    QString m_name;
    DatabaseTarget m_target;
};

// Arguments: the number of displays, the quiet time of the reloads in milliseconds.
void BM_CommitToReloadedTree(benchmark::State &state)
{
    if (serverUrl().isEmpty()) {
        state.SkipWithError("MARQUEELINK_BENCH_PG_URL or MARQUEELINK_TEST_PG_URL not set");
        return;
    }
    const SharedRegister shared(static_cast<int>(state.range(0)));
    // The tree is loaded and expanded before listening starts, so display 1's node exists for the
    // first lookup.
    DisplayTree tree;
    tree.show();
    tree.LoadDisplayTree();
    tree.expandAll();
    ChangeListener listener;
    DeskChangeTiming timing;
    // range(1) is the quiet time. With Args {5000, 0} the tree reloads without waiting for the
    // announcements to pause.
    timing.quiet = std::chrono::milliseconds(state.range(1));
    DeskChangeReloads reloads(timing);
    reloads.hooks().reloads[static_cast<std::size_t>(DeskChangeReloads::View::DisplayTree)] = [&] {
        tree.reloadKeepingMarks();
    };
    // Connected before start, so no announcement arrives unhandled.
    QObject::connect(&listener, &ChangeListener::tableChanged, &reloads, &DeskChangeReloads::tableChanged);
    listener.start(shared.target());

    // Display 1's number, built the same way SharedRegister wrote it.
    const QString number = QStringLiteral("BX-GP%1").arg(1, 6, 10, QLatin1Char('0'));
    int round = 0;
    for (auto _ : state) {
        // A new name each round keeps the wait from being satisfied by the previous round's
        // reload.
        const QString name = QStringLiteral("改名%1").arg(++round);
        SqlStatement::execute(shared.writer(), "UPDATE Tab_DisplayInfo SET DI_Name=? WHERE DI_ID=1", {name});
        QElapsedTimer sinceCommit;
        sinceCommit.start();
        // The node is looked up again on every pass because a reload may replace it. Each wait
        // lets the listener and the reload timer run on this thread for up to 20 ms.
        while (tree.FindDisplayNodeByNumber(number)->data(0, DisplayTree::NameRole).toString() != name) {
            if (sinceCommit.elapsed() > 10000) {
                state.SkipWithError("the tree was not reloaded within 10 s");
                return;
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        // Manual time in seconds, from the returned update to the renamed node.
        state.SetIterationTime(static_cast<double>(sinceCommit.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_CommitToReloadedTree)
    ->Args({200, 300})
    ->Args({5000, 300})
    ->Args({5000, 0})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

} // namespace
