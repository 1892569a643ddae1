/*
 * Gathers the worst satellite count and HDOP of a run as its fixes come in, and keeps the
 * altitudes so that Figures can work out the slope between two moments later. Times must rise from
 * Add to Add, because AltitudeAt finds its place by binary search.
 */
#include "trip/RunQuality.h"

#include <algorithm>
#include <cmath>

void CRunQuality::Clear()
{
    *this = CRunQuality();
}

void CRunQuality::Add(double t, const RunFixInfo& info)
{
    if (info.altitudeM && std::isfinite(*info.altitudeM))
        m_altitudes.push_back({t, *info.altitudeM});
    if (info.satellites) {
        m_minSatellites = std::min(m_minSatellites.value_or(*info.satellites), *info.satellites);
        m_bWeak = m_bWeak || *info.satellites < kWeakBelowSatellites;
    }
    if (info.hdop && std::isfinite(*info.hdop)) {
        m_maxHdop = std::max(m_maxHdop.value_or(*info.hdop), *info.hdop);
        m_bWeak = m_bWeak || *info.hdop > kWeakAboveHdop;
    }
}

std::optional<double> CRunQuality::AltitudeAt(double t) const
{
    const auto after = std::lower_bound(m_altitudes.begin(), m_altitudes.end(), t,
                                        [](const Altitude& a, double x) { return a.t < x; });
    if (after == m_altitudes.end())
        return std::nullopt;
    if (after->t == t)
        return after->m;
    if (after == m_altitudes.begin())
        return std::nullopt;
    // Neither end of the list is left here, so both neighbours exist. Altitudes of 100 m at 2 s
    // and 104 m at 4 s give 101 m at 2.5 s.
    const Altitude& a = *(after - 1);
    const Altitude& b = *after;
    return a.m + (b.m - a.m) * (t - a.t) / (b.t - a.t);
}

RunQualityFigures CRunQuality::Figures(double start, double end, double metres) const
{
    RunQualityFigures figures;
    figures.minSatellites = m_minSatellites;
    figures.maxHdop = m_maxHdop;
    figures.bWeakFix = m_bWeak;
    const std::optional<double> from = AltitudeAt(start);
    const std::optional<double> to = AltitudeAt(end);
    // A rise of 8 m over 400 m is 2 per cent; without a distance there is no slope, which avoids a
    // division by zero.
    if (from && to && metres > 0.0) {
        // Altitudes far beyond any road can still make a difference that is no number.
        const double slope = (*to - *from) / metres * 100.0;
        if (std::isfinite(slope))
            figures.slopePct = slope;
    }
    return figures;
}
