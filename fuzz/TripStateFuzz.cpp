// The trip state file: the input is the file's bytes, read through ParseTripState and through
// CTripStateFile as the program reads it at the start, then written back and read again.
//
// Rules: every value read is finite and within the ranges a whole file may hold (the rest are
// zero or no best time); the file reads as the text does; a whole file stays as it is and is
// not kept aside; a damaged one is kept aside byte for byte under "<name>.damaged" and never
// written over; what is written for the values read (damaged file or not) reads back whole, as
// exactly the values written and as the same text.
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzWorkDir.h"

#include "app/TripStateFile.h"
#include "trip/TripStateText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What CTripStateFile reads at most; a larger file is damaged whatever it holds.
constexpr std::size_t kLargestFile = 64 * 1024;

const fs::path& WorkDir()
{
    static const CFuzzWorkDir dir("trip");
    return dir.Path();
}

std::optional<std::string> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t FilesIn(const fs::path& dir)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

bool Within(double value, double lo, double hi)
{
    return std::isfinite(value) && value >= lo && value <= hi;
}

// The values a file may hold: what ParseTripState gives can only be these.
void CheckRanges(const TripRecord& r)
{
    for (double km : r.odometerKm)
        FUZZ_REQUIRE(Within(km, 0.0, kMaxKeptDistanceKm));
    FUZZ_REQUIRE(Within(r.dMaxSpeed, 0.0, kMaxKeptSpeedKmh));
    FUZZ_REQUIRE(Within(r.dMaxAccel, 0.0, kMaxKeptAccel));
    FUZZ_REQUIRE(Within(r.dMinAccel, -kMaxKeptAccel, 0.0));
    FUZZ_REQUIRE(Within(r.dBestSpeedRun, 0.0, TripRecord::kNoBestTime));
    FUZZ_REQUIRE(Within(r.dBestDistanceRun, 0.0, TripRecord::kNoBestTime));
    if (r.lastPosition) {
        FUZZ_REQUIRE(Within(r.lastPosition->dLat, -90.0, 90.0));
        FUZZ_REQUIRE(Within(r.lastPosition->dLon, -180.0, 180.0));
    }
    if (r.stLastFix != SystemTime{}) {
        std::int64_t ticks = 0;
        FUZZ_REQUIRE(r.stLastFix.wYear > 1900 && r.stLastFix.wYear <= 9999);
        FUZZ_REQUIRE(r.stLastFix.wDayOfWeek == 0);
        FUZZ_REQUIRE(SystemTimeToFileTime(r.stLastFix, &ticks));
    }
}

// The same values: equal as doubles and written as the same text (which tells -0 from 0).
bool Same(const TripRecord& a, const TripRecord& b)
{
    return a == b && FormatTripState(a) == FormatTripState(b);
}

// What is written for the record reads back whole as the record, and writes as the same text.
void CheckRoundTrip(const TripRecord& record)
{
    const std::string text = FormatTripState(record);
    const TripStateParse again = ParseTripState(text);
    FUZZ_REQUIRE(again.strProblem.empty());
    FUZZ_REQUIRE(Same(again.record, record));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const TripStateParse parse = ParseTripState(input);
    CheckRanges(parse.record);
    CheckRoundTrip(parse.record);

    const fs::path dir = WorkDir();
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        fs::remove(entry.path());
    const fs::path path = dir / CTripStateFile::kFileName;
    const fs::path aside = dir / (std::string(CTripStateFile::kFileName) + ".damaged");
    std::ofstream(path, std::ios::binary) << input;

    CTripStateFile file(path.string());
    const CTripStateFile::Loaded loaded = file.Load();
    const bool whole = parse.strProblem.empty() && size <= kLargestFile;
    if (whole) {
        FUZZ_REQUIRE(loaded.strProblem.empty());
        FUZZ_REQUIRE(!loaded.bKeptAside);
        FUZZ_REQUIRE(Same(loaded.record, parse.record));
        FUZZ_REQUIRE(ReadBytes(path) == std::string(input));
        FUZZ_REQUIRE(FilesIn(dir) == 1);
    } else {
        FUZZ_REQUIRE(!loaded.strProblem.empty());
        FUZZ_REQUIRE(loaded.strProblem.find('\n') == std::string::npos);
        FUZZ_REQUIRE(loaded.bKeptAside);
        FUZZ_REQUIRE(Same(loaded.record, size <= kLargestFile ? parse.record : TripRecord{}));
        FUZZ_REQUIRE(!fs::exists(path));
        FUZZ_REQUIRE(ReadBytes(aside) == std::string(input));
    }

    // The values read are written (at once after a damaged file) and read at the next start.
    FUZZ_REQUIRE(file.Write(loaded.record).empty());
    FUZZ_REQUIRE(ReadBytes(path) == FormatTripState(loaded.record));
    if (!whole)
        FUZZ_REQUIRE(ReadBytes(aside) == std::string(input));
    CTripStateFile next(path.string());
    const CTripStateFile::Loaded reloaded = next.Load();
    FUZZ_REQUIRE(reloaded.strProblem.empty());
    FUZZ_REQUIRE(!reloaded.bKeptAside);
    FUZZ_REQUIRE(Same(reloaded.record, loaded.record));
    FUZZ_REQUIRE(FilesIn(dir) == (whole ? 1u : 2u));
    return 0;
}
