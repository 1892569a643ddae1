#include "recorder/RunRecorder.h"

CRunRecorder::CRunRecorder(CRunLog& log)
    : m_log(log)
{}

void CRunRecorder::OnRunCompleted(const CRmcFeed& feed, const AccelRunResults& results)
{
    const CAccelMeter& meter = feed.Trip().m_accel;
    const CPreciseRunTimer::Results& precise = feed.m_precise.LastResults();
    RunRow row;
    row.stStart = meter.m_stRunStart;
    row.where = feed.RunStartWhere();
    row.dTargetSpeed = meter.m_dTargetSpeed;
    row.dTargetDistance = meter.m_dTargetDistance;
    row.timeToSpeed = results.dTimeToSpeed;
    row.timeToDistance = results.dTimeToDistance;
    row.preciseToSpeed = precise.timeToSpeed;
    row.preciseToDistance = precise.timeToDistance;
    row.nAltMin = results.nAltMin;
    row.nAltMax = results.nAltMax;
    m_log.Append(row);
}
