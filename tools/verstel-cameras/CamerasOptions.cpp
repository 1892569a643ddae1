/*
 * Fills CamerasOptions in two steps: getopt_long handles the options, then the words it leaves
 * give the command and its files. A mistake does not stop the reading; Fail notes it and the
 * outcome is decided at the end by whether strError is empty, which lets a later --help or
 * --version still win. The scan uses getopt's global variables, so two calls must not run at the
 * same time.
 */
#include "CamerasOptions.h"

#include "tools/common/GetoptRefusal.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <getopt.h>

namespace {

bool ParseDouble(std::string_view text, double& value)
{
    // The whole text must be one plain number. "30m" stops before the end and is refused, and so
    // is "1e3", because the fixed format stops at the e. from_chars accepts "inf" and "nan", hence
    // the isfinite test. value may be changed even when the result is false.
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(value);
}

// "LAT,LON" in decimal degrees, north and east positive.
bool ParsePlace(std::string_view text, double& lat, double& lon)
{
    // Splits at the first comma, so in "1,2,3" the second part is "2,3" and fails as a number. A
    // space after the comma fails too.
    const std::size_t comma = text.find(',');
    return comma != std::string_view::npos && ParseDouble(text.substr(0, comma), lat)
        && ParseDouble(text.substr(comma + 1), lon) && lat >= -90.0 && lat <= 90.0 && lon >= -180.0
        && lon <= 180.0;
}

void Fail(std::string& strError, const std::string& message)
{
    // The first message stays; later ones are often only consequences of it.
    if (strError.empty())
        strError = message;
}

}  // namespace

bool ParseCamerasOptions(int argc, char** argv, CamerasOptions& o, std::string& strError)
{
    // Small numbers from 1 up cannot collide with 'h', ':' or '?', which getopt_long also returns.
    enum {
        kFile = 1,
        kNear,
        kRadius,
        kVersion
    };
    static const option kOptions[] = {
        {"file", required_argument, nullptr, kFile},
        {"near", required_argument, nullptr, kNear},
        {"radius", required_argument, nullptr, kRadius},
        {"version", no_argument, nullptr, kVersion},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    strError.clear();
    // Remember that an option was given: the defaults in o cannot show whether --near or --radius
    // was on the line.
    bool bHelp = false;
    bool bVersion = false;
    bool bNear = false;
    bool bRadius = false;
    opterr = 0;
    // Zero makes getopt start afresh, with its inner state reset, so the function can be called
    // again with another argv.
    optind = 0;
    for (int c; (c = getopt_long(argc, argv, ":h", kOptions, nullptr)) != -1;) {
        switch (c) {
        case 'h': bHelp = true; break;
        case kVersion: bVersion = true; break;
        case kFile:
            o.strFile = optarg;
            if (o.strFile.empty())
                Fail(strError, "--file needs a path");
            break;
        case kNear:
            bNear = true;
            if (!ParsePlace(optarg, o.dNearLat, o.dNearLon))
                Fail(strError,
                     "bad place '" + std::string(optarg)
                         + "': write LAT,LON in decimal degrees, such as 55.7512,37.6184");
            break;
        case kRadius:
            bRadius = true;
            if (!ParseDouble(optarg, o.dRadiusM) || o.dRadiusM <= 0.0)
                Fail(strError, "bad radius '" + std::string(optarg) + "': metres above 0");
            break;
        default: Fail(strError, GetoptRefusal(c, argv[optind - 1])); break;
        }
    }
    // Returns true even if strError already holds a message; Help goes before Version when both
    // are given.
    if (bHelp || bVersion) {
        o.command = bHelp ? CamerasOptions::Command::Help : CamerasOptions::Command::Version;
        return true;
    }
    if (optind >= argc) {
        Fail(strError, "no command: import, list or remove");
        return false;
    }
    const std::string command = argv[optind++];
    if (command == "import") {
        o.command = CamerasOptions::Command::Import;
        // Appends to o.sources without clearing it, so o should be newly made.
        for (; optind < argc; ++optind)
            o.sources.emplace_back(argv[optind]);
        if (o.sources.empty())
            Fail(strError, "import needs the files to import");
    } else if (command == "list" || command == "remove") {
        o.command = command == "list" ? CamerasOptions::Command::List : CamerasOptions::Command::Remove;
        if (optind < argc)
            Fail(strError, command + " takes no file, not '" + std::string(argv[optind]) + "'");
    } else {
        Fail(strError, "unknown command '" + command + "': import, list or remove");
    }
    if (o.command == CamerasOptions::Command::Remove && !bNear)
        Fail(strError, "remove needs --near LAT,LON");
    // After an unknown command o.command still has its earlier value, so this check may fire as
    // well, but the message about the command was first and stands.
    if (o.command != CamerasOptions::Command::Remove && (bNear || bRadius))
        Fail(strError, "--near and --radius go with remove");
    return strError.empty();
}
