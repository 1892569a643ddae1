/*
 * Turns a TripRecord into "key = value" text and back, with both directions driven by the table
 * kFields, so a key is written and read under one name. FormatTripState walks the table in order.
 * ParseTripState cuts the text into trimmed lines and feeds a CReader, which needs the version
 * line first, then the values, then Missing and last Take. A bad value does not stop the parse:
 * the readable ones are kept and the first fault is reported. Only a refused version line or a cut
 * line ends the reading early.
 */
#include "trip/TripStateText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::size_t kShownValueChars = 40;

std::string Number(double value)
{
    char buf[64];
    // The shortest form of a double takes at most 24 characters, sign and exponent included, so
    // the buffer is large enough and result.ec needs no check.
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

// The result is a view into the caller's text, not a copy. Counting '\r' as blank is what lets
// files with CR LF line ends through.
std::string_view Trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A piece of the file as a message shows it: printable, on one line, not too long.
std::string Shown(std::string_view text)
{
    std::string shown;
    for (char c : text.substr(0, kShownValueChars)) {
        // Where char is signed, bytes from 0x80 up would be negative, pass the test for control
        // characters and turn into '?'. As unsigned values they go through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        shown += byte < 0x20 || byte == 0x7F ? '?' : c;
    }
    if (text.size() > kShownValueChars)
        shown += "...";
    return shown;
}

// Empty when the whole text is a finite number within [lo, hi]; else what is wrong with it.
std::string ReadNumber(std::string_view text, double lo, double hi, double& out)
{
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use and accepts "inf" and "nan". So "12km"
    // fails on the end pointer and "nan" on isfinite. Blanks in front are not skipped, which is
    // why callers trim first.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return "not a number (" + Shown(text) + ")";
    if (value < lo || value > hi)
        return "out of range (" + Shown(text) + ")";
    // Reached only when all checks passed; on a fault the caller's value stays as it was.
    out = value;
    return {};
}

std::string ReadDistance(std::string_view text, double& out)
{
    return ReadNumber(text, 0.0, kMaxKeptDistanceKm, out);
}

std::string ReadInt(std::string_view text, int& out)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The only limit is that of int: 3000000000 sets ec to result_out_of_range, and "100.0" stops
    // at the dot. Both are reported as not a whole number.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return "not a whole number (" + Shown(text) + ")";
    out = value;
    return {};
}

std::string ReadPosition(std::string_view text, std::optional<GeoPoint>& out)
{
    if (text == "none") {
        out.reset();
        return {};
    }
    // The first blank splits the pair, and trimming the rest allows several blanks between the
    // numbers. A third number stays in the longitude's text and makes it fail: "55.7 37.6 10"
    // leaves "37.6 10".
    const std::size_t space = text.find_first_of(" \t");
    if (space == std::string_view::npos)
        return "not a latitude and a longitude (" + Shown(text) + ")";
    // Filled separately, so a good latitude with a bad longitude does not leave half a position in
    // out.
    GeoPoint point;
    std::string problem = ReadNumber(Trim(text.substr(0, space)), -90.0, 90.0, point.dLat);
    if (problem.empty())
        problem = ReadNumber(Trim(text.substr(space)), -180.0, 180.0, point.dLon);
    if (problem.empty())
        out = point;
    return problem;
}

// "YYYY-MM-DDTHH:MM:SS.mmmZ" of a real date after 1900, or "none".
std::string ReadTime(std::string_view text, SystemTime& out)
{
    if (text == "none") {
        out = SystemTime{};
        return {};
    }
    constexpr std::string_view kPattern = "0000-00-00T00:00:00.000Z";
    // A '0' in the pattern matches any digit, and other characters must match exactly. The length
    // is compared first, because the loop and the field offsets below index text without further
    // checks.
    bool shape = text.size() == kPattern.size();
    for (std::size_t i = 0; shape && i < kPattern.size(); ++i)
        shape = kPattern[i] == '0' ? text[i] >= '0' && text[i] <= '9' : text[i] == kPattern[i];
    const auto field = [&text](std::size_t at, std::size_t digits) {
        // Four digits at most are read, so the value stays within 9999 and fits 16 bits.
        std::uint16_t value = 0;
        for (std::size_t i = at; i < at + digits; ++i)
            value = static_cast<std::uint16_t>(value * 10 + (text[i] - '0'));
        return value;
    };
    SystemTime time;
    std::int64_t ticks = 0;
    if (shape) {
        time.wYear = field(0, 4);
        time.wMonth = field(5, 2);
        time.wDay = field(8, 2);
        time.wHour = field(11, 2);
        time.wMinute = field(14, 2);
        time.wSecond = field(17, 2);
        time.wMilliseconds = field(20, 3);
    }
    // The shape test must come first, since the fields are filled only when it holds. Year 1900 is
    // refused because in a record it means that no fix came; the file says "none" for that.
    if (!shape || !SystemTimeToFileTime(time, &ticks) || time.wYear <= 1900)
        return "not a UTC time (" + Shown(text) + ")";
    out = time;
    return {};
}

