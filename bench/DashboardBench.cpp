// One second of a 10 Hz receiver as the dashboard meets it: ten GGA, RMC and VTG sentences
// fed byte by byte through the receiver's line assembly and decoding, each handled by the
// dashboard as its notification event, with what it changed painted before the next one.
#include "bench/QtBenchmarkMain.h"
#include "app/VerstelApp.h"
#include "dashboard/VerstelDlg.h"
#include "gps/NmeaChecksum.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// The three sentences of fix n (tenths of a second) at a speed that changes every fix.
std::string FixCycle(int n)
{
    char time[16];
    std::snprintf(time, sizeof time, "%02d%02d%02d.%d", 10 + n / 36000 % 10, n / 600 % 60, n / 10 % 60,
                  n % 10);
    char knots[16];
    std::snprintf(knots, sizeof knots, "%.1f", 10.0 + (n % 500) * 0.1);
    const std::string t(time);
    return FinishSentence("GPGGA," + t + ",5545.2074,N,03737.1032,E,1,08,0.9," + std::to_string(140 + n % 20)
                          + ".0,M,14.0,M,,")
        + FinishSentence("GPRMC," + t + ",A,5545.2074,N,03737.1032,E," + knots + ",47.5,150624,,,A")
        + FinishSentence(std::string("GPVTG,47.5,T,,M,") + knots + ",N,,K,A");
}

// Sends every byte through the receiver and lets the dashboard handle each notification.
class Feeder final : public IGpsNotify
{
public:
    explicit Feeder(CVerstelDlg& dlg)
        : m_dlg(dlg)
    {}
    void PostGpsData(int kind) override
    {
        // The event the reader posts, handed over at once: handling and painting included.
        CGpsDataEvent event(kind);
        QCoreApplication::sendEvent(&m_dlg, &event);
    }

private:
    CVerstelDlg& m_dlg;
};

void BM_DashboardOneSecondAt10Hz(benchmark::State& state)
{
    CVerstelDlg dlg;
    dlg.OnInitDialog();
    dlg.show();
    // The link is driven from here, not from a port.
    theApp.m_gps.Stop();
    Feeder feeder(dlg);
    theApp.m_gps.SetNotifyTarget(&feeder);
    QCoreApplication::processEvents();

    int n = 0;
    std::chrono::steady_clock::duration busy{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i)
            for (char c : FixCycle(n++))
                theApp.m_gps.HandleByte(static_cast<std::uint8_t>(c));
        busy += std::chrono::steady_clock::now() - start;
    }
    theApp.m_gps.SetNotifyTarget(nullptr);
    // Seconds of work per second of receiver traffic: the share of one core the dashboard takes.
    state.counters["core_share"]
        = std::chrono::duration<double>(busy).count() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DashboardOneSecondAt10Hz)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // No port of this machine is opened: port 999 names a device that does not exist.
    theApp.m_nComPort = 999;
    return RunQtBenchmarks(argc, argv);
}
