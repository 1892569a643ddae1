/*
 * Takes each receiver fix and turns it into the trip's figures: three odometers, the highest
 * speed, the extremes of acceleration and the best run times, sending new values to the view as
 * they change. OnRmc is the path of the live data; it passes the fix to the odometers, the speed
 * control and the acceleration meter, then compares their results with the kept records. The run
 * targets live in the meter, and a best time only has meaning together with its target. Record and
 * Restore carry the figures out to a TripRecord and back, so the targets have to be set before
 * Restore is called.
 */
#include "trip/TripComputer.h"

#include "trip/FixClock.h"

CTripComputer::CTripComputer(ITripView* view)
    : m_pView(view)
{}

// A fix that is not valid still sets the speed, its warning colour and the highest speed; the
// odometers, the meter and the best times take valid fixes only.
void CTripComputer::OnRmc(double speed, SystemTime time, int altitude, bool valid,
                          std::optional<GeoPoint> where)
{
    m_dSpeed = speed;
    std::int64_t ticks = 0;
    // The converted ticks are not used further: the conversion only tests the time. A fix without
    // a position keeps the earlier one, so m_lastPosition can be older than m_stLastFix.
    if (valid && SystemTimeToFileTime(time, &ticks)) {
        m_stLastFix = time;
        if (where)
            m_lastPosition = where;
    }
    if (valid)
        for (int k = 1; k <= 3; ++k)
            View().ShowOdometer(k, Odometer(k).Update(m_dSpeed, time, where));

    const COLORREF face = m_speedControl.EvaluateSpeedWarning(m_dSpeed);
    View().ShowSpeed(m_dSpeed, face);
    if (m_dMaxSpeed < m_dSpeed) {
        m_dMaxSpeed = m_dSpeed;
        View().ShowMaxSpeed(m_dMaxSpeed);
    }
    if (!valid)
        return;

    View().ShowAccel(m_accel.Update(altitude, m_dSpeed, time));
    // From here on the meter is read as it is now: a nested fix may have moved it on.
    if (m_accel.m_dAccel > m_dMaxAccel) {
        m_dMaxAccel = m_accel.m_dAccel;
        View().ShowMaxAccel(m_dMaxAccel);
    }
    // After a reset the minimum is 0, so only a negative acceleration, that is braking, gets
    // recorded here.
    if (m_accel.m_dAccel < m_dMinAccel) {
        m_dMinAccel = m_accel.m_dAccel;
        View().ShowMinAccel(m_dMinAccel);
    }
    View().ShowRunTime(CFixClock::Seconds(m_accel.m_llElapsed));
    const double toSpeed = CFixClock::Seconds(m_accel.m_llTimeToSpeed);
    // Times below zero cannot come from a run; they are never kept.
    if (toSpeed >= 0.0 && toSpeed < m_dBestSpeedRun) {
        m_dBestSpeedRun = toSpeed;
        View().ShowBestSpeedRun(m_dBestSpeedRun);
    }
    const double toDistance = CFixClock::Seconds(m_accel.m_llTimeToDistance);
    if (toDistance >= 0.0 && toDistance < m_dBestDistanceRun) {
        m_dBestDistanceRun = toDistance;
        View().ShowBestDistanceRun(m_dBestDistanceRun);
    }
}

// Unlike the other resets this sends nothing to the view; Restore shows each distance itself
// afterwards.
void CTripComputer::ResetOdometers()
{
    m_odometer1.Reset();
    m_odometer2.Reset();
    m_odometer3.Reset();
}

void CTripComputer::ResetDistance(int k)
{
    Odometer(k).ResetDistance();
    View().ShowOdometer(k, 0.0);
}

void CTripComputer::ResetMaxSpeed()
{
    m_dMaxSpeed = 0.0;
    View().ShowMaxSpeed(m_dMaxSpeed);
}

void CTripComputer::ResetMaxAccel()
{
    m_dMaxAccel = 0.0;
    View().ShowMaxAccel(m_dMaxAccel);
}

void CTripComputer::ResetMinAccel()
{
    m_dMinAccel = 0.0;
    View().ShowMinAccel(m_dMinAccel);
}

