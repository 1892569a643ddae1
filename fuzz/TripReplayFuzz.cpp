// verstel-nmea --trip on a byte string: the input's first byte chooses --add-cr (bit 0) and
// --rollout (bit 1), the rest is the log, replayed by CTripReplay as the tool does: every byte
// through the receiver, every RMC through the precise run timer and the dashboard's trip steps.
// The settings are the defaults of a directory without Verstel.ini (run it in such a directory).
//
// Rules, at every RMC: the snapshot keeps what a notification may carry (fuzz/SnapshotRules.h);
// every value the trip computer shows is a finite number; speeds, distances and run times are
// not negative; the odometers never go back; a run's results are finite and not negative.
#include "fuzz/FuzzCheck.h"
#include "fuzz/SnapshotRules.h"
#include "tools/verstel-nmea/TripReplay.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Checks every value as the trip computer reports it.
class CCheckedView : public ITripView
{
public:
    void ShowOdometer(int k, double km) override
    {
        FUZZ_REQUIRE(k >= 1 && k <= 3);
        FUZZ_REQUIRE(std::isfinite(km) && km >= 0.0);
        FUZZ_REQUIRE(km >= m_dOdometer[k - 1]);
        m_dOdometer[k - 1] = km;
    }
    void ShowSpeed(double kmh, COLORREF) override { FUZZ_REQUIRE(std::isfinite(kmh) && kmh >= 0.0); }
    void ShowMaxSpeed(double kmh) override { FUZZ_REQUIRE(std::isfinite(kmh) && kmh >= 0.0); }
    void ShowAccel(double mps2) override { FUZZ_REQUIRE(std::isfinite(mps2)); }
    void ShowMaxAccel(double mps2) override { FUZZ_REQUIRE(std::isfinite(mps2)); }
    void ShowMinAccel(double mps2) override { FUZZ_REQUIRE(std::isfinite(mps2)); }
    void ShowRunTime(double seconds) override { FUZZ_REQUIRE(std::isfinite(seconds) && seconds >= 0.0); }
    void ShowBestSpeedRun(double seconds) override { FUZZ_REQUIRE(std::isfinite(seconds) && seconds >= 0.0); }
    void ShowBestDistanceRun(double seconds) override
    {
        FUZZ_REQUIRE(std::isfinite(seconds) && seconds >= 0.0);
    }

private:
    double m_dOdometer[3] = {0.0, 0.0, 0.0};
};

void CheckRunTime(const std::optional<double>& seconds)
{
    if (seconds)
        FUZZ_REQUIRE(std::isfinite(*seconds) && *seconds >= 0.0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (::access("Verstel.ini", F_OK) == 0)
        std::fprintf(stderr, "fuzz_trip_replay: Verstel.ini of this directory sets the trip settings\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;  // no flag byte
    // The log as a file, as the tool reads one.
    const int fd = ::memfd_create("log", MFD_CLOEXEC);
    FUZZ_REQUIRE(fd >= 0);
    FUZZ_REQUIRE(::write(fd, data + 1, size - 1) == static_cast<ssize_t>(size - 1));
    NmeaOptions options;
    options.mode = NmeaOptions::Mode::Trip;
    options.bAddCr = (data[0] & 1) != 0;
    options.bRollout = (data[0] & 2) != 0;
    options.strPath = "/proc/self/fd/" + std::to_string(fd);

    CTripReplay replay(options.bRollout);
    CCheckedView view;
    replay.m_trip.SetView(&view);
    auto checkRun = [&replay](const AccelRunResults& r) {
        FUZZ_REQUIRE(std::isfinite(r.dTimeToSpeed) && r.dTimeToSpeed >= 0.0);
        FUZZ_REQUIRE(std::isfinite(r.dTimeToDistance) && r.dTimeToDistance >= 0.0);
        CheckRunTime(replay.m_feed.m_precise.LastResults().timeToSpeed);
        CheckRunTime(replay.m_feed.m_precise.LastResults().timeToDistance);
    };
    replay.m_trip.m_accel.m_onRunEnded = checkRun;
    const bool read = replay.Replay(options, [&](const GpsSnapshot& gps) {
        fuzz::CheckSnapshot(gps);
        CheckRunTime(replay.m_feed.m_precise.LastResults().timeToSpeed);
        CheckRunTime(replay.m_feed.m_precise.LastResults().timeToDistance);
    });
    ::close(fd);
    FUZZ_REQUIRE(read);
    return 0;
}
