#pragma once
// The GGA, RMC and VTG sentences parsed from an accepted line into what each carried: plain
// functions with no receiver, no lock and no I/O. The line is the whole sentence from its '$'
// (its checksum already tested; a final CR may still be there).
#include "gps/GpsFix.h"
#include "platform/SystemTime.h"

#include <cstdint>
#include <optional>
#include <string_view>

// GPSDATA_GGA, GPSDATA_RMC or GPSDATA_VTG by the three letters after '$' and the talker,
// in either case and for any talker; GPSDATA_STATUS for any other sentence.
int NmeaSentenceKind(std::string_view line);

// A GGA's position, altitude and fix quality; a field the sentence lacks counts as empty.
struct GgaUpdate
{
    // Receivers count the satellites of all their systems together; more than this is no count.
    static constexpr int kMostSatellites = 255;
    // NMEA gives HDOP up to 99.9 (99.99 from some); beyond it, or 0 and below, it is no HDOP.
    static constexpr double kHighestHdop = 99.99;

    int quality = 0;  // fix quality, the value of the field's first character; 0: no fix
    GpsCoord lat{0, 0.0, 0};
    GpsCoord lon{0, 0.0, 0};
    std::int32_t altitude = 0;  // whole metres, the integer part of the field
    // The altitude with its fraction; absent when the field is empty or not a finite number.
    std::optional<double> altitudeM;
    // Satellites in use; absent when the field is empty, not all digits or above kMostSatellites.
    std::optional<int> satellites;
    // Horizontal dilution of precision; absent when empty, not a number or out of (0, kHighestHdop].
    std::optional<double> hdop;
};

// The parts of a coordinate that a sentence carried.
struct CoordUpdate
{
    std::optional<std::uint8_t> degrees;  // degrees and minutes come from one field, together
    std::optional<double> minutes;
    std::optional<char> hemisphere;  // the first character of the field, as received

    void ApplyTo(GpsCoord& coord) const;
};

// An RMC's values; the time fields it lacks count as 0 (year 2000).
struct RmcUpdate
{
    bool valid = false;                          // the status field is 'A' (upper case only)
    SystemTime time{2000, 0, 0, 0, 0, 0, 0, 0};  // wDayOfWeek is never set
    CoordUpdate lat;
    CoordUpdate lon;
    std::optional<double> speed;   // km/h; absent when not a finite, non-negative number
    std::optional<double> course;  // degrees true
};

// A VTG's course and speed, each present if the sentence has the field (an empty course reads
// 0). Neither is present when the knots field is there but empty, or when the mode indicator is 'N' (no fix).
struct VtgUpdate
{
    std::optional<double> course;  // degrees true
    std::optional<double> speed;   // km/h; absent when not a finite, non-negative number
};

GgaUpdate NmeaParseGga(std::string_view line);
RmcUpdate NmeaParseRmc(std::string_view line);
VtgUpdate NmeaParseVtg(std::string_view line);