void CTripComputer::ResetBestSpeedRun()
{
    m_dBestSpeedRun = kNoBestTime;
    // OnRmc reads this time from the meter at every valid fix, so an old one left here could come
    // straight back as the best.
    m_accel.m_llTimeToSpeed = CAccelMeter::kNoTime;
    View().ShowBestSpeedRun(m_dBestSpeedRun);
}

void CTripComputer::ResetBestDistanceRun()
{
    m_dBestDistanceRun = kNoBestTime;
    m_accel.m_llTimeToDistance = CAccelMeter::kNoTime;
    View().ShowBestDistanceRun(m_dBestDistanceRun);
}

void CTripComputer::SetRunTargets(int speedKmh, int distanceM)
{
    m_accel.m_dTargetSpeed = static_cast<double>(speedKmh);
    m_accel.m_dTargetDistance = static_cast<double>(distanceM);
}

// The comparisons have to come before SetRunTargets, which overwrites the old targets. Going from
// 100 km/h and 400 m to 100 km/h and 1000 m clears the best distance time and keeps the best speed
// time.
void CTripComputer::ChangeRunTargets(int speedKmh, int distanceM)
{
    if (static_cast<double>(speedKmh) != m_accel.m_dTargetSpeed)
        ResetBestSpeedRun();
    if (static_cast<double>(distanceM) != m_accel.m_dTargetDistance)
        ResetBestDistanceRun();
    SetRunTargets(speedKmh, distanceM);
}

void CTripComputer::SetRunShowTime(int ms)
{
    m_accel.m_nShowTime = ms;
}

void CTripComputer::SetOdometerFactor(double factor)
{
    m_odometer1.SetFactor(factor);
    m_odometer2.SetFactor(factor);
    m_odometer3.SetFactor(factor);
}

COdometer& CTripComputer::Odometer(int k)
{
    // Anything but 2 and 3 is the first odometer: no index can reach past the three.
    return k == 2 ? m_odometer2 : k == 3 ? m_odometer3 : m_odometer1;
}

TripRecord CTripComputer::Record() const
{
    TripRecord record;
    record.odometerKm = {m_odometer1.m_dDistance, m_odometer2.m_dDistance, m_odometer3.m_dDistance};
    record.dMaxSpeed = m_dMaxSpeed;
    record.dMaxAccel = m_dMaxAccel;
    record.dMinAccel = m_dMinAccel;
    record.dBestSpeedRun = m_dBestSpeedRun;
    // Targets given through SetRunTargets were whole numbers, so the cast back to int loses
    // nothing.
    record.nSpeedTarget = static_cast<int>(m_accel.m_dTargetSpeed);
    record.dBestDistanceRun = m_dBestDistanceRun;
    record.nDistanceTarget = static_cast<int>(m_accel.m_dTargetDistance);
    record.lastPosition = m_lastPosition;
    record.stLastFix = m_stLastFix;
    return record;
}

void CTripComputer::Restore(const TripRecord& record)
{
    ResetOdometers();
    for (int k = 1; k <= 3; ++k) {
        Odometer(k).m_dDistance = record.odometerKm[static_cast<std::size_t>(k - 1)];
        View().ShowOdometer(k, Odometer(k).m_dDistance);
    }
    m_dMaxSpeed = record.dMaxSpeed;
    View().ShowMaxSpeed(m_dMaxSpeed);
    m_dMaxAccel = record.dMaxAccel;
    View().ShowMaxAccel(m_dMaxAccel);
    m_dMinAccel = record.dMinAccel;
    View().ShowMinAccel(m_dMinAccel);
    // The meter's own times stay "not met", so the next fix does not move the best times.
    const bool sameSpeed = static_cast<double>(record.nSpeedTarget) == m_accel.m_dTargetSpeed;
    // A best time counts only for the target it was driven to: 9.2 s recorded for 100 km/h is
    // dropped when the meter's target is now 80.
    m_dBestSpeedRun = sameSpeed ? record.dBestSpeedRun : kNoBestTime;
    View().ShowBestSpeedRun(m_dBestSpeedRun);
    const bool sameDistance = static_cast<double>(record.nDistanceTarget) == m_accel.m_dTargetDistance;
    m_dBestDistanceRun = sameDistance ? record.dBestDistanceRun : kNoBestTime;
    View().ShowBestDistanceRun(m_dBestDistanceRun);
    m_lastPosition = record.lastPosition;
    m_stLastFix = record.stLastFix;
}
