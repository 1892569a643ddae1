/*
 * Turns the command line into StartOptions and holds the matching help text. ParseStartOptions
 * goes through the arguments once, left to right, and stops at the first one it cannot use, with
 * the reason in error; options read before that stay stored. Asking for help only sets a flag, so
 * later arguments are still checked.
 */
#include "app/StartOptions.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// A day is more than any screenshot or demo needs, and keeps the milliseconds in an int.
constexpr double kMaxQuitAfter = 86400.0;

// Writes ms only on success.
bool ParseSeconds(std::string_view text, int& ms)
{
    double seconds = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be the number, so "5s" fails. from_chars also reads "nan", which would
    // slip through both range comparisons, hence isfinite.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds)
        || seconds < 0.0 || seconds > kMaxQuitAfter)
        return false;
    // 2.5 gives 2500, and the largest value, 86400, gives 86400000, well inside an int.
    ms = static_cast<int>(std::lround(seconds * 1000.0));
    return true;
}

} // namespace

ParseResult ParseStartOptions(int argc, const char* const* argv, StartOptions& options,
                              std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            options.bHelp = true;
        } else if (arg == "--print-tiles") {
            options.bPrintTiles = true;
        } else if (arg == "--screenshot") {
            // Any non-empty argument is taken as the name, even one that looks like an option:
            // "--screenshot --help" names a file "--help".
            if (!hasValue || std::string_view(argv[i + 1]).empty()) {
                error = "--screenshot needs a file name";
                return ParseResult::Error;
            }
            options.strScreenshot = argv[++i];
        } else if (arg == "--quit-after") {
            // hasValue is tested first, so argv[i + 1] is read only when it is an argument.
            if (!hasValue || !ParseSeconds(argv[i + 1], options.nQuitAfterMs)) {
                error = "--quit-after needs a number of seconds from 0 to 86400";
                return ParseResult::Error;
            }
            ++i;
        } else {
            error = "unknown option: " + std::string(arg);
            return ParseResult::Error;
        }
    }
    return ParseResult::Ok;
}

// The limit of 86400 stands here, in the error text and in kMaxQuitAfter; the three have to change
// together.
std::string StartUsage()
{
    return "Usage: verstel [options]\n"
           "Trip computer dashboard for a GPS receiver on a serial port. Run it in its working\n"
           "directory: Verstel.ini, Warnung1.wav, Warnung2.wav, tada.wav and Image00151.png are\n"
           "found there, and port N is the link comN there when it exists, else /dev/ttyS<N-1>.\n"
           "\n"
           "  --quit-after S      close the dashboard after S seconds (0 to 86400)\n"
           "  --screenshot FILE   when the dashboard closes, save a picture of it as PNG\n"
           "  --print-tiles       when the dashboard closes, print each tile's ID and text lines\n"
           "  --help              show this help\n"
           "\n"
           "Exit status: 0 the dashboard was closed, 1 the screenshot could not be written,\n"
           "2 usage error.\n";
}
