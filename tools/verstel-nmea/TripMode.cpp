// verstel-nmea --trip: what the dashboard's trip values do over a log, as JSON lines.
#include "TripMode.h"

#include "TripReplay.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace {

// Keeps what the tiles would show; the trip computer reports each change here.
class CShownValues : public ITripView
{
public:
    explicit CShownValues(const CTripComputer& trip)
        : m_dMaxSpeed(trip.m_dMaxSpeed)
        , m_dMaxAccel(trip.m_dMaxAccel)
        , m_dMinAccel(trip.m_dMinAccel)
        , m_dBestSpeed(trip.m_dBestSpeedRun)
        , m_dBestDistance(trip.m_dBestDistanceRun)
    {}

    void ShowOdometer(int k, double km) override
    {
        if (k == 1)
            m_dOdometer = km;
    }
    void ShowSpeed(double kmh, COLORREF face) override
    {
        m_dSpeed = kmh;
        m_clrSpeed = face;
    }
    void ShowMaxSpeed(double kmh) override { m_dMaxSpeed = kmh; }
    void ShowAccel(double a) override { m_dAccel = a; }
    void ShowMaxAccel(double a) override { m_dMaxAccel = a; }
    void ShowMinAccel(double a) override { m_dMinAccel = a; }
    void ShowRunTime(double s) override { m_dRunTime = s; }
    void ShowBestSpeedRun(double s) override { m_dBestSpeed = s; }
    void ShowBestDistanceRun(double s) override { m_dBestDistance = s; }

    double m_dOdometer = 0.0;
    double m_dSpeed = 0.0;
    COLORREF m_clrSpeed = 0;
    double m_dMaxSpeed;
    double m_dAccel = 0.0;
    double m_dMaxAccel;
    double m_dMinAccel;
    double m_dRunTime = 0.0;
    double m_dBestSpeed;
    double m_dBestDistance;
};

// A number in the tile's format; JSON has no NaN or infinity.
std::string Number(const char* format, double value)
{
    if (!std::isfinite(value))
        return "null";
    char buf[400];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

void PrintFix(const SystemTime& t, const CShownValues& v, int warnLevel)
{
    std::printf("{\"time\":\"%s\",\"speed\":%s,\"odo_km\":%s,\"accel\":%s,\"max_speed\":%s,\"max_accel\":%s,"
                "\"min_accel\":%s,\"elapsed_s\":%s,\"best_speed_s\":%s,\"best_distance_s\":%s,"
                "\"warn_level\":%d,\"speed_colour\":\"#%02X%02X%02X\"}\n",
                Iso8601Utc(t).c_str(), Number("%.1f", v.m_dSpeed).c_str(),
                Number("%.3f", v.m_dOdometer).c_str(), Number("%.2f", v.m_dAccel).c_str(),
                Number("%.1f", v.m_dMaxSpeed).c_str(), Number("%.2f", v.m_dMaxAccel).c_str(),
                Number("%.2f", v.m_dMinAccel).c_str(), Number("%.1f", v.m_dRunTime).c_str(),
                Number("%.1f", v.m_dBestSpeed).c_str(), Number("%.1f", v.m_dBestDistance).c_str(), warnLevel,
                GetRValue(v.m_clrSpeed), GetGValue(v.m_clrSpeed), GetBValue(v.m_clrSpeed));
}

std::string Seconds3(const std::optional<double>& s)
{
    return s ? Number("%.3f", *s) : "null";
}

std::string Optional(const char* format, const std::optional<double>& value)
{
    return value ? Number(format, *value) : "null";
}

// The fix quality keys of a run line, each after a comma.
std::string QualityKeys(const RunQualityFigures& q)
{
    return ",\"min_satellites\":" + (q.minSatellites ? std::to_string(*q.minSatellites) : std::string("null"))
        + ",\"max_hdop\":" + Optional("%.1f", q.maxHdop) + ",\"slope_pct\":" + Optional("%.2f", q.slopePct)
        + ",\"weak_fix\":" + (q.bWeakFix ? "true" : "false");
}

// The meter's results and the precise timer's for the same run: both have taken this fix.
// n counts the runs of every kind in the order they end, as --plot-run does.
void PrintRun(const AccelRunResults& r, const CPreciseRunTimer::Results& precise, int n)
{
    std::printf("{\"run\":{\"time_to_speed_s\":%s,\"time_to_distance_s\":%s,\"alt_min\":%d,\"alt_max\":%d,"
                "\"precise\":{\"time_to_speed_s\":%s,\"time_to_distance_s\":%s},\"kind\":\"standing\","
                "\"trap_speed_kmh\":%s%s,\"n\":%d}}\n",
                Number("%.1f", r.dTimeToSpeed).c_str(), Number("%.1f", r.dTimeToDistance).c_str(), r.nAltMin,
                r.nAltMax, Seconds3(precise.timeToSpeed).c_str(), Seconds3(precise.timeToDistance).c_str(),
                Optional("%.2f", precise.trapSpeed).c_str(), QualityKeys(precise.quality).c_str(), n);
}

void PrintTimedRun(const TimedRun& run, int n)
{
    std::printf("{\"run\":{\"kind\":\"%s\",\"from_kmh\":%s,\"to_kmh\":%s,\"time_s\":%s,\"distance_m\":%s%s,"
                "\"n\":%d}}\n",
                run.kind == TimedRun::Kind::Braking ? "braking" : "rolling",
                Number("%.0f", run.dFromKmh).c_str(), Number("%.0f", run.dToKmh).c_str(),
                Number("%.3f", run.dSeconds).c_str(), Number("%.2f", run.dMetres).c_str(),
                QualityKeys(run.quality).c_str(), n);
}

}  // namespace

int RunTripMode(const NmeaOptions& options)
{
    CTripReplay replay(options.bRollout);
    CTripComputer& trip = replay.m_trip;
    CShownValues shown(trip);
    trip.SetView(&shown);
    const CPreciseRunTimer& precise = replay.m_feed.m_precise;
    int runs = 0;
    // Every standing start counts, also one whose results are not shown (and not printed), so
    // that n is the number --plot-run takes.
    trip.m_accel.m_onRunCompleted = [&](const AccelRunResults&) { ++runs; };
    trip.m_accel.m_onRunEnded = [&](const AccelRunResults& r) { PrintRun(r, precise.LastResults(), runs); };
    replay.m_feed.m_onTimedRun = [&](const TimedRun& run) { PrintTimedRun(run, ++runs); };
    const bool read = replay.Replay(options, [&](const GpsSnapshot& gps) {
        if (!options.bRuns)
            PrintFix(gps.fix.stTime, shown, trip.m_speedControl.m_nWarnLevel);
    });
    if (!read)
        return 1;
    return std::fflush(stdout) == 0 ? 0 : 1;
}
