// The fleet's status for 5,000 displays with 20 programs each, every item delivered once (five
// times in the last benchmark): reading it from the database and working it out (what "status"
// does), working it out alone, and the page 屏幕状态 reading, working out and showing it, painted
// once (offscreen). Each runs on two registers, named by its argument: 80 programs, as many as a
// register holds, each display showing 20 of them; and 100,000 programs, 20 of its own on every
// display, more than a register can hold, to show how the status grows with the programs.
#include "TestDatabase.h"

#include "data/SqlStatement.h"
#include "data/Transaction.h"
#include "gui/grid/ListGrid.h"
#include "transmission/fleet/FleetStatus.h"
#include "transmission/ui/FleetStatusPage.h"

#include <QApplication>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

constexpr int kDisplays = 5000;
// Each program row carries its two archives, about the size of a one-page program's: the zipped
// page image (about 1.1 KB) and the zipped document.
const QByteArray kDocumentArchive(1500, 'd');
const QByteArray kPageImageArchive(1100, 'b');
constexpr int kProgramsPerDisplay = 20;
const QDateTime kNow(QDate(2026, 12, 14), QTime(8, 0));

// The program shown at a display's position p, from 1.
int programShown(int display, int p, int programCount)
{
    return ((display - 1) * kProgramsPerDisplay + p - 1) % programCount + 1;
}

void addFleet(const QSqlDatabase &db, int programCount)
{
    Transaction transaction(db);
    SqlStatement display(db,
                         QStringLiteral("INSERT INTO Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IP,DI_OnTime,DI_IsNet) "
                                        "VALUES (?,1,?,?,?,5)"));
    SqlStatement program(
        db,
        QStringLiteral("INSERT INTO Tab_ProgramInfo (PI_ID,PI_Single,PI_LineSpace,PI_Matter,PI_EnterModel,"
                       "PI_Step,PI_StayTime,StartDate,StartTime,EndDate,EndTime,Custom2,PI_Hash,PI_File,PI_Bmp) "
                       "VALUES (?,?,?,?,1,5,10,'2026-01-01','00:00:00','2026-12-31','23:59:59','正常',?,?,?)"));
    SqlStatement link(db,
                      QStringLiteral("INSERT INTO Tab_ProgramAttach (PI_ID,DI_ID,PA_SubmitState,PA_SendState) "
                                     "VALUES (?,?,'已提交','已接收')"));
    for (int id = 1; id <= programCount; ++id) {
        const int p = (id - 1) % kProgramsPerDisplay + 1;
        program
            .bindAll({id, p, p, QStringLiteral("节目%1").arg(id),
                      QStringLiteral("%1").arg(id, 64, 16, QLatin1Char('0')), kDocumentArchive, kPageImageArchive})
            .exec();
    }
    for (int d = 1; d <= kDisplays; ++d) {
        display
            .bindAll({d, QStringLiteral("屏%1").arg(d), QStringLiteral("BX-%1").arg(d, 8, 10, QLatin1Char('0')),
                      QStringLiteral("07:00-09:30,16:30-19:00,99:99-99:99,")})
            .exec();
        for (int p = 1; p <= kProgramsPerDisplay; ++p)
            link.bindAll({programShown(d, p, programCount), d}).exec();
    }
    transaction.commit();
}

// Every expected item delivered, acknowledged and received once.
void deliverEverything(const QSqlDatabase &db)
{
    const std::vector<FleetStatus::Display> displays = FleetStatus::compute(FleetSnapshot::load(db), {}, kNow);
    Transaction transaction(db);
    SqlStatement entry(db,
                       QStringLiteral("INSERT INTO Tab_DeliveryHistory (DI_ID,PI_ID,PI_CMD,DH_Hash,CMDID,DH_QueuedAt,"
                                      "DH_AckAt,DH_ReceivedAt) VALUES (?,?,?,?,?,'2026-12-14 07:00:00',"
                                      "'2026-12-14 07:01:00','2026-12-14 07:02:00')"));
    int number = 0;
    for (const FleetStatus::Display &display : displays)
        for (const FleetStatus::Item &item : display.items)
            entry.bindAll({display.info.id, item.programId, item.cmd, item.hash, ++number % 3000 + 1}).exec();
    transaction.commit();
}

