#include "app/RmcFeed.h"

#include "app/FixPosition.h"

#include <vector>

CRmcFeed::CRmcFeed(CTripComputer& trip)
    : m_trip(trip)
{}

RunFixInfo CRmcFeed::RunInfoOf(const GpsFix& fix)
{
    return {fix.dAltitudeM, fix.nSatellites, fix.dHdop, FixPosition(fix)};
}

void CRmcFeed::Feed(const GpsSnapshot& gps)
{
    const GpsFix& fix = gps.fix;
    const CAccelMeter& meter = m_trip.m_accel;
    m_precise.m_dTargetSpeed = meter.m_dTargetSpeed;
    m_precise.m_dTargetDistance = meter.m_dTargetDistance;
    m_braking.m_dTargetSpeed = meter.m_dTargetSpeed;
    m_stFix = fix.stTime;
    m_fixWhere = FixPosition(fix);
    std::optional<TimedRun> braking;
    std::vector<TimedRun> rolling;
    if (gps.bRmcValid) {
        const RunFixInfo info = RunInfoOf(fix);
        m_precise.Update(fix.dSpeed, fix.stTime, info);
        braking = m_braking.Update(fix.dSpeed, fix.stTime, info);
        rolling = m_rolling.Update(fix.dSpeed, fix.stTime, info);
    }
    m_trip.OnRmc(fix.dSpeed, fix.stTime, fix.nAltitude, gps.bRmcValid, m_fixWhere);
    // A run ended at this fix has had its row already; one going on keeps where it started.
    if (meter.m_nState == CAccelMeter::ACCEL_RUNNING && meter.m_stRunStart == fix.stTime)
        m_runStartWhere = m_fixWhere;
    if (m_onTimedRun) {
        for (const TimedRun& run : rolling)
            m_onTimedRun(run);
        if (braking)
            m_onTimedRun(*braking);
    }
    // Last: the results may stay on screen while later fixes are fed.
    if (braking && meter.m_nShowTime > 0 && m_onBrakingEnded)
        m_onBrakingEnded(*braking, meter.m_nShowTime);
}

std::optional<GeoPoint> CRmcFeed::RunStartWhere() const
{
    // A run can end at the fix it started at (targets of 0): Feed has not noted that start yet.
    return m_trip.m_accel.m_stRunStart == m_stFix ? m_fixWhere : m_runStartWhere;
}
