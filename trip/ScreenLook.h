#pragma once
#include "platform/SystemTime.h"
#include "trip/GeoPoint.h"
#include "trip/LookChoice.h"
#include "trip/SunLook.h"

#include <cstdint>
#include <optional>

// Whether the screen shows the night's colours: always or never when the driver chose so, else
// from sunset to sunrise where and when each valid fix is (CSunLook). Before the first valid fix
// it goes by the last position kept from the previous run, at the computer's clock; a clock
// behind the time of that fix is wrong (a car PC without a clock battery starts in 1970), and
// without a kept position or a right clock it is day.
class CScreenLook
{
public:
    // At the start. lastFix: the time of the kept fix (year 1900: none); clock100ns: the
    // computer's clock as 100-ns counts since 1601-01-01 UTC.
    void Start(LookChoice choice, const std::optional<GeoPoint>& lastPosition, const SystemTime& lastFix,
               std::int64_t clock100ns);
    // A valid fix. Returns whether the look changed; a time of the year 1900 (none yet) or one
    // that does not exist changes nothing.
    bool OnFix(const GeoPoint& where, const SystemTime& utc);

    bool Night() const;
    LookChoice Choice() const { return m_choice; }

private:
    LookChoice m_choice = LookChoice::Auto;
    CSunLook m_sun;
};
