#pragma once
#include <string>
#include <string_view>
#include <vector>

// A speed interval a rolling run is timed through, km/h.
struct RollingInterval
{
    int nFrom = 0;
    int nTo = 0;

    bool operator==(const RollingInterval&) const = default;
};

// The settings file's text of the intervals: "FROM-TO" pairs separated by commas, as
// "60-100,80-120" (the default). Pairs that are not two whole numbers with 0 < FROM < TO <= kMostKmh
// are left out, and so is everything past the first kMostIntervals; an empty text is none.
constexpr const char* kDefaultRollingIntervals = "60-100,80-120";
constexpr int kMostKmh = 500;
constexpr std::size_t kMostIntervals = 8;

std::vector<RollingInterval> ParseRollingIntervals(std::string_view text);
std::string RollingIntervalsText(const std::vector<RollingInterval>& intervals);
