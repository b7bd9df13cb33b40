/*
 * Times the CRC over a buffer sized like a program packet, and the building of one program task's
 * packet wrapped in a gateway frame. No sending or pauses are involved.
 */
#include "SampleProgram.h"

#include "transmission/protocol/Crc16X25.h"
#include "transmission/protocol/GatewayFrame.h"
#include "transmission/protocol/ProgramPacket.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

void crcOverProgramPacket(benchmark::State &state)
{
    const QByteArray packet(4567, '\x5a');
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(packet.constData());
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc16X25::compute(bytes, static_cast<std::size_t>(packet.size())));
    // Sets the bytes processed, so the report shows throughput.
    state.SetBytesProcessed(state.iterations() * packet.size());
}
BENCHMARK(crcOverProgramPacket);

// Packet and frame of one program task, without the pauses of sending.
void buildProgramFrame(benchmark::State &state)
{
    // i * 37 is truncated to a byte, so the data varies: i = 7 gives 259, stored as 3.
    QByteArray data(4480, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 37);
    const TaskParameters parameters = SampleProgram::parameters(data);
    const QByteArray playList = QByteArray::fromHex("000104");
    // A fixed time, so every round builds the same frame.
    const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 9));
    for (auto _ : state) {
        const QByteArray frame =
            GatewayFrame::encode("BX-GP000001", 7, ProgramPacket::build(parameters, playList, now));
        benchmark::DoNotOptimize(frame.constData());
    }
}
BENCHMARK(buildProgramFrame);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
