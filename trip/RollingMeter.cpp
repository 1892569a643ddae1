#include "trip/RollingMeter.h"

CRollingMeter::CRollingMeter()
{
    SetIntervals(ParseRollingIntervals(kDefaultRollingIntervals));
}

void CRollingMeter::SetIntervals(const std::vector<RollingInterval>& intervals)
{
    m_lanes.clear();
    for (const RollingInterval& interval : intervals)
        m_lanes.push_back(Lane{interval, {}, {}, 0, false, std::nullopt});
}

std::vector<RollingInterval> CRollingMeter::Intervals() const
{
    std::vector<RollingInterval> intervals;
    for (const Lane& lane : m_lanes)
        intervals.push_back(lane.interval);
    return intervals;
}

std::vector<TimedRun> CRollingMeter::Update(double speed, SystemTime time, const RunFixInfo& info)
{
    switch (m_fixClock.Take(time)) {
    case CFixClock::Step::NoTime:
    case CFixClock::Step::Held: return {};
    case CFixClock::Step::Gap:      // nothing is known of what happened in between
    case CFixClock::Step::Rebased:  // the clock went back
        for (Lane& lane : m_lanes)
            lane.bArmed = false;
        break;
    case CFixClock::Step::First:
    case CFixClock::Step::Normal: break;
    }
    std::vector<TimedRun> runs;
    for (Lane& lane : m_lanes)
        if (std::optional<TimedRun> run = Step(lane, *m_fixClock.Baseline(), speed, info))
            runs.push_back(*run);
    return runs;
}

std::optional<TimedRun> CRollingMeter::Step(Lane& lane, std::int64_t now, double speed,
                                            const RunFixInfo& info)
{
    const double from = lane.interval.nFrom;
    const double to = lane.interval.nTo;
    if (speed < from) {
        lane.bArmed = true;
        lane.llOrigin = now;
        lane.where = info.where;
        lane.curve.Clear();
        lane.curve.Add(0.0, speed);
        lane.quality.Clear();
        lane.quality.Add(0.0, info);
        return std::nullopt;
    }
    if (!lane.bArmed)
        return std::nullopt;
    if (lane.curve.Samples().size() >= kMaxFixes) {
        lane.bArmed = false;
        return std::nullopt;
    }
    const double t = CFixClock::Seconds(now - lane.llOrigin);
    lane.curve.Add(t, speed);
    lane.quality.Add(t, info);
    if (speed < to)
        return std::nullopt;
    lane.bArmed = false;
    const std::optional<double> start = lane.curve.TimeAtSpeed(from, CSpeedCurve::Direction::Rising);
    const std::optional<double> end
        = start ? lane.curve.TimeAtSpeed(to, CSpeedCurve::Direction::Rising, *start) : std::nullopt;
    if (!end)
        return std::nullopt;
    TimedRun run;
    run.kind = TimedRun::Kind::Rolling;
    run.dFromKmh = from;
    run.dToKmh = to;
    run.llStart = lane.llOrigin + static_cast<std::int64_t>(*start * CFixClock::kTicksPerSecond);
    run.dSeconds = *end - *start;
    run.dMetres = lane.curve.DistanceBetween(*start, *end);
    run.quality = lane.quality.Figures(*start, *end, run.dMetres);
    run.where = lane.where;
    return run;
}
