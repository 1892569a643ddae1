/*
 * Turns the command line into NmeaOptions: one getopt_long pass over the options, then the words
 * that are left, then the mode and the checks on what goes together. A usage error does not stop
 * the parse; the first message is kept while the rest of the line is read, so a later --help or
 * --version can still win. On failure the options may be partly filled in.
 */
#include "NmeaOptions.h"

#include "platform/GpsdLink.h"
#include "tools/common/GetoptRefusal.h"

#include <charconv>
#include <cstring>
#include <getopt.h>
#include <strings.h>

namespace {

// The ports and speeds a serial link can have, as verstel-gpssim takes them.
constexpr int kMinPort = 1;
constexpr int kMaxPort = 999;
constexpr int kMinBaud = 50;
constexpr int kMaxBaud = 4000000;

// Accepts a number only if it takes up the whole text. "12x" stops from_chars before the end and
// fails, as do empty text, a leading space or plus sign, and a number too large for int. "-5" does
// parse, so callers check the range.
bool ParseInt(const char* text, int* value)
{
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, *value);
    return result.ec == std::errc() && result.ptr == end && result.ptr != text;
}

// Writes *value only when the number is in range, so a refused port or speed leaves the default in
// the options.
bool ParseInt(const char* text, int min, int max, int* value)
{
    int number = 0;
    if (!ParseInt(text, &number) || number < min || number > max)
        return false;
    *value = number;
    return true;
}

// The picture's format goes by its extension, in either case.
bool EndsWith(const std::string& path, const char* extension)
{
    const std::size_t n = std::strlen(extension);
    // The size test comes first, as the subtraction would otherwise point before the start of a
    // short name. For "a.PNG" the comparison starts at 5 - 4 = 1, at ".PNG".
    return path.size() >= n && strncasecmp(path.c_str() + path.size() - n, extension, n) == 0;
}

// The first usage error of the line is the one reported.
void Fail(std::string& strError, const std::string& message)
{
    if (strError.empty())
        strError = message;
}

// What only goes with some modes, checked once the whole line is read.
void CheckMode(const NmeaOptions& o, bool bBaud, std::string& strError)
{
    // Port mode stands for --gps too, since both options end up in it.
    if (o.mode == NmeaOptions::Mode::Port && (o.bAddCr || !o.strPath.empty()))
        Fail(strError, "--port and --gps read a receiver, not a file: no FILE and no --add-cr");
    // Goes by the flag and not by nBaud, which has a default and so cannot tell whether --baud was
    // given.
    if (o.mode != NmeaOptions::Mode::Port && bBaud)
        Fail(strError, "--baud goes with --port or --gps");
    if (o.mode != NmeaOptions::Mode::Trip && o.bRuns)
        Fail(strError, "--runs goes with --trip");
    if (o.mode != NmeaOptions::Mode::Trip && o.mode != NmeaOptions::Mode::Plot && o.bRollout)
        Fail(strError, "--rollout goes with --trip or --plot-run");
}

// --plot-run N OUT [FILE]: OUT is the first word that is not an option.
void TakePlotOut(int argc, char** argv, NmeaOptions& o, std::string& strError)
{
    // getopt_long has moved the options ahead of the other words, so optind stands at the first of
    // those. Taking OUT moves it on, and the next word is left to be FILE.
    if (optind >= argc) {
        Fail(strError, "--plot-run needs the picture to write: --plot-run N OUT.png|OUT.svg [FILE]");
        return;
    }
    o.strPlotOut = argv[optind++];
    if (EndsWith(o.strPlotOut, ".png"))
        o.plotFormat = NmeaOptions::PlotFormat::Png;
    else if (EndsWith(o.strPlotOut, ".svg"))
        o.plotFormat = NmeaOptions::PlotFormat::Svg;
    else
        Fail(strError, "cannot draw '" + o.strPlotOut + "': the picture's name must end in .png or .svg");
}

}  // namespace