// One key of the file: how its value is written and read.
struct Field
{
    // The lambdas in the table capture nothing, so they convert to these plain function pointers
    // and the table can be constexpr. What format writes has to be something read accepts.
    const char* szKey;
    std::string (*format)(const TripRecord&);
    std::string (*read)(std::string_view, TripRecord&);
};

// clang-format off
constexpr std::array<Field, 12> kFields = {{
    {"odometer1_km",
     [](const TripRecord& r) { return Number(r.odometerKm[0]); },
     [](std::string_view v, TripRecord& r) { return ReadDistance(v, r.odometerKm[0]); }},
    {"odometer2_km",
     [](const TripRecord& r) { return Number(r.odometerKm[1]); },
     [](std::string_view v, TripRecord& r) { return ReadDistance(v, r.odometerKm[1]); }},
    {"odometer3_km",
     [](const TripRecord& r) { return Number(r.odometerKm[2]); },
     [](std::string_view v, TripRecord& r) { return ReadDistance(v, r.odometerKm[2]); }},
    {"max_speed_kmh",
     [](const TripRecord& r) { return Number(r.dMaxSpeed); },
     [](std::string_view v, TripRecord& r) { return ReadNumber(v, 0.0, kMaxKeptSpeedKmh, r.dMaxSpeed); }},
    {"max_accel_mps2",
     [](const TripRecord& r) { return Number(r.dMaxAccel); },
     [](std::string_view v, TripRecord& r) { return ReadNumber(v, 0.0, kMaxKeptAccel, r.dMaxAccel); }},
    {"min_accel_mps2",
     [](const TripRecord& r) { return Number(r.dMinAccel); },
     [](std::string_view v, TripRecord& r) { return ReadNumber(v, -kMaxKeptAccel, 0.0, r.dMinAccel); }},
    {"best_time_to_speed_s",
     [](const TripRecord& r) { return Number(r.dBestSpeedRun); },
     [](std::string_view v, TripRecord& r) {
         // The upper bound is inclusive because kNoBestTime itself is written when there is no
         // best time: 99.9 has to read back as valid.
         return ReadNumber(v, 0.0, TripRecord::kNoBestTime, r.dBestSpeedRun); }},
    {"target_speed_kmh",
     [](const TripRecord& r) { return std::to_string(r.nSpeedTarget); },
     [](std::string_view v, TripRecord& r) { return ReadInt(v, r.nSpeedTarget); }},
    {"best_time_over_distance_s",
     [](const TripRecord& r) { return Number(r.dBestDistanceRun); },
     [](std::string_view v, TripRecord& r) {
         return ReadNumber(v, 0.0, TripRecord::kNoBestTime, r.dBestDistanceRun); }},
    {"target_distance_m",
     [](const TripRecord& r) { return std::to_string(r.nDistanceTarget); },
     [](std::string_view v, TripRecord& r) { return ReadInt(v, r.nDistanceTarget); }},
    {"last_position_deg",
     [](const TripRecord& r) {
         return r.lastPosition ? Number(r.lastPosition->dLat) + " " + Number(r.lastPosition->dLon)
                               : std::string("none"); },
     [](std::string_view v, TripRecord& r) { return ReadPosition(v, r.lastPosition); }},
    {"last_fix_utc",
     [](const TripRecord& r) {
         std::int64_t ticks = 0;
         // ReadTime takes exactly four year digits, so a later year could not be read back. The
         // ticks are not used; the conversion only tests whether the time is valid.
         const bool known = r.stLastFix.wYear > 1900 && r.stLastFix.wYear <= 9999;
         return known && SystemTimeToFileTime(r.stLastFix, &ticks) ? Iso8601Utc(r.stLastFix)
                                                                    : std::string("none"); },
     [](std::string_view v, TripRecord& r) { return ReadTime(v, r.stLastFix); }},
}};
// clang-format on
constexpr std::size_t kSpeedTarget = 7;
constexpr std::size_t kDistanceTarget = 9;
// Take finds the targets by these two indices. Moving a row of kFields without adjusting them
// stops the build here.
static_assert(std::string_view(kFields[kSpeedTarget].szKey) == "target_speed_kmh");
static_assert(std::string_view(kFields[kDistanceTarget].szKey) == "target_distance_m");