QSet<int> everyDisplayOnline()
{
    QSet<int> online;
    for (int d = 1; d <= kDisplays; ++d)
        online.insert(d);
    return online;
}

// The register the running benchmark reads, with every item delivered once: one local database at
// a time, made again when a benchmark names another number of programs, and closed in main.
std::optional<TestDatabase> g_fleet;
int g_fleetPrograms = 0;

QSqlDatabase fleet(const benchmark::State &state)
{
    const int programs = static_cast<int>(state.range(0));
    if (!g_fleet || g_fleetPrograms != programs) {
        g_fleet.reset();
        g_fleet.emplace();
        addFleet(g_fleet->db(), programs);
        deliverEverything(g_fleet->db());
        g_fleetPrograms = programs;
    }
    return g_fleet->db();
}

void checkConsistent(benchmark::State &state, const std::vector<FleetStatus::Display> &displays)
{
    const auto totals = FleetStatus::totals(displays);
    if (totals[static_cast<std::size_t>(FleetStatus::State::Consistent)] != kDisplays)
        state.SkipWithError("the fleet does not read consistent");
}

void readAndWorkOut(benchmark::State &state)
{
    const QSqlDatabase db = fleet(state);
    const QSet<int> online = everyDisplayOnline();
    std::vector<FleetStatus::Display> displays;
    for (auto _ : state) {
        // Each reading starts with nothing held, as in "status": the previous one, still held,
        // would scatter the next one's allocations among its own.
        displays = {};
        displays = FleetStatus::compute(FleetSnapshot::load(db), online, kNow);
    }
    checkConsistent(state, displays);
}

void BM_FleetStatusFromTheDatabase(benchmark::State &state)
{
    readAndWorkOut(state);
}

// The same with a history of five deliveries of every item, the newest of each counting. Runs
// last: the entries it adds stay.
void BM_FleetStatusAfterFiveDeliveriesEach(benchmark::State &state)
{
    for (int delivery = 2; delivery <= 5; ++delivery)
        deliverEverything(fleet(state));
    readAndWorkOut(state);
}

void BM_FleetStatusComputedOnly(benchmark::State &state)
{
    const FleetSnapshot snapshot = FleetSnapshot::load(fleet(state));
    const QSet<int> online = everyDisplayOnline();
    std::vector<FleetStatus::Display> displays;
    for (auto _ : state)
        displays = FleetStatus::compute(snapshot, online, kNow);
    checkConsistent(state, displays);
}

void BM_FleetStatusPageShown(benchmark::State &state)
{
    fleet(state);
    FleetStatusPage page(
        {[](int) { return true; }, [](const std::vector<FleetStatus::Display> &) {}, [](const QString &) {}});
    page.resize(1600, 900);
    page.show();
    for (auto _ : state) {
        page.refresh();
        page.grid()->view()->viewport()->repaint();
    }
    if (page.grid()->rowCount() != kDisplays)
        state.SkipWithError("the page does not show every display");
}

} // namespace

// The benchmarks of one register run together, the one adding deliveries last.
BENCHMARK(BM_FleetStatusFromTheDatabase)->Arg(80)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FleetStatusComputedOnly)->Arg(80)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FleetStatusPageShown)->Arg(80)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FleetStatusAfterFiveDeliveriesEach)->Arg(80)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FleetStatusFromTheDatabase)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FleetStatusComputedOnly)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FleetStatusPageShown)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FleetStatusAfterFiveDeliveriesEach)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fleet.reset();
    return 0;
}