bool ParseNmeaOptions(int argc, char** argv, NmeaOptions& o, std::string& strError)
{
    // The values 1 to 9 stay clear of 'h' and of the '?' and ':' that getopt_long returns for a
    // refusal.
    enum {
        kAddCr = 1,
        kPort,
        kBaud,
        kTrip,
        kGps,
        kRuns,
        kRollout,
        kPlotRun,
        kVersion
    };
    static const option kOptions[] = {
        {"add-cr", no_argument, nullptr, kAddCr},
        {"port", required_argument, nullptr, kPort},
        {"baud", required_argument, nullptr, kBaud},
        {"gps", required_argument, nullptr, kGps},
        {"trip", no_argument, nullptr, kTrip},
        {"version", no_argument, nullptr, kVersion},
        {"runs", no_argument, nullptr, kRuns},
        {"rollout", no_argument, nullptr, kRollout},
        {"plot-run", required_argument, nullptr, kPlotRun},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    strError.clear();
    bool bHelp = false;
    bool bVersion = false;
    bool bTrip = false;
    bool bPort = false;
    bool bBaud = false;
    bool bGps = false;
    bool bPlot = false;
    // Messages are ours; 0 starts getopt afresh.
    opterr = 0;
    optind = 0;
    // The leading colon in ":h" makes a missing argument come back as ':' instead of '?'. Both
    // land in the default case.
    for (int c; (c = getopt_long(argc, argv, ":h", kOptions, nullptr)) != -1;) {
        switch (c) {
        case 'h': bHelp = true; break;
        case kVersion: bVersion = true; break;
        case kAddCr: o.bAddCr = true; break;
        case kTrip: bTrip = true; break;
        case kRuns: o.bRuns = true; break;
        case kRollout: o.bRollout = true; break;
        case kPort:
            bPort = true;
            if (!ParseInt(optarg, kMinPort, kMaxPort, &o.nPort))
                Fail(strError, "bad port number '" + std::string(optarg) + "': ports are 1 to 999");
            break;
        case kBaud:
            bBaud = true;
            if (!ParseInt(optarg, kMinBaud, kMaxBaud, &o.nBaud))
                Fail(strError, "bad speed '" + std::string(optarg) + "': speeds are 50 to 4000000 baud");
            break;
        case kPlotRun:
            bPlot = true;
            // Uses the plain ParseInt, as a run number has no upper limit here; a number below 1
            // is stored but reported.
            if (!ParseInt(optarg, &o.nPlotRun) || o.nPlotRun < 1)
                Fail(strError, "bad run number '" + std::string(optarg) + "': runs are counted from 1");
            break;
        // Only the form is checked: host and port are dropped, and strGps keeps the text as given.
        // A source that does not name gpsd passes unchecked as a device path.
        case kGps: {
            bGps = true;
            o.strGps = optarg;
            std::string host;
            std::string port;
            if (o.strGps.empty())
                Fail(strError, "--gps needs a device path, gpsd or gpsd:HOST:PORT");
            else if (CGpsdLink::NamesGpsd(o.strGps) && !CGpsdLink::ParseAddress(o.strGps, &host, &port))
                Fail(strError, "bad gpsd address '" + o.strGps + "': write gpsd, or gpsd:HOST:PORT");
            break;
        }
        default: Fail(strError, GetoptRefusal(c, argv[optind - 1])); break;
        }
    }
    // OUT has to be taken before FILE. With "--plot-run 2 out.svg trip.log" this takes out.svg and
    // leaves trip.log for strPath. With --help or --version a missing OUT does not matter.
    if (bPlot && !bHelp && !bVersion)
        TakePlotOut(argc, argv, o, strError);
    if (optind < argc)
        o.strPath = argv[optind++];
    if (optind < argc)
        Fail(strError, "one FILE only, not also '" + std::string(argv[optind]) + "'");
    // Each pair of modes that exclude each other is refused here, while the flags still tell which
    // options were given.
    if (bTrip && (bPort || bGps))
        Fail(strError, "--trip reads a log, not a port");
    if (bPlot && (bPort || bGps))
        Fail(strError, "--plot-run reads a log, not a port");
    if (bPlot && bTrip)
        Fail(strError, "--trip or --plot-run, not both");
    if (bPort && bGps)
        Fail(strError, "--port or --gps, not both");
    // Has to follow the --port and --gps check above: merged earlier, --gps alone would look like
    // both.
    bPort = bPort || bGps;
    // Help comes before version, and both before the working modes. The order of the others
    // decides no accepted line, since two of them together have already set an error.
    o.mode = bHelp ? NmeaOptions::Mode::Help
        : bVersion ? NmeaOptions::Mode::Version
        : bTrip    ? NmeaOptions::Mode::Trip
        : bPlot    ? NmeaOptions::Mode::Plot
        : bPort    ? NmeaOptions::Mode::Port
                   : NmeaOptions::Mode::File;
    CheckMode(o, bBaud, strError);
    // With --help or --version the result is true even when strError holds a message.
    return bHelp || bVersion || strError.empty();
}
