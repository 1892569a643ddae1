#pragma once
#include "SimFix.h"

#include <span>

// One stretch of the scripted drive: the speed changes evenly to its end speed.
struct DrivePhase
{
    const char* szName;
    double dSeconds;
    double dEndSpeedKmh;
    double dTurnDegPerS;
    double dClimbMPerS;
};

// Standstill, a full-throttle run, town and highway above the default limits, stops.
std::span<const DrivePhase> DrivePhases();

// Walks the phase table and moves a position along it.
class CDriveScript
{
public:
    CDriveScript(std::span<const DrivePhase> phases, const SimFix& start);

    const SimFix& Fix() const { return m_fix; }
    bool Finished() const { return m_nPhase >= m_phases.size(); }
    // Advances by dt seconds (the clock too); with bLoop the table starts over at its end.
    void Step(double dt, bool bLoop);

private:
    double SpeedAt(double dPhaseTime) const;
    void Move(double dMetres);

    std::span<const DrivePhase> m_phases;
    SimFix m_fix;
    size_t m_nPhase = 0;
    double m_dPhaseTime = 0.0;
    double m_dPhaseStartSpeed = 0.0;
};
