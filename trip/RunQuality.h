#pragma once
#include "trip/RunFixInfo.h"

#include <optional>
#include <vector>

// How far a run can be trusted and what the road did to it.
struct RunQualityFigures
{
    std::optional<int> minSatellites;  // the lowest count of the run's fixes that gave one
    std::optional<double> maxHdop;     // the highest HDOP of the run's fixes that gave one
    // Altitude change over the run's distance, per cent (negative downhill); none without an
    // altitude on both sides of its start and of its end.
    std::optional<double> slopePct;
    bool bWeakFix = false;  // a fix with fewer than kWeakBelowSatellites or HDOP above kWeakAboveHdop
};

// The fixes of one run, for its fix quality and slope. Times are seconds on the run's own scale.
// A fix that gave no satellite count or HDOP counts for neither, so a receiver without GGA
// gives no figures and no weak-fix mark rather than a false one.
class CRunQuality
{
public:
    static constexpr int kWeakBelowSatellites = 6;
    static constexpr double kWeakAboveHdop = 2.0;

    void Clear();
    // A fix later than the last one added.
    void Add(double t, const RunFixInfo& info);

    // The fixes added so far, and the slope from the run's start to its end covering metres:
    // the altitudes at both moments (each straight between the fixes around it) apart, over
    // the distance.
    RunQualityFigures Figures(double start, double end, double metres) const;

private:
    std::optional<double> AltitudeAt(double t) const;

    struct Altitude
    {
        double t;
        double m;
    };
    std::vector<Altitude> m_altitudes;  // of the fixes that gave one
    std::optional<int> m_minSatellites;
    std::optional<double> m_maxHdop;
    bool m_bWeak = false;
};
