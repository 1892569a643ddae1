#include "app/RmcFeed.h"

#include "app/FixPosition.h"

CRmcFeed::CRmcFeed(CTripComputer& trip)
    : m_trip(trip)
{}

void CRmcFeed::Feed(const GpsSnapshot& gps)
{
    const GpsFix& fix = gps.fix;
    const CAccelMeter& meter = m_trip.m_accel;
    m_precise.m_dTargetSpeed = meter.m_dTargetSpeed;
    m_precise.m_dTargetDistance = meter.m_dTargetDistance;
    m_stFix = fix.stTime;
    m_fixWhere = FixPosition(fix);
    if (gps.bRmcValid)
        m_precise.Update(fix.dSpeed, fix.stTime);
    m_trip.OnRmc(fix.dSpeed, fix.stTime, fix.nAltitude, gps.bRmcValid, m_fixWhere);
    // A run ended at this fix has had its row already; one going on keeps where it started.
    if (meter.m_nState == CAccelMeter::ACCEL_RUNNING && meter.m_stRunStart == fix.stTime)
        m_runStartWhere = m_fixWhere;
}

std::optional<GeoPoint> CRmcFeed::RunStartWhere() const
{
    // A run can end at the fix it started at (targets of 0): Feed has not noted that start yet.
    return m_trip.m_accel.m_stRunStart == m_stFix ? m_fixWhere : m_runStartWhere;
}
