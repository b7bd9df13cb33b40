/*
 * Times how the display tree is built from a 5,000-display SQLite register. One benchmark reads it
 * through DisplayTreeBuilder alone, and the other runs LoadDisplayTree on a shown widget. Register
 * makes and fills the database in a temporary folder for each benchmark. Its lifetime bounds the
 * thread's connection.
 */
#include "data/Database.h"
#include "data/Schema.h"
#include "data/SqlStatement.h"
#include "displays/DisplayTreeBuilder.h"
#include "displays/ui/DisplayTree.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTopLevelGroups = 40;
constexpr int kChildrenPerGroup = 4;  // 40 + 160 = 200 groups
constexpr int kDisplaysPerGroup = 25; // 5,000 displays

// A database of 5,000 displays spread evenly over 200 groups of two levels.
void fillRegister(const QSqlDatabase &db)
{
    // A copy of the same connection, so the inserts made through db fall inside this one
    // transaction.
    QSqlDatabase writer = db;
    writer.transaction();
    int groupId = 0;
    int displayId = 0;
    // Display ids run on across groups, 25 to each: group 1 gets 1 to 25, and its first child,
    // group 2, gets 26 to 50.
    const auto addDisplays = [&](int group) {
        for (int i = 0; i < kDisplaysPerGroup; ++i) {
            ++displayId;
            SqlStatement::execute(
                db,
                "insert into Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IsNet,DI_IP,DI_Width,DI_Height,DI_OnTime) "
                "values (?,?,?,1,?,160,128,'07:00-09:30,16:30-19:00,99:99-99:99,')",
                {displayId, group, QString("显示屏%1").arg(displayId),
                 QString("BX-GP%1").arg(displayId, 6, 10, QLatin1Char('0'))});
        }
    };
    // Each top group's id is followed by its four children's, so the top groups are 1, 6, 11 and
    // so on.
    for (int top = 0; top < kTopLevelGroups; ++top) {
        const int topId = ++groupId;
        SqlStatement::execute(db, "insert into Tab_GroupInfo (GI_ID,GI_Name,GI_PID) values (?,?,0)",
                              {topId, QString("区%1").arg(topId)});
        addDisplays(topId);
        for (int child = 0; child < kChildrenPerGroup; ++child) {
            const int childId = ++groupId;
            SqlStatement::execute(db, "insert into Tab_GroupInfo (GI_ID,GI_Name,GI_PID) values (?,?,?)",
                                  {childId, QString("栋%1").arg(childId), topId});
            addDisplays(childId);
        }
    }
    writer.commit();
}

class Register final
{
public:
    Register()
    {
        const DatabaseTarget target{QStringLiteral("sqlite:") + m_dir.filePath("bench.db"), QString()};
        Database::configure(target);
        // The schema goes in through its own named connection, which is closed before the thread's
        // local connection fills the tables.
        Schema::createLocalTables(Database::open(QStringLiteral("bench-create"), target, true));
        Database::close(QStringLiteral("bench-create"));
        fillRegister(Database::local());
    }
    // The body closes the connection before the member m_dir is destroyed and removes the database
    // file.
    ~Register() { Database::closeThreadConnection(); }

private:
    QTemporaryDir m_dir;
};

void BM_ReadDisplayTree(benchmark::State &state)
{
    const Register data;
    for (auto _ : state)
        benchmark::DoNotOptimize(DisplayTreeBuilder(Database::local()).build());
}
BENCHMARK(BM_ReadDisplayTree)->Unit(benchmark::kMillisecond);

void BM_LoadDisplayTree(benchmark::State &state)
{
    const Register data;
    DisplayTree tree;
    tree.show();
    for (auto _ : state) {
        tree.LoadDisplayTree();
        // Lets the shown widget handle its pending layout and paint events, so each round includes
        // them.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_LoadDisplayTree)->Unit(benchmark::kMillisecond);

} // namespace
