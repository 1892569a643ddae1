#pragma once
#include "trip/GeoPoint.h"
#include "trip/RunQuality.h"

#include <cstdint>
#include <optional>

// A braking or rolling run, timed between fixes on the speed model of the precise run timer.
struct TimedRun
{
    enum class Kind {
        Braking,  // from the target speed down to rest
        Rolling,  // through an interval of speed from below
    };

    Kind kind = Kind::Braking;
    double dFromKmh = 0.0;
    double dToKmh = 0.0;
    std::int64_t llStart = 0;  // GPS time of the run's start, 100-ns counts since 1601
    double dSeconds = 0.0;
    double dMetres = 0.0;
    RunQualityFigures quality;      // slope over dMetres
    std::optional<GeoPoint> where;  // position of the last fix before the start
};
