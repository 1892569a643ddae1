/*
 * Moves one simulated fix through a table of drive phases. Each step advances the clock, changes
 * the speed evenly towards the phase's end speed, moves the position along the current course,
 * then applies climb and turn. A phase starts from the speed at which the one before it ended, so
 * the speed never jumps between phases. Without looping, the phase index ends up past the table,
 * and that is what marks the drive as finished.
 */
#include "DriveScript.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double kEarthRadius = 6371008.8;

// Seconds, end speed km/h, turn deg/s, climb m/s. Default limits: town 60/120, highway 90/150.
constexpr DrivePhase kPhases[] = {
    {"standstill", 10, 0, 0, 0},        {"full-throttle run", 20, 140, 0, 0},
    {"easing off", 12, 50, 0, 0},       {"town", 15, 50, 3, 0},
    {"town, speeding up", 5, 72, 0, 0}, {"town above 60", 10, 72, 0, 0.3},
    {"town again", 5, 50, -2, 0},       {"braking", 8, 0, 0, 0},
    {"at the lights", 6, 0, 0, 0},      {"on-ramp", 15, 100, -4, 0.5},
    {"highway climb", 20, 110, 0, 1.5}, {"overtaking", 10, 165, 0, 1.0},
    {"above 150", 8, 165, 0.5, 0.5},    {"back in lane", 10, 110, 0, -0.5},
    {"exit and stop", 15, 0, 2, -0.3},  {"parked", 10, 0, 0, 0},
};
}  // namespace

std::span<const DrivePhase> DrivePhases()
{
    return kPhases;
}

CDriveScript::CDriveScript(std::span<const DrivePhase> phases, const SimFix& start)
    : m_phases(phases)
    , m_fix(start)
    , m_dPhaseStartSpeed(start.dSpeedKmh)
{}

// Needs m_nPhase inside the table. From 0 to 140 km/h in 20 s, 5 s into the phase gives a share of
// 0.25 and so 35 km/h.
double CDriveScript::SpeedAt(double dPhaseTime) const
{
    const DrivePhase& phase = m_phases[m_nPhase];
    const double dShare = phase.dSeconds > 0 ? std::min(1.0, dPhaseTime / phase.dSeconds) : 1.0;
    return m_dPhaseStartSpeed + (phase.dEndSpeedKmh - m_dPhaseStartSpeed) * dShare;
}

void CDriveScript::Step(double dt, bool bLoop)
{
    // Runs before the check for the end, so the clock goes on even when the drive is over.
    m_fix.nUtcMillis += std::llround(dt * 1000.0);
    if (Finished())
        return;
    const DrivePhase& phase = m_phases[m_nPhase];
    const double dOldSpeed = m_fix.dSpeedKmh;
    // A sum of steps such as 0.1 s can land a hair below the phase length; the 1e-9 below keeps
    // that from costing an extra step.
    m_dPhaseTime += dt;
    // Exact end speed at the end of a phase, so that a standstill reads exactly 0.
    const bool bPhaseDone = m_dPhaseTime >= phase.dSeconds - 1e-9;
    m_fix.dSpeedKmh = bPhaseDone ? phase.dEndSpeedKmh : SpeedAt(m_dPhaseTime);
    // With evenly changing speed the mean of old and new gives the distance: 0 to 7 km/h in 1 s is
    // 3.5 / 3.6, about 0.97 m.
    Move((dOldSpeed + m_fix.dSpeedKmh) / 2.0 / 3.6 * dt);
    m_fix.dAltitude += phase.dClimbMPerS * dt;
    // The course holds at standstill. Adding 360 keeps fmod's argument positive in left turns: 2 -
    // 4 + 360 gives 358.
    if (m_fix.dSpeedKmh > 0)
        m_fix.dCourse = std::fmod(m_fix.dCourse + phase.dTurnDegPerS * dt + 360.0, 360.0);
    if (!bPhaseDone)
        return;
    m_dPhaseTime = 0.0;
    m_dPhaseStartSpeed = m_fix.dSpeedKmh;
    if (++m_nPhase >= m_phases.size() && bLoop)
        m_nPhase = 0;
}

void CDriveScript::Move(double dMetres)
{
    const double dCourse = m_fix.dCourse * std::numbers::pi / 180.0;
    const double dLat = m_fix.dLatitude * std::numbers::pi / 180.0;
    m_fix.dLatitude += dMetres * std::cos(dCourse) / kEarthRadius * 180.0 / std::numbers::pi;
    m_fix.dLongitude
        += dMetres * std::sin(dCourse) / (kEarthRadius * std::cos(dLat)) * 180.0 / std::numbers::pi;
}
