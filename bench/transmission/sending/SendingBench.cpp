// Producing "发送节目" at fleet size, the send pool's throughput against the simulator from the
// command to the last result saved, the same for one and two "marqueelinkctl serve" processes
// beside a console that only produces, and the memory held by idle send threads;
// and the send estimate of the confirmations against the delivery the send threads achieve.
#include "Desk.h"
#include "FreshPostgresDatabase.h"
#include "GatewaySimulatorProcess.h"
#include "ServeRun.h"
#include "TestDatabase.h"

#include "data/Database.h"
#include "transmission/sending/ServiceQueues.h"

#include "common/ProcessState.h"
#include "data/Parameters.h"
#include "data/SqlStatement.h"
#include "transmission/tasks/DisplaySelection.h"
#include "transmission/sending/SaveNotices.h"
#include "transmission/sending/SendThreadPool.h"
#include "transmission/sending/TaskProducer.h"
#include "programs/DisplayDataConverter.h"
#include "programs/PageImageWriter.h"
#include "programs/ProgramFilePaths.h"
#include "programs/ProgramFileStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <stdexcept>
#include <memory>
#include <thread>

namespace {

// Every display checked and online.
class AllDisplays final : public DisplaySelection
{
public:
    explicit AllDisplays(int count)
    {
        for (int id = 0; id < count; ++id)
            m_displays.push_back(
                {id, QStringLiteral("屏%1").arg(id), QStringLiteral("BX-%1").arg(id, 8, 10, QLatin1Char('0'))});
    }
    std::vector<Display> selectedDisplays() const override { return m_displays; }
    std::vector<Display> checkedDisplays() const override { return m_displays; }
    std::optional<Display> highlightedDisplay() const override { return std::nullopt; }
    void setChecked(int, bool) override {}
    bool isOnline(int) const override { return true; }

    const std::vector<Display> &displays() const { return m_displays; }

private:
    std::vector<Display> m_displays;
};

void addDisplays(const QSqlDatabase &db, const AllDisplays &displays)
{
    SqlStatement::execute(db, QStringLiteral("BEGIN"));
    for (const DisplaySelection::Display &display : displays.displays())
        SqlStatement::execute(
            db,
            QStringLiteral("INSERT INTO Tab_DisplayInfo (DI_ID,DI_Name,DI_IP,DI_OnTime,DI_IsNet) "
                           "VALUES (?,?,?,?,?)"),
            {display.id, display.name, display.gprsNumber, QStringLiteral("99:99-99:99,99:99-99:99,99:99-99:99,"), 5});
    SqlStatement::execute(db, QStringLiteral("COMMIT"));
}

SettingsValues paced(int port)
{
    SettingsValues values;
    values.serverPort = port;
    values.sendWaitMs = 10;
    values.tcpConnTimeoutMs = 2000;
    return values;
}

// Records the longest stretch between two progress reports: the window repaints at a report once
// 100 ms have passed since its last repaint, so it goes without one for at most this stretch or
// 100 ms, whichever is longer.
struct ProgressGaps
{
    QElapsedTimer sinceLast;
    qint64 longestMs = 0;
    int reports = 0;

    void start()
    {
        sinceLast.start();
        longestMs = 0;
        reports = 0;
    }
    void report()
    {
        longestMs = std::max(longestMs, sinceLast.restart());
        ++reports;
    }
    void stop() { longestMs = std::max(longestMs, sinceLast.elapsed()); }
};

TaskProducer::Services quietServices(ProgressGaps *gaps = nullptr)
{
    return {[](const SendConfirmation &) { return SendConfirmation::Answer::Go; },
            [](const QString &) {},
            [](const QString &) {},
            [] {},
            [] {},
            [gaps](qint64, qint64) {
                if (gaps)
                    gaps->report();
            }};
}

SendServices quietSendServices(std::function<void()> resultsSaved = nullptr)
{
    return {[](const QString &) {}, [](int, int, int) { return DisplayData(); }, std::move(resultsSaved)};
}

long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return 0;
}

