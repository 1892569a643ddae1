// verstel-nmea --plot-run: a picture of one run of a log, PNG or SVG.
#include "PlotMode.h"

#include "RunPlot.h"
#include "TripReplay.h"

#include "trip/FixClock.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kModelSamples = 600;

struct TimedFix
{
    std::int64_t ll;  // 100-ns counts
    SystemTime time;
    double kmh;
};

// The valid fixes from the last fix at rest on, as the meter takes them: by the fix clock, so a
// held fix is left out.
class CFixesSinceRest
{
public:
    void Add(const SystemTime& time, double kmh)
    {
        const CFixClock::Step step = m_clock.Take(time);
        if (step == CFixClock::Step::NoTime || step == CFixClock::Step::Held)
            return;
        const TimedFix fix{*m_clock.Baseline(), time, kmh};
        if (kmh == 0.0)
            m_fixes.clear();
        else if (m_fixes.empty())
            return;  // no run starts before a fix at rest
        m_fixes.push_back(fix);
    }

    std::vector<TimedFix> m_fixes;

private:
    CFixClock m_clock;
};

QString Utc(const SystemTime& t)
{
    return QString::asprintf("%04u-%02u-%02u %02u:%02u:%02u UTC", unsigned{t.wYear}, unsigned{t.wMonth},
                             unsigned{t.wDay}, unsigned{t.wHour}, unsigned{t.wMinute}, unsigned{t.wSecond});
}

// The run that has just ended, with its times from the precise clock's start when the precise
// timer has a model of this same run, else from the meter's start.
RunPlotData Collect(const CTripReplay& replay, const std::vector<TimedFix>& fixes, const AccelRunResults& r,
                    int nRun)
{
    const CPreciseRunTimer& precise = replay.m_feed.m_precise;
    const std::int64_t rest = fixes.front().ll;
    std::int64_t meterStart = rest;
    SystemTimeToFileTime(replay.m_trip.m_accel.m_stRunStart, &meterStart);
    const bool model = precise.HasModel() && precise.RestTime() == rest && precise.ClockStart();
    const double origin = model ? *precise.ClockStart() : CFixClock::Seconds(meterStart - rest);
    const auto since = [&](std::int64_t ll) { return CFixClock::Seconds(ll - rest) - origin; };

    RunPlotData d;
    d.nRun = nRun;
    d.strWhen = Utc(fixes.front().time);
    d.bRollout = precise.m_bRollout;
    d.dTargetSpeed = replay.m_trip.m_accel.m_dTargetSpeed;
    d.dTargetDistance = replay.m_trip.m_accel.m_dTargetDistance;
    for (const TimedFix& f : fixes)
        d.fixes.push_back({since(f.ll), f.kmh});
    d.dMeterStart = since(meterStart);
    d.dMeterSpeed = r.dTimeToSpeed;
    d.dMeterDistance = r.dTimeToDistance;
    if (!model)
        return d;
    d.preciseSpeed = precise.LastResults().timeToSpeed;
    d.preciseDistance = precise.LastResults().timeToDistance;
    const double from = precise.LeftRest();
    const double to = precise.LastFixTime();
    for (int i = 0; i <= kModelSamples; ++i) {
        const double t = from + (to - from) * i / kModelSamples;
        d.model.push_back({t - origin, precise.SpeedAt(t)});
    }
    return d;
}

