#include "app/RunRecorder.h"

#include "app/TripFix.h"

CRunRecorder::CRunRecorder(CRunLog& log)
    : m_log(log)
{}

void CRunRecorder::FeedRmc(CTripComputer& trip, const GpsSnapshot& gps)
{
    const CAccelMeter& meter = trip.m_accel;
    m_precise.m_dTargetSpeed = meter.m_dTargetSpeed;
    m_precise.m_dTargetDistance = meter.m_dTargetDistance;
    m_stFix = gps.fix.stTime;
    m_fixWhere = FixPosition(gps.fix);
    FeedTripRmc(trip, m_precise, gps);
    // A run ended at this fix has had its row already; one going on keeps where it started.
    if (meter.m_nState == CAccelMeter::ACCEL_RUNNING && meter.m_stRunStart == gps.fix.stTime)
        m_runStartWhere = FixPosition(gps.fix);
}

void CRunRecorder::OnRunCompleted(const CAccelMeter& meter, const AccelRunResults& results)
{
    RunRow row;
    row.stStart = meter.m_stRunStart;
    // A run can end at the fix it started at (targets of 0): FeedRmc has not noted that start yet.
    row.where = meter.m_stRunStart == m_stFix ? m_fixWhere : m_runStartWhere;
    row.dTargetSpeed = meter.m_dTargetSpeed;
    row.dTargetDistance = meter.m_dTargetDistance;
    row.timeToSpeed = results.dTimeToSpeed;
    row.timeToDistance = results.dTimeToDistance;
    row.preciseToSpeed = m_precise.LastResults().timeToSpeed;
    row.preciseToDistance = m_precise.LastResults().timeToDistance;
    row.nAltMin = results.nAltMin;
    row.nAltMax = results.nAltMax;
    m_log.Append(row);
}