bool anyWaiting(const QSqlDatabase &db)
{
    return SqlStatement::exists(db, QStringLiteral("SELECT rid FROM TabTasklist WHERE SubmitState<>?"),
                                {QStringLiteral("已提交")});
}

struct PowerOnTime
{
    double producingSeconds;
    double totalSeconds;
};

// Between two looks at the task list: events are processed, since the output of serve processes is
// read through them and a serve whose output pipe is full would wait.
void processEventsAndSleep()
{
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Power-on to every display, its rows handed to the queues, timed from the command to the last row
// "已提交" (at most two minutes), the task list looked at again after each call of the waiter.
PowerOnTime timePowerOn(TaskQueues &queues, int displayCount, const QSqlDatabase &db,
                        const std::function<void()> &waitForChange = processEventsAndSleep)
{
    AllDisplays selection(displayCount);
    TaskProducer producer(queues, selection, quietServices());
    QElapsedTimer timer;
    timer.start();
    producer.produceCommand(TaskCommand::selectedDisplayCommands().front());
    const qint64 producedNs = timer.nsecsElapsed();
    while (anyWaiting(db) && timer.elapsed() < 120000)
        waitForChange();
    return {static_cast<double>(producedNs) / 1e9, static_cast<double>(timer.nsecsElapsed()) / 1e9};
}

double taskRowCount(const QSqlDatabase &db)
{
    SqlStatement count(db, QStringLiteral("SELECT COUNT(*) FROM TabTasklist"));
    count.exec();
    return count.next() ? count.value(0).toDouble() : 0;
}

void BM_SendProgramsFor2000Displays(benchmark::State &state)
{
    constexpr int kDisplays = 2000;
    constexpr int kPrograms = 20;
    TestDatabase database;
    const QSqlDatabase db = database.db();
    const AllDisplays displays(kDisplays);
    addDisplays(db, displays);
    SqlStatement::execute(db, QStringLiteral("BEGIN"));
    for (int p = 1; p <= kPrograms; ++p)
        SqlStatement::execute(
            db,
            QStringLiteral("INSERT INTO Tab_ProgramInfo (PI_ID,PI_Single,PI_LineSpace,PI_Matter,Custom2) "
                           "VALUES (?,?,?,?,?)"),
            {p, p, p, QStringLiteral("节目%1").arg(p), QStringLiteral("正常")});
    for (const DisplaySelection::Display &display : displays.displays()) {
        for (int p = 1; p <= kPrograms; ++p)
            SqlStatement::execute(
                db, QStringLiteral("INSERT INTO Tab_ProgramAttach (PI_ID,DI_ID,PA_SubmitState) VALUES (?,?,?)"),
                {p, display.id, QStringLiteral("未提交")});
    }
    SqlStatement::execute(db, QStringLiteral("COMMIT"));
    GetParamValue(db, kMaxTransNo);

    for (auto _ : state) {
        AllDisplays selection(kDisplays);
        // The threads are stopped at once so that their passes do not weigh on the producer.
        ProcessState::instance().shutdown = true;
        SendThreadPool pool(
            quietSendServices(), [](const QString &) {}, [] { return paced(1); });
        ProgressGaps gaps;
        TaskProducer producer(pool, selection, quietServices(&gaps));
        QElapsedTimer timer;
        timer.start();
        gaps.start();
        producer.sendPrograms();
        gaps.stop();
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        state.counters["rows"] = taskRowCount(db);
        state.counters["reports"] = gaps.reports;
        state.counters["longest_gap_ms"] = static_cast<double>(gaps.longestMs);
        pool.TerminateAll();
        ProcessState::instance().shutdown = false;
        SqlStatement::execute(db, QStringLiteral("DELETE FROM TabTasklist"));
    }
}

// Power-on to every display, ThreadSendCount 20 so that the displays fill range(0) / 20 queues,
// timed from the command to the last result saved, against the time the producer took plus the
// pacing bound of one queue's twenty tasks.
void BM_PowerOnOverQueues(benchmark::State &state)
{
    const int displayCount = static_cast<int>(state.range(0));
    constexpr int kPerQueue = 20;
    TestDatabase database;
    const QSqlDatabase db = database.db();
    const AllDisplays displays(displayCount);
    addDisplays(db, displays);
    GetParamValue(db, kMaxTransNo);
    GatewaySimulatorProcess gateway;
    if (!gateway.started()) {
        state.SkipWithError("the gateway simulator did not start");
        return;
    }
    const SettingsValues settings = paced(gateway.port());
    // One frame per task: one piece with its 50 ms pause, then the first poll after SendWaitMS.
    const double pacingSeconds = kPerQueue * (50 + settings.sendWaitMs) / 1000.0;
    double totalSeconds = 0;
    double producingSeconds = 0;
    for (auto _ : state) {
        SaveNotices saves;
        SendThreadPool pool(
            quietSendServices(saves.notice()), [](const QString &) {}, [&] { return settings; });
        // The bound keeps the two-minute cap should the last notices never come.
        const PowerOnTime time =
            timePowerOn(pool, displayCount, db, [&saves] { saves.waitForNext(std::chrono::milliseconds(100)); });
        state.SetIterationTime(time.totalSeconds);
        totalSeconds += time.totalSeconds;
        producingSeconds += time.producingSeconds;
        state.counters["queues"] = pool.count();
        ProcessState::instance().shutdown = true;
        pool.TerminateAll();
        ProcessState::instance().shutdown = false;
        SqlStatement::execute(db, QStringLiteral("DELETE FROM TabTasklist"));
    }
    const auto iterations = static_cast<double>(state.iterations());
    const double boundSeconds = producingSeconds / iterations + pacingSeconds;
    state.counters["produce_s"] = producingSeconds / iterations;
    state.counters["bound_s"] = boundSeconds;
    state.counters["x_bound"] = totalSeconds / iterations / boundSeconds;
}

// Power-on to 400 displays (ThreadSendCount 20: 20 queues of 20 displays) queued by a console that
// only produces and delivered by range(0) serve processes of their own program folders on one
// PostgreSQL database (MARQUEELINK_TEST_PG_URL), SendWaitMS 10; timed from the command to the last
// row "已提交". The pacing bound is that of one send thread per queue: 20 tasks of 50 + SendWaitMS ms.
void BM_ServeThroughput(benchmark::State &state)
{
    const int services = static_cast<int>(state.range(0));
    constexpr int kDisplays = 400;
    constexpr int kPerQueue = 20;
    constexpr int kSendWaitMs = 10;
    FreshPostgresDatabase database;
    if (!database.available()) {
        state.SkipWithError("MARQUEELINK_TEST_PG_URL not set");
        return;
    }
    GatewaySimulatorProcess gateway;
    if (!gateway.started()) {
        state.SkipWithError("the gateway simulator did not start");
        return;
    }
    // The poll is ten minutes: the services are woken by the database's announcement.
    std::vector<std::unique_ptr<Desk>> desks;
    for (int i = 0; i < services; ++i)
        desks.push_back(std::make_unique<Desk>(database.target().url, gateway.port(), kPerQueue,
                                               QStringLiteral("ServePollMS=600000\nServeResultSeconds=3600")));
    if (desks.front()->initDb().status != 0) {
        state.SkipWithError("init-db failed");
        return;
    }
    const AllDisplays displays(kDisplays);
    addDisplays(database.connection(), displays);
    std::vector<std::unique_ptr<ServeRun>> runs;
    for (const auto &desk : desks) {
        runs.push_back(std::make_unique<ServeRun>(*desk));
        if (!runs.back()->waitUntilServing(true)) {
            state.SkipWithError("serve did not start");
            return;
        }
    }
    Database::configure(database.target());
    const QSqlDatabase db = Database::local();
    double totalSeconds = 0;
    double producingSeconds = 0;
    for (auto _ : state) {
        ServiceQueues queues([](const QString &) {});
        const PowerOnTime time = timePowerOn(queues, kDisplays, db);
        state.SetIterationTime(time.totalSeconds);
        totalSeconds += time.totalSeconds;
        producingSeconds += time.producingSeconds;
        SqlStatement::execute(db, QStringLiteral("DELETE FROM TabTasklist"));
    }
    for (const auto &run : runs) {
        run->signal(SIGTERM);
        run->waitForExit(10000);
    }
    Database::closeThreadConnection();
    const auto iterations = static_cast<double>(state.iterations());
    const double boundSeconds = producingSeconds / iterations + kPerQueue * (50 + kSendWaitMs) / 1000.0;
    state.counters["tasks_per_s"] = kDisplays * iterations / totalSeconds;
    state.counters["bound_tasks_per_s"] = kDisplays / boundSeconds;
    state.counters["produce_s"] = producingSeconds / iterations;
    state.counters["x_bound"] = totalSeconds / iterations / boundSeconds;
}

void BM_IdleSendThreadsMemory(benchmark::State &state)
{
    TestDatabase database;
    for (auto _ : state) {
        const long before = residentKilobytes();
        SettingsValues settings = paced(1);
        settings.threadSendCount = 1;
        SendThreadPool pool(
            quietSendServices(), [](const QString &) {}, [&] { return settings; });
        for (int queue = 0; queue < SendThreadPool::kSlots; ++queue)
            pool.QueueThreadFor(queue, QStringLiteral("屏%1").arg(queue));
        const long after = residentKilobytes();
        state.counters["threads"] = pool.count();
        state.counters["rss_growth_MB"] = static_cast<double>(after - before) / 1024.0;
        pool.TerminateAll();
    }
}

constexpr int kDeliveryBoundMs = 180000;

// Program 1 with its page image and document stored in its row, linked to every display.
void addProgramForAll(const QSqlDatabase &db, int displayCount)
{
    SqlStatement::execute(
        db,
        QStringLiteral("INSERT INTO Tab_ProgramInfo (PI_ID,PI_Width,PI_Height,PI_EnterModel,PI_Step,"
                       "PI_StayTime,PI_Single,PI_LineSpace,PI_Matter,StartDate,StartTime,EndDate,EndTime,"
                       "Custom2) VALUES (1,160,112,1,5,10,1,1,?,?,?,?,?,?)"),
        {QStringLiteral("早间"), QStringLiteral("2024-03-01"), QStringLiteral("08:00:00"), QStringLiteral("2030-12-31"),
         QStringLiteral("20:00:00"), QStringLiteral("正常")});
    SqlStatement::execute(db, QStringLiteral("BEGIN"));
    for (int id = 0; id < displayCount; ++id)
        SqlStatement::execute(db,
                              QStringLiteral("INSERT INTO Tab_ProgramAttach (PI_ID,DI_ID,PA_SubmitState,PA_SendState) "
                                             "VALUES (1,?,?,?)"),
                              {id, QStringLiteral("未提交"), QStringLiteral("未接收")});
    SqlStatement::execute(db, QStringLiteral("COMMIT"));
    QImage page(160, 112, QImage::Format_RGB32);
    page.fill(Qt::black);
    QPainter(&page).fillRect(0, 0, 80, 56, Qt::red);
    ProgramFilePaths::ensureFolder();
    PageImageWriter::write(page, ProgramFilePaths(1).pageImage());
    // The send threads read the page from the stored archives, as on a desk that saved it.
    if (!ProgramFileStore(db).StoreProgramFiles(ProgramFilePaths(1), QTextDocument()).ok)
        throw std::runtime_error("the program files could not be stored");
}

// When the simulator logged the last frame it received.
QDateTime lastFrameTime(const QString &frameLog)
{
    QFile file(frameLog);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    return QDateTime::fromString(
        QJsonDocument::fromJson(lines.last()).object().value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
}

// Produces with the producer's confirmation keeping the estimate, then waits for the delivery.
void measure(benchmark::State &state, int displayCount, const std::function<void(TaskProducer &)> &produce,
             const std::function<void(const QSqlDatabase &)> &prepare)
{
    TestDatabase database;
    const QSqlDatabase db = database.db();
    AllDisplays selection(displayCount);
    addDisplays(db, selection);
    prepare(db);
    GetParamValue(db, kMaxTransNo);
    const QTemporaryDir logFolder;
    const QString frameLog = logFolder.filePath(QStringLiteral("frames.log"));
    GatewaySimulatorProcess gateway({QStringLiteral("--log"), frameLog});
    if (!gateway.started()) {
        state.SkipWithError("the gateway simulator did not start");
        return;
    }
    SettingsValues settings;
    settings.serverIp = QStringLiteral("127.0.0.1");
    settings.serverPort = gateway.port();
    settings.sendWaitMs = static_cast<int>(state.range(0));
    settings.threadSendCount = 20;
    settings.repeatCountFailed = 1;
    settings.tcpConnTimeoutMs = 2000;
    for (auto _ : state) {
        SendThreadPool pool(
            {[](const QString &) {}, &DisplayDataConverter::onSendThread, nullptr}, [](const QString &) {},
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
        const QDateTime started = QDateTime::currentDateTime();
        produce(producer);
        const qint64 producedNs = timer.nsecsElapsed();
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
        state.counters["deviation_pct"] = (measured - estimated) / estimated * 100.0;
        // The producer's own time (rows, history, threads) comes before any frame goes out.
        const double delivery = measured - static_cast<double>(producedNs) / 1e9;
        state.counters["delivery_s"] = delivery;
        state.counters["delivery_deviation_pct"] = (delivery - estimated) / estimated * 100.0;
        state.counters["all_submitted"] = anyWaiting(db) ? 0 : 1;
        // The simulator's clock is this machine's: the time its last frame arrived, from the command.
        const double lastFrame = static_cast<double>(started.msecsTo(lastFrameTime(frameLog))) / 1000.0;
        state.counters["last_frame_s"] = lastFrame;
        ProcessState::instance().shutdown = true;
        pool.TerminateAll();
        ProcessState::instance().shutdown = false;
        SqlStatement::execute(db, QStringLiteral("DELETE FROM TabTasklist"));
        SqlStatement::execute(db, QStringLiteral("UPDATE Tab_ProgramAttach SET PA_SubmitState=?"),
                              {QStringLiteral("未提交")});
    }
}

// The send estimate of the confirmations against the delivery the send threads achieve with the
// simulator: "发送节目" to 100 displays and power-on to 1,000 displays, timed from the command to
// the last row "已提交" (measured_s) and from the rows committed (delivery_s), SendWaitMS range(0)
// and ThreadSendCount 20. last_frame_s is when the simulator received the last frame: its thread
// then still waits one SendWaitMS before it reads the acknowledgement.
void BM_EstimateProgramsTo100Displays(benchmark::State &state)
{
    constexpr int kDisplays = 100;
    measure(
        state, kDisplays, [](TaskProducer &producer) { producer.sendPrograms(); },
        [](const QSqlDatabase &db) { addProgramForAll(db, kDisplays); });
}

void BM_EstimatePowerOnTo1000Displays(benchmark::State &state)
{
    measure(
        state, 1000,
        [](TaskProducer &producer) { producer.produceCommand(TaskCommand::selectedDisplayCommands().front()); },
        [](const QSqlDatabase &) {});
}

} // namespace

BENCHMARK(BM_SendProgramsFor2000Displays)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PowerOnOverQueues)->Arg(1000)->Arg(4000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServeThroughput)->Arg(1)->Arg(2)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleSendThreadsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EstimateProgramsTo100Displays)
    ->Arg(1000)
    ->Arg(200)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EstimatePowerOnTo1000Displays)
    ->Arg(1000)
    ->Arg(200)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TempProgramFolder folder;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
