/*
 * Times each speed interval in its own lane, so that one fix can arm one interval and finish
 * another. Update passes the fix time through the clock and hands the lanes the same baseline;
 * Step gathers a lane's fixes into its curve, and Complete reads the crossing times from it once
 * enough have come. Each lane counts seconds from its own llOrigin, which KeepRecent moves as old
 * fixes are dropped. An armed lane has at least one fix in its curve.
 */
#include "trip/RollingMeter.h"

CRollingMeter::CRollingMeter()
{
    SetIntervals(ParseRollingIntervals(kDefaultRollingIntervals));
}

void CRollingMeter::SetIntervals(const std::vector<RollingInterval>& intervals)
{
    m_lanes.clear();
    for (const RollingInterval& interval : intervals) {
        Lane lane;
        lane.interval = interval;
        m_lanes.push_back(lane);
    }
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
        // The fix itself still goes on to the lanes: below a start speed it arms that lane anew.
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

void CRollingMeter::KeepRecent(Lane& lane, std::int64_t now)
{
    // Armed already: the fixes below the start speed of the last kHistory stay, so that the
    // crossing has fixes before it as well as after it; else the lane starts afresh.
    std::vector<CSpeedCurve::Sample> kept;
    if (lane.bArmed)
        for (const CSpeedCurve::Sample& s : lane.curve.Samples())
            if (lane.llOrigin + static_cast<std::int64_t>(s.t * CFixClock::kTicksPerSecond)
                >= now - static_cast<std::int64_t>(kHistory * CFixClock::kTicksPerSecond))
                kept.push_back(s);
    // Times are made to count from the oldest fix kept. With kHistory at 0.5 s, fixes at 0, 0.2,
    // 0.4 and 0.6 s and now at 0.8 s, those at 0.4 and 0.6 stay and become 0 and 0.2, and the
    // origin moves on by 0.4 s.
    const double shift = kept.empty() ? 0.0 : kept.front().t;
    lane.llOrigin
        = kept.empty() ? now : lane.llOrigin + static_cast<std::int64_t>(shift * CFixClock::kTicksPerSecond);
    lane.curve.Clear();
    for (const CSpeedCurve::Sample& s : kept)
        lane.curve.Add(s.t - shift, s.v);
}

std::optional<TimedRun> CRollingMeter::Step(Lane& lane, std::int64_t now, double speed,
                                            const RunFixInfo& info)
{
    const double from = lane.interval.nFrom;
    std::optional<TimedRun> run;
    // Must come before KeepRecent, which clears the curve this run is timed from. Complete also
    // disarms the lane, so KeepRecent then starts without old fixes.
    if (lane.bArmed && lane.reachedAt && speed < from)
        run = Complete(lane);  // on the fixes before this one
    if (speed < from) {
        KeepRecent(lane, now);
        lane.bArmed = true;
        lane.reachedAt.reset();
        lane.where = info.where;
        lane.belowInfo = info;
        lane.curve.Add(CFixClock::Seconds(now - lane.llOrigin), speed);
        return run;
    }
    if (!lane.bArmed)
        return std::nullopt;
    if (lane.curve.Samples().back().v < from) {
        // The run starts between the last fix below and this one.
        lane.quality.Clear();
        // The fix below goes in as well, so that the slope has an altitude before the start
        // crossing to work from.
        lane.quality.Add(lane.curve.Samples().back().t, lane.belowInfo);
    }
    if (lane.curve.Samples().size() >= kMaxFixes) {
        lane.bArmed = false;
        return std::nullopt;
    }
    const double t = CFixClock::Seconds(now - lane.llOrigin);
    lane.curve.Add(t, speed);
    lane.quality.Add(t, info);
    if (!lane.reachedAt && speed >= lane.interval.nTo)
        lane.reachedAt = t;
    // A few fixes past the end speed as well, for the speed model around its crossing.
    if (!lane.reachedAt || t - *lane.reachedAt < kSettle)
        return std::nullopt;
    return Complete(lane);
}

std::optional<TimedRun> CRollingMeter::Complete(Lane& lane)
{
    // Disarmed whether or not a result comes, so there is no second run until a fix below the
    // start speed.
    lane.bArmed = false;
    const double from = lane.interval.nFrom;
    const double to = lane.interval.nTo;
    const std::optional<double> start = lane.curve.TimeAtSpeed(from, CSpeedCurve::Direction::Rising);
    // The end is looked for from the start on, so an earlier crossing of the end speed cannot give
    // a negative time.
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
