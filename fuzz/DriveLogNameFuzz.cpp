// The drive log's naming from the receiver's bytes: CDriveLog takes the input as the reader
// would hand it over, once in one chunk and once in small chunks, each into a directory of its
// own.
//
// Rules: both logs end up with the same name; the name is the start's, or the UTC of a valid
// fix, which is a real moment of this century; the file holds the input byte for byte; nothing
// is reported; a log that got no bytes leaves no file.
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzWorkDir.h"
#include "fuzz/SnapshotRules.h"
#include "recorder/DriveLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

const SystemTime kStart{2026, 12, 0, 15, 9, 50, 44, 250};

const fs::path& WorkDir()
{
    static const CFuzzWorkDir dir("log", {"whole", "chunks"});
    return dir.Path();
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The log's name after the input went in, chunk bytes at a time; its file is removed.
std::string Record(const fs::path& dir, std::string_view input, std::size_t chunk)
{
    bool reported = false;
    CDriveLog log([&reported](const std::string& line) {
        std::fprintf(stderr, "drive log: %s\n", line.c_str());
        reported = true;
    });
    FUZZ_REQUIRE(log.Open(dir.string(), CDriveLog::kDefaultCapBytes, kStart));
    for (std::size_t at = 0; at < input.size(); at += chunk) {
        const std::string_view part = input.substr(at, chunk);
        log.OnBytes(reinterpret_cast<const std::uint8_t*>(part.data()), part.size());
    }
    log.Close();
    FUZZ_REQUIRE(!reported);
    const fs::path path = log.Path();
    FUZZ_REQUIRE(path.parent_path() == dir);
    if (input.empty()) {
        FUZZ_REQUIRE(fs::is_empty(dir));
    } else {
        FUZZ_REQUIRE(ReadBytes(path) == input);
        FUZZ_REQUIRE(fs::remove(path) && fs::is_empty(dir));
    }
    return path.filename().string();
}

// The UTC a log name stands for, "YYYY-MM-DD_HH-MM-SS.nmea".
SystemTime TimeOfName(const std::string& name)
{
    const auto number = [&name](std::size_t at, std::size_t digits) {
        return static_cast<std::uint16_t>(std::stoi(name.substr(at, digits)));
    };
    SystemTime t;
    t.wYear = number(0, 4);
    t.wMonth = number(5, 2);
    t.wDay = number(8, 2);
    t.wHour = number(11, 2);
    t.wMinute = number(14, 2);
    t.wSecond = number(17, 2);
    t.wMilliseconds = 0;
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string name = Record(WorkDir() / "whole", input, input.size() + 1);
    FUZZ_REQUIRE(Record(WorkDir() / "chunks", input, 1 + size % 13) == name);
    FUZZ_REQUIRE(CDriveLog::IsLogName(name));
    if (name == CDriveLog::FileName(kStart))
        return 0;
    const SystemTime fix = TimeOfName(name);
    std::int64_t ticks = 0;
    FUZZ_REQUIRE(SystemTimeToFileTime(fix, &ticks));
    fuzz::CheckTime(fix);
    // An RMC's date is a two-digit year of this century.
    FUZZ_REQUIRE(fix.wYear >= 2000 && fix.wYear <= 2099);
    return 0;
}
