// Bytes per second through CGpsReceiver::HandleByte (line assembly, checksum, decoding, status
// and notification) on a real car drive. A 10 Hz receiver at 115200 baud sends at most
// 11.5 kB/s; the figure shows what share of a core that costs.
#include "gps/GpsReceiver.h"
#include "tools/verstel-nmea/ByteFeeder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A notification target that does what the dashboard's post costs at least: nothing shared.
class CCounter : public IGpsNotify
{
public:
    void PostGpsData(int kind) override
    {
        ++m_nLines;
        m_nDecoded += kind == GPSDATA_GGA || kind == GPSDATA_RMC || kind == GPSDATA_VTG;
    }
    long m_nLines = 0;
    long m_nDecoded = 0;  // GGA, RMC and VTG lines that passed the checksum and were decoded
};

// The log is stored with LF endings; a receiver ends its lines with CR LF, and a line without
// the CR is rejected before its checksum. The CRs go in as `verstel-nmea --add-cr` adds them.
std::string LoadDrive()
{
    CByteFeeder feeder(/*addCr=*/true);
    std::string drive;
    if (!feeder.Open(VERSTEL_DRIVE_LOG)
        || !feeder.Feed([&drive](std::uint8_t byte) { drive += static_cast<char>(byte); }))
        return {};
    return drive;
}

void BM_HandleByteOnADrive(benchmark::State& state)
{
    const std::string drive = LoadDrive();
    if (drive.empty()) {
        state.SkipWithError("drive log " VERSTEL_DRIVE_LOG " not found");
        return;
    }
    CGpsReceiver receiver;
    CCounter counter;
    receiver.SetNotifyTarget(&counter);
    for (auto _ : state) {
        for (const char c : drive)
            receiver.HandleByte(static_cast<std::uint8_t>(c));
        benchmark::DoNotOptimize(counter.m_nLines);
    }
    if (counter.m_nDecoded == 0) {
        state.SkipWithError("no GGA, RMC or VTG line was decoded: the figure would measure rejections");
        return;
    }
    const double bytes = static_cast<double>(state.iterations()) * static_cast<double>(drive.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    // Share of one core that a 10 Hz receiver at 115200 baud (11520 bytes/s) takes: time * 11520 / bytes.
    state.counters["core_share_115200"]
        = benchmark::Counter(bytes / 11520.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // What one pass over the log gives: lines, and of them decoded GGA/RMC/VTG sentences.
    const double passes = static_cast<double>(state.iterations());
    state.counters["lines"] = static_cast<double>(counter.m_nLines) / passes;
    state.counters["decoded"] = static_cast<double>(counter.m_nDecoded) / passes;
}
BENCHMARK(BM_HandleByteOnADrive)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
