#pragma once
// What the receiver's snapshot may hold after any line, checked at every notification by the
// targets that feed the receiver.
#include "fuzz/FuzzCheck.h"
#include "gps/FormatCoord.h"
#include "gps/GpsReceiver.h"
#include "platform/SystemTime.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <optional>

namespace fuzz {

// The time in 100 ns ticks since 1601 as the C library counts it (timegm), or nothing when the
// fields name no real moment: timegm would have to move a field to make one (30 February, hour
// 24, second 60), milliseconds past 999, or a year outside 1601 to 30827.
inline std::optional<std::int64_t> ReferenceTicks(const SystemTime& t)
{
    if (t.wYear < 1601 || t.wYear > 30827 || t.wMilliseconds > 999)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = t.wYear - 1900;
    tm.tm_mon = t.wMonth - 1;
    tm.tm_mday = t.wDay;
    tm.tm_hour = t.wHour;
    tm.tm_min = t.wMinute;
    tm.tm_sec = t.wSecond;
    const std::int64_t seconds = ::timegm(&tm);
    if (tm.tm_year != t.wYear - 1900 || tm.tm_mon != t.wMonth - 1 || tm.tm_mday != t.wDay
        || tm.tm_hour != t.wHour || tm.tm_min != t.wMinute || tm.tm_sec != t.wSecond)
        return std::nullopt;
    constexpr std::int64_t kUnixFrom1601 = 11644473600;
    return (seconds + kUnixFrom1601) * 10000000 + std::int64_t{t.wMilliseconds} * 10000;
}

// A time converts to exactly the reference's ticks, or is refused as no time at all (which the
// trip measurements test before they use one).
inline void CheckTime(const SystemTime& time)
{
    const std::optional<std::int64_t> expected = ReferenceTicks(time);
    std::int64_t ticks = -1;
    const bool converts = SystemTimeToFileTime(time, &ticks);
    FUZZ_REQUIRE(converts == expected.has_value());
    FUZZ_REQUIRE(!converts || ticks == *expected);
}

inline bool SameFix(const GpsFix& a, const GpsFix& b)
{
    const auto same = [](const GpsCoord& x, const GpsCoord& y) {
        return x.byDegrees == y.byDegrees && std::memcmp(&x.dMinutes, &y.dMinutes, sizeof x.dMinutes) == 0
            && x.cHemisphere == y.cHemisphere;
    };
    return a.stTime == b.stTime && same(a.lat, b.lat) && same(a.lon, b.lon)
        && std::memcmp(&a.dSpeed, &b.dSpeed, sizeof a.dSpeed) == 0
        && std::memcmp(&a.dCourse, &b.dCourse, sizeof a.dCourse) == 0 && a.nAltitude == b.nAltitude;
}

// What any fix may hold.
inline void CheckFix(const GpsFix& fix)
{
    // A speed is shown and integrated: never one that is not a finite, non-negative number.
    FUZZ_REQUIRE(std::isfinite(fix.dSpeed) && fix.dSpeed >= 0.0);
    CheckTime(fix.stTime);
    // The position tile's texts fit the dashboard's 19-byte buffer with room to spare.
    char text[19];
    FormatCoord(fix.lat, 1, text, sizeof text);
    FUZZ_REQUIRE(std::strlen(text) <= 16);
    FormatCoord(fix.lon, 2, text, sizeof text);
    FUZZ_REQUIRE(std::strlen(text) <= 16);
}

// At most 79 characters and the terminating zero.
inline void CheckStatus(const GpsSnapshot& now)
{
    FUZZ_REQUIRE(std::memchr(now.szStatus, '\0', kGpsStatusSize) != nullptr);
    FUZZ_REQUIRE(std::strlen(now.szStatus) <= kGpsStatusSize - 1);
}

inline void CheckSnapshot(const GpsSnapshot& now)
{
    CheckStatus(now);
    CheckFix(now.fix);
}

// One notification of the given kind with the snapshot taken right after it; previous is the
// snapshot of the notification before (or of a fresh receiver), whose fix was checked.
inline void CheckNotification(int kind, const GpsSnapshot& now, const GpsSnapshot& previous)
{
    FUZZ_REQUIRE(kind == GPSDATA_STATUS || kind == GPSDATA_GGA || kind == GPSDATA_RMC || kind == GPSDATA_VTG);
    CheckStatus(now);
    const bool same = SameFix(now.fix, previous.fix);
    if (!same)
        CheckFix(now.fix);
    // A bad or unknown line, and an RMC without a valid fix, leave the fix as it was.
    if (kind == GPSDATA_STATUS || (kind == GPSDATA_RMC && !now.bRmcValid))
        FUZZ_REQUIRE(same);
    if (kind == GPSDATA_STATUS)
        FUZZ_REQUIRE(now.bRmcValid == previous.bRmcValid);
}

}  // namespace fuzz
