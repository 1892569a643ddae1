// Bytes per second through CGpsReceiver::HandleByte (line assembly, checksum, decoding, status
// and notification) on a real car drive. A 10 Hz receiver at 115200 baud sends at most
// 11.5 kB/s; the figure shows what share of a core that costs.
#include "gps/GpsReceiver.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// A notification target that does what the dashboard's post costs at least: nothing shared.
class CCounter : public IGpsNotify
{
public:
    void PostGpsData(unsigned, int kind) override { m_nCount += kind + 1; }
    long m_nCount = 0;
};

std::string LoadDrive()
{
    std::ifstream in(VERSTEL_DRIVE_LOG, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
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
    receiver.SetNotifyTarget(&counter, WM_GPSDATA);
    for (auto _ : state) {
        for (const char c : drive)
            receiver.HandleByte(static_cast<std::uint8_t>(c));
        benchmark::DoNotOptimize(counter.m_nCount);
    }
    const double bytes = static_cast<double>(state.iterations()) * static_cast<double>(drive.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    // Share of one core that a 10 Hz receiver at 115200 baud (11520 bytes/s) takes: time * 11520 / bytes.
    state.counters["core_share_115200"] = benchmark::Counter(bytes / 11520.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HandleByteOnADrive)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