// A braking or rolling run just completed: its fixes and model from the meter that timed it,
// with times from the run's start.
RunPlotData CollectTimed(const CRmcFeed& feed, const TimedRun& run, int nRun)
{
    const CSpeedCurve* curve = &feed.m_braking.Curve();
    std::int64_t origin = feed.m_braking.Origin();
    const std::vector<RollingInterval> intervals = feed.m_rolling.Intervals();
    for (std::size_t k = 0; run.kind == TimedRun::Kind::Rolling && k < intervals.size(); ++k)
        if (intervals[k].nFrom == run.dFromKmh && intervals[k].nTo == run.dToKmh) {
            curve = &feed.m_rolling.Curve(k);
            origin = feed.m_rolling.Origin(k);
        }
    RunPlotData d;
    d.kind = run.kind == TimedRun::Kind::Braking ? RunPlotData::Kind::Braking : RunPlotData::Kind::Rolling;
    d.nRun = nRun;
    SystemTime start;
    FileTimeToSystemTime(run.llStart, &start);
    d.strWhen = Utc(start);
    d.dFromKmh = run.dFromKmh;
    d.dToKmh = run.dToKmh;
    d.dTargetSpeed = std::max(run.dFromKmh, run.dToKmh);
    d.dSeconds = run.dSeconds;
    d.dMetres = run.dMetres;
    const double shift = CFixClock::Seconds(run.llStart - origin);
    for (const CSpeedCurve::Sample& s : curve->Samples())
        d.fixes.push_back({s.t - shift, s.v});
    if (!curve->HasCurve())
        return d;
    const double from = curve->Samples().front().t;
    const double to = curve->Samples().back().t;
    for (int i = 0; i <= kModelSamples; ++i) {
        const double t = from + (to - from) * i / kModelSamples;
        d.model.push_back({t - shift, curve->SpeedAt(t)});
    }
    return d;
}

bool WritePicture(const RunPlotData& d, const NmeaOptions& options)
{
    QFile file(QString::fromStdString(options.strPlotOut));
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (written && options.plotFormat == NmeaOptions::PlotFormat::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(QSize(kRunPlotWidth, kRunPlotHeight));
        svg.setViewBox(QRect(0, 0, kRunPlotWidth, kRunPlotHeight));
        // A pixel of the picture is a CSS pixel, so that a browser shows it at the PNG's size.
        svg.setResolution(96);
        svg.setTitle(QStringLiteral("Заезд %1").arg(d.nRun));
        QPainter painter;
        written = painter.begin(&svg);
        if (written)
            PaintRunPlot(painter, d);
        written = painter.end() && written;
    } else if (written) {
        written = DrawRunPlot(d).save(&file, "PNG");
    }
    written = written && file.flush() && file.error() == QFileDevice::NoError;
    if (!written)
        std::fprintf(stderr, "verstel-nmea: cannot write '%s': %s\n", options.strPlotOut.c_str(),
                     file.errorString().toLocal8Bit().constData());
    return written;
}

}  // namespace

int RunPlotMode(const NmeaOptions& options)
{
    // Fonts need a platform; this mode draws without a display whatever the environment says.
    int argc = 3;
    char name[] = "verstel-nmea";
    char platformOption[] = "-platform";
    char platform[] = "offscreen";
    char* argv[] = {name, platformOption, platform, nullptr};
    const QGuiApplication app(argc, argv);

    CTripReplay replay(options.bRollout);
    // Every run the meter completes counts, also when Verstel.ini would show no results.
    if (replay.m_settings.m_runSettings.nShowTime <= 0)
        replay.m_trip.SetRunShowTime(1);
    CFixesSinceRest since;
    int runs = 0;
    std::optional<RunPlotData> plot;
    replay.m_trip.m_accel.m_onRunEnded = [&](const AccelRunResults& r) {
        // The meter ends the run at the fix it has just taken, before onRmc below sees it.
        const CAccelMeter& meter = replay.m_trip.m_accel;
        since.Add(meter.m_stLastTime, meter.m_dLastSpeed);
        if (++runs == options.nPlotRun && !since.m_fixes.empty())
            plot = Collect(replay, since.m_fixes, r, runs);
    };
    // Braking and rolling runs count with the standing starts, in the order they end, as --trip
    // numbers them.
    replay.m_feed.m_onTimedRun = [&](const TimedRun& run) {
        if (++runs == options.nPlotRun)
            plot = CollectTimed(replay.m_feed, run, runs);
    };
    const bool read = replay.Replay(options, [&](const GpsSnapshot& gps) {
        if (gps.bRmcValid)
            since.Add(gps.fix.stTime, gps.fix.dSpeed);
    });
    if (!read)
        return 1;
    if (!plot) {
        std::fprintf(stderr, "verstel-nmea: no run %d: the log has %d completed run%s\n", options.nPlotRun,
                     runs, runs == 1 ? "" : "s");
        return 1;
    }
    return WritePicture(*plot, options) ? 0 : 1;
}
