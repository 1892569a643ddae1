/*
 * Copies the figures of a finished run into a fresh RunRow and appends it to the run log. Standing
 * starts and timed runs take separate paths that meet only in m_log, which is held by reference
 * and so must outlive the recorder.
 */
#include "recorder/RunRecorder.h"

CRunRecorder::CRunRecorder(CRunLog& log)
    : m_log(log)
{}

void CRunRecorder::OnRunCompleted(const CRmcFeed& feed, const AccelRunResults& results)
{
    const CAccelMeter& meter = feed.Trip().m_accel;
    const CPreciseRunTimer::Results& precise = feed.m_precise.LastResults();
    // Nothing here sets kind or the from and to speeds, so a standing start keeps the values a new
    // RunRow has.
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
    row.trapSpeed = precise.trapSpeed;
    row.quality = precise.quality;
    m_log.Append(row);
}

void CRunRecorder::OnTimedRun(const TimedRun& run)
{
    RunRow row;
    // Any kind other than Braking is logged as Rolling.
    row.kind = run.kind == TimedRun::Kind::Braking ? RunRow::Kind::Braking : RunRow::Kind::Rolling;
    // A time the calendar cannot hold keeps the row, with the start of the calendar.
    FileTimeToSystemTime(run.llStart, &row.stStart);
    row.where = run.where;
    row.dFromKmh = run.dFromKmh;
    row.dToKmh = run.dToKmh;
    row.dSeconds = run.dSeconds;
    row.dMetres = run.dMetres;
    row.quality = run.quality;
    m_log.Append(row);
}
