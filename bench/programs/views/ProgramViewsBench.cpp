// Filling the program grids: the all-programs grid from 80 programs, the linked-displays grid from
// 5,000 displays, and a bare list grid from 5,000 rows of ten texts, each shown on screen.

#include "data/Database.h"
#include "data/Schema.h"
#include "data/SqlStatement.h"
#include "gui/grid/ListGrid.h"
#include "programs/views/AllProgramsGrid.h"
#include "programs/views/ProgramDisplaysGrid.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A fresh program folder with a database holding 80 programs and 5,000 displays linked to program 1.
class BenchDatabase final
{
public:
    // Setup runs once in main and is shared by every benchmark.
    BenchDatabase()
    {
        // The home must be set before configure, so the default target resolves inside the
        // temporary folder.
        qputenv("MARQUEELINK_HOME", m_dir.path().toUtf8());
        const DatabaseTarget target;
        Database::configure(target);
        {
            QSqlDatabase created = Database::open(QStringLiteral("bench-create"), target, true);
            Schema::createLocalTables(created);
        }
        Database::close(QStringLiteral("bench-create"));
        QSqlDatabase db = Database::local();
        db.transaction();
        // 80 programs, with PI_Single and PI_LineSpace equal to the id.
        for (int id = 1; id <= 80; ++id)
            SqlStatement::execute(
                db,
                QStringLiteral("insert into Tab_ProgramInfo (PI_ID,PI_Matter,PI_DateTime,PI_Single,PI_LineSpace,"
                               "PI_Height,PI_Width,StartDate,EndDate,IsSend,Custom2) values (?,?,?,?,?,?,?,?,?,?,?)"),
                {id, QStringLiteral("节目%1").arg(id), QStringLiteral("2026-03-10 12:00:00"), id, id, 112, 160,
                 QStringLiteral("2026-03-01"), QStringLiteral("2026-04-01"), QStringLiteral("否"),
                 QStringLiteral("正常")});
        // Every display is linked to program 1, so load(1) yields 5,000 rows.
        for (int id = 1; id <= 5000; ++id) {
            SqlStatement::execute(
                db, QStringLiteral("insert into Tab_DisplayInfo (DI_ID,DI_Name,DI_OffTime,DI_IP) values (?,?,?,?)"),
                {id, QStringLiteral("显示屏%1").arg(id), QStringLiteral("路口%1").arg(id),
                 QStringLiteral("138%1").arg(id, 8, 10, QLatin1Char('0'))});
            SqlStatement::execute(db, QStringLiteral("insert into Tab_ProgramAttach (PI_ID,DI_ID) values (?,?)"),
                                  {1, id});
        }
        db.commit();
    }
    // Closes the connection before m_dir removes the folder.
    ~BenchDatabase() { Database::closeThreadConnection(); }

private:
    QTemporaryDir m_dir;
};

void BM_ReloadAllProgramsGrid(benchmark::State &state)
{
    // The grid is shown, so the processed events include its layout and painting.
    AllProgramsGrid programs;
    programs.grid()->show();
    for (auto _ : state) {
        programs.reload();
        QCoreApplication::processEvents();
    }
    // Records the row count after the last reload, 80 for this database.
    state.counters["rows"] = programs.grid()->rowCount();
}
BENCHMARK(BM_ReloadAllProgramsGrid)->Unit(benchmark::kMillisecond);

void BM_LoadProgramDisplaysGrid(benchmark::State &state)
{
    ProgramDisplaysGrid displays;
    displays.grid()->show();
    for (auto _ : state) {
        displays.load(1);
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = displays.grid()->rowCount();
}
BENCHMARK(BM_LoadProgramDisplaysGrid)->Unit(benchmark::kMillisecond);

void BM_FillListGrid(benchmark::State &state)
{
    ListGrid grid(QStringLiteral("grd_bench"));
    QList<GridColumn> columns;
    // Ten columns, 80 wide, and only the first one totals a count.
    for (int c = 0; c < 10; ++c)
        columns << GridColumn{QStringLiteral("C%1").arg(c), QStringLiteral("列%1").arg(c), 80,
                              c == 0 ? GridTotal::Count : GridTotal::None};
    grid.setColumns(columns);
    QList<QStringList> rows;
    // The rows are built before the loop, so only setRows, the current row and the events are
    // timed.
    for (int r = 0; r < state.range(0); ++r) {
        QStringList row;
        for (int c = 0; c < 10; ++c)
            row << QStringLiteral("r%1c%2").arg(r).arg(c);
        rows << row;
    }
    grid.show();
    for (auto _ : state) {
        grid.model().setRows(rows);
        grid.setCurrentRow(0);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_FillListGrid)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Offscreen only when no platform is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Created before the benchmarks run and kept until main returns.
    BenchDatabase bench;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