// The parse in progress: the first fault found is the one reported.
class CReader
{
public:
    void Fault(std::string problem)
    {
        if (m_result.strProblem.empty())
            m_result.strProblem = std::move(problem);
    }
    // Reads the version line; false when nothing further is to be read.
    bool Version(std::string_view key, std::string_view value)
    {
        int version = 0;
        // ReadInt returns an empty text on success, so a non-empty one means the version is
        // unreadable.
        if (key != "version" || !ReadInt(value, version).empty() || version < 1) {
            Fault("not a trip state file (no version line)");
            return false;
        }
        if (version > kTripStateVersion) {
            Fault("written by a newer version (" + std::to_string(version) + ")");
            return false;
        }
        return true;
    }
    void Value(std::size_t lineNo, std::string_view key, std::string_view value)
    {
        for (std::size_t i = 0; i < kFields.size(); ++i) {
            if (key != kFields[i].szKey)
                continue;
            if (m_seen[i]) {
                Fault("line " + std::to_string(lineNo) + ": " + kFields[i].szKey + " given twice");
                return;
            }
            // Marked before the value is read, so an unreadable value still counts as given:
            // Missing does not name it, and a second line with the same key cannot replace it.
            m_seen[i] = true;
            // A value that cannot be read leaves the record's own.
            TripRecord read = m_result.record;
            const std::string problem = kFields[i].read(value, read);
            m_read[i] = problem.empty();
            if (m_read[i])
                m_result.record = read;
            else
                Fault(std::string(kFields[i].szKey) + ": " + problem);
            return;
        }
        Fault("line " + std::to_string(lineNo) + ": unknown key " + Shown(key));
    }
    void Missing()
    {
        for (std::size_t i = 0; i < kFields.size(); ++i)
            if (!m_seen[i])
                Fault(std::string("no ") + kFields[i].szKey);
    }
    TripStateParse Take()
    {
        // A best time is worth nothing without the target it was taken for.
        if (!m_read[kSpeedTarget])
            m_result.record.dBestSpeedRun = TripRecord::kNoBestTime;
        // With an unreadable target the record keeps its default of 402 m, and a best time from
        // the file would wrongly appear to belong to that distance.
        if (!m_read[kDistanceTarget])
            m_result.record.dBestDistanceRun = TripRecord::kNoBestTime;
        // Moves the result out, so this has to be the last call on the reader.
        return std::move(m_result);
    }

private:
    TripStateParse m_result;
    // m_seen serves the checks for repeated and missing keys; m_read tells Take which values
    // really came from the file.
    std::array<bool, kFields.size()> m_seen{};
    std::array<bool, kFields.size()> m_read{};
};

}  // namespace

std::string FormatTripState(const TripRecord& record)
{
    std::string text = "# Verstel's trip values, kept from one start to the next.\n";
    text += "version = " + std::to_string(kTripStateVersion) + "\n";
    for (const Field& field : kFields)
        text += std::string(field.szKey) + " = " + field.format(record) + "\n";
    return text + "end\n";
}

TripStateParse ParseTripState(std::string_view text)
{
    CReader reader;
    // Without this, an empty text would be reported as having no version line.
    if (text.empty()) {
        reader.Fault("empty");
        return reader.Take();
    }
    bool versionSeen = false;
    bool ended = false;
    std::size_t lineNo = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t newline = text.find('\n', at);
        const bool whole = newline != std::string_view::npos;
        const std::string_view line = Trim(text.substr(at, whole ? newline - at : std::string_view::npos));
        // A last line without a newline moves at to the end, which finishes the loop. Blank and
        // comment lines are counted too, so the numbers in messages match an editor's.
        at = whole ? newline + 1 : text.size();
        ++lineNo;
        // Tested before the comment check, so after "end" even a '#' line is a fault; only blank
        // lines may follow.
        if (ended) {
            if (!line.empty())
                reader.Fault("line " + std::to_string(lineNo) + ": text after the end line");
            continue;
        }
        // A line without its newline was cut short, unless it is the end line itself.
        if (!whole && line != "end") {
            // A cut value can look complete: "odometer1_km = 12" may be the start of 1234.5. The
            // line is therefore not read, while the values before it are kept.
            reader.Fault("truncated: line " + std::to_string(lineNo) + " is cut short");
            break;
        }
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t equals = line.find('=');
        if (!versionSeen) {
            // A first line without '=' becomes a key with an empty value, so that Version refuses
            // it with its usual message.
            const std::string_view key
                = equals == std::string_view::npos ? line : Trim(line.substr(0, equals));
            const std::string_view value
                = equals == std::string_view::npos ? "" : Trim(line.substr(equals + 1));
            if (!reader.Version(key, value))
                return reader.Take();
            versionSeen = true;
        } else if (line == "end") {
            ended = true;
        } else if (equals == std::string_view::npos) {
            reader.Fault("line " + std::to_string(lineNo) + ": not a key = value line");
        } else {
            reader.Value(lineNo, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
        }
    }
    if (!versionSeen)
        reader.Fault("not a trip state file (no version line)");
    else if (!ended)
        reader.Fault("truncated: no end line");
    // Comes after the truncation faults, because only the first fault is kept: a cut file is
    // reported as truncated and not by the keys it lost.
    if (versionSeen)
        reader.Missing();
    return reader.Take();
}
