/*
 * Converts the settings text of the speed intervals to a list and back. The parser takes one
 * comma-separated piece at a time and drops a bad one without losing the rest. A list within its
 * limits comes back the same from the text the formatter writes.
 */
#include "trip/RollingIntervals.h"

#include <charconv>

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool WholeNumber(std::string_view s, int& value)
{
    s = Trim(s);
    // from_chars stops at the first character it cannot use, so end must also be the end of the
    // text: "60" passes, "60km" does not.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::vector<RollingInterval> ParseRollingIntervals(std::string_view text)
{
    std::vector<RollingInterval> intervals;
    while (!text.empty() && intervals.size() < kMostIntervals) {
        const std::size_t comma = text.find(',');
        const std::string_view pair = text.substr(0, comma);
        // The piece is taken off before it is checked, so the continue below cannot meet it again.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const std::size_t dash = pair.find('-');
        RollingInterval interval;
        if (dash == std::string_view::npos || !WholeNumber(pair.substr(0, dash), interval.nFrom)
            || !WholeNumber(pair.substr(dash + 1), interval.nTo))
            continue;
        if (interval.nFrom > 0 && interval.nFrom < interval.nTo && interval.nTo <= kMostKmh)
            intervals.push_back(interval);
    }
    return intervals;
}

std::string RollingIntervalsText(const std::vector<RollingInterval>& intervals)
{
    std::string text;
    for (const RollingInterval& interval : intervals)
        text += (text.empty() ? "" : ",") + std::to_string(interval.nFrom) + "-"
            + std::to_string(interval.nTo);
    return text;
}
