// The send estimate of the confirmations against the delivery the send threads achieve with the
// simulator: "发送节目" to 100 displays and power-on to 1,000 displays, timed from the command to
// the last row "已提交", SendWaitMS range(0) and ThreadSendCount 20.
#include "GatewaySimulatorProcess.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"

#include "common/ProcessState.h"
#include "data/Parameters.h"
#include "data/SqlStatement.h"
#include "programs/DisplayDataConverter.h"
#include "programs/PageImageWriter.h"
#include "programs/ProgramFilePaths.h"
#include "transmission/sending/DisplaySelection.h"
#include "transmission/sending/SendThreadPool.h"
#include "transmission/sending/TaskProducer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <functional>
#include <thread>

namespace {

// The wait for delivery stops after 180,000 ms, three minutes.
constexpr int kDeliveryBoundMs = 180000;

// Displays 0 .. count-1, every one checked and online.
class AllDisplays final : public DisplaySelection
{
public:
    // Display ids start at 0, matching the rows addDisplays writes.
    explicit AllDisplays(int count)
    {
        for (int id = 0; id < count; ++id)
            m_displays.push_back({id, QStringLiteral("屏%1").arg(id), QStringLiteral("BX-%1").arg(id, 8, 10, QLatin1Char('0'))});
    }
    // Every query returns all displays, each display reads online, checking is ignored and nothing
    // is highlighted.
    std::vector<Display> selectedDisplays() const override { return m_displays; }
    std::vector<Display> checkedDisplays() const override { return m_displays; }
    std::optional<Display> highlightedDisplay() const override { return std::nullopt; }
    void setChecked(int, bool) override {}
    bool isOnline(int) const override { return true; }

private:
    std::vector<Display> m_displays;
};

void addDisplays(const QSqlDatabase &db, int count)
{
    // The explicit BEGIN and COMMIT put all the inserts in one transaction.
    SqlStatement::execute(db, QStringLiteral("BEGIN"));
    for (int id = 0; id < count; ++id)
        SqlStatement::execute(db, QStringLiteral("INSERT INTO Tab_DisplayInfo (DI_ID,DI_Name,DI_IP,DI_OnTime,DI_IsNet) "
                                                 "VALUES (?,?,?,?,?)"),
                              {id, QStringLiteral("屏%1").arg(id), QStringLiteral("BX-%1").arg(id, 8, 10, QLatin1Char('0')),
                               QStringLiteral("99:99-99:99,99:99-99:99,99:99-99:99,"), 5});
    SqlStatement::execute(db, QStringLiteral("COMMIT"));
}

// Program 1 with a page image in Temp, linked to every display.
void addProgramForAll(const QSqlDatabase &db, int displayCount)
{
    SqlStatement::execute(db, QStringLiteral("INSERT INTO Tab_ProgramInfo (PI_ID,PI_Width,PI_Height,PI_EnterModel,PI_Step,"
                                             "PI_StayTime,PI_Single,PI_LineSpace,PI_Matter,StartDate,StartTime,EndDate,EndTime,"
                                             "Custom2) VALUES (1,160,112,1,5,10,1,1,?,?,?,?,?,?)"),
                          {QStringLiteral("早间"), QStringLiteral("2024-03-01"), QStringLiteral("08:00:00"),
                           QStringLiteral("2030-12-31"), QStringLiteral("20:00:00"), QStringLiteral("正常")});
    SqlStatement::execute(db, QStringLiteral("BEGIN"));
    // Each link starts as "未提交" and "未接收", so the producer has every display to send.
    for (int id = 0; id < displayCount; ++id)
        SqlStatement::execute(db, QStringLiteral("INSERT INTO Tab_ProgramAttach (PI_ID,DI_ID,PA_SubmitState,PA_SendState) "
                                                 "VALUES (1,?,?,?)"),
                              {id, QStringLiteral("未提交"), QStringLiteral("未接收")});
    SqlStatement::execute(db, QStringLiteral("COMMIT"));
    // A black 160×112 page whose top-left quarter, 80×56, is red.
    QImage page(160, 112, QImage::Format_RGB32);
    page.fill(Qt::black);
    QPainter(&page).fillRect(0, 0, 80, 56, Qt::red);
    // The folder must exist before the page image is written into it.
    ProgramFilePaths::ensureFolder();
    PageImageWriter::write(page, ProgramFilePaths(1).pageImage());
}

bool anyWaiting(const QSqlDatabase &db)
{
    // True while any task row is not yet "已提交". The wait loop ends when this turns false.
    return SqlStatement::exists(db, QStringLiteral("SELECT rid FROM TabTasklist WHERE SubmitState<>?"), {QStringLiteral("已提交")});
}

// Produces with the producer's confirmation keeping the estimate, then waits for the delivery.
void measure(benchmark::State &state, int displayCount, const std::function<void(TaskProducer &)> &produce,
             const std::function<void(const QSqlDatabase &)> &prepare)
{
    // A fresh database for each benchmark, holding only its displays and whatever prepare adds.
    TestDatabase database;
    const QSqlDatabase db = database.db();
    addDisplays(db, displayCount);
    prepare(db);
    GetParamValue(db, kMaxTransNo);
    GatewaySimulatorProcess gateway;
    if (!gateway.started()) {
        state.SkipWithError("the gateway simulator did not start");
        return;
    }
    SettingsValues settings;
    settings.serverIp = QStringLiteral("127.0.0.1");
    settings.serverPort = gateway.port();
    // The send wait comes from the argument, 1000 or 200 ms, with 20 send threads.
    settings.sendWaitMs = static_cast<int>(state.range(0));
    settings.threadSendCount = 20;
    settings.repeatCountFailed = 1;
    settings.tcpConnTimeoutMs = 2000;
    AllDisplays selection(displayCount);
    for (auto _ : state) {
        // A new pool for each round, so no threads or queues carry over.
        SendThreadPool pool({[](const QString &) {}, &DisplayDataConverter::onSendThread, nullptr}, [](const QString &) {},
                            [&] { return settings; });
        SendEstimate::Figures estimate;
        TaskProducer producer(pool, selection,
                              {[&estimate](const SendConfirmation &confirmation) {
                                   estimate = confirmation.estimate;
                                   return SendConfirmation::Answer::Go;
                               },
                               [](const QString &) {}, [](const QString &) {}, [] {}, [] {}, nullptr, nullptr,
                               [&] { return settings; }});
        QElapsedTimer timer;
        timer.start();
        produce(producer);
        // Polls with processEvents and 5 ms sleeps. If the bound is reached first, all_submitted
        // records 0.
        while (anyWaiting(db) && timer.elapsed() < kDeliveryBoundMs) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const double measured = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        const double estimated = static_cast<double>(estimate.milliseconds) / 1000.0;
        state.SetIterationTime(measured);
        state.counters["frames"] = estimate.frames;
        state.counters["bytes"] = static_cast<double>(estimate.bytes);
        state.counters["queues"] = estimate.queues;
        state.counters["estimate_s"] = estimated;
        state.counters["measured_s"] = measured;
        // Positive means slower than estimated: an estimate of 10 s against 12 s measured gives
        // 20.
        state.counters["deviation_pct"] = (measured - estimated) / estimated * 100.0;
        state.counters["all_submitted"] = anyWaiting(db) ? 0 : 1;
        // The shutdown flag is raised only while the threads are terminated and cleared
        // afterwards, so later rounds can send.
        ProcessState::instance().shutdown = true;
        pool.TerminateAll();
        ProcessState::instance().shutdown = false;
        // Clears the tasks and resets the links to "未提交", leaving the database ready for another
        // round.
        SqlStatement::execute(db, QStringLiteral("DELETE FROM TabTasklist"));
        SqlStatement::execute(db, QStringLiteral("UPDATE Tab_ProgramAttach SET PA_SubmitState=?"), {QStringLiteral("未提交")});
    }
}

void BM_EstimateProgramsTo100Displays(benchmark::State &state)
{
    constexpr int kDisplays = 100;
    measure(
        state, kDisplays, [](TaskProducer &producer) { producer.sendPrograms(); },
        [](const QSqlDatabase &db) { addProgramForAll(db, kDisplays); });
}

void BM_EstimatePowerOnTo1000Displays(benchmark::State &state)
{
    // Produces the first of the selected-display commands for all 1,000 displays. No program is
    // added.
    measure(
        state, 1000, [](TaskProducer &producer) { producer.produceCommand(TaskCommand::selectedDisplayCommands().front()); },
        [](const QSqlDatabase &) {});
}

} // namespace

// One round per send wait, timed manually, since each round sets up its own pool and simulator
// traffic.
BENCHMARK(BM_EstimateProgramsTo100Displays)->Arg(1000)->Arg(200)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EstimatePowerOnTo1000Displays)->Arg(1000)->Arg(200)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The program folder lasts through every benchmark and is removed when main returns.
    TempProgramFolder folder;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
