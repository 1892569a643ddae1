/*
 * Turns the command line into SimOptions and holds the help text. ParseOptions lets getopt_long
 * split the words, sets the plain switches itself and passes each option with a value to
 * ApplyValue, which checks it through ReadValue or ParseUtc. Options are applied in the order
 * given, so a repeated one overrides the earlier. The first error ends parsing with a message in
 * strError.
 */
#include "SimOptions.h"

#include "UtcTime.h"
#include "tools/common/GetoptRefusal.h"

#include <charconv>
#include <getopt.h>
#include <string_view>

namespace {
// T is deduced from the limits and the target together, so a double option needs limits written as
// doubles.
template <typename T> bool ReadValue(std::string_view text, T min, T max, T* pValue)
{
    T value{};
    const auto [pEnd, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "5x" is refused, and so is "+5", since from_chars takes
    // no plus sign. *pValue is written only on success.
    if (ec != std::errc() || pEnd != text.data() + text.size() || value < min || value > max)
        return false;
    *pValue = value;
    return true;
}

// Applies one option that takes a value; false with a message when the value is bad.
bool ApplyValue(std::string_view name, std::string_view value, SimOptions& o, std::string& strError)
{
    // A refused value may already be stored in o: "--rate 3" passes the range check, sets nRate
    // and fails only the list of rates. The options are therefore meaningful only when parsing
    // succeeds.
    bool bOk = true;
    if (name == "--dir")
        bOk = !(o.strDir = value).empty();
    else if (name == "--port")
        bOk = ReadValue(value, 1, 999, &o.nPort);
    else if (name == "--baud")
        bOk = ReadValue(value, 50, 4000000, &o.nBaud);
    else if (name == "--rate")
        bOk = ReadValue(value, 1, 10, &o.nRate) && (o.nRate == 1 || o.nRate == 5 || o.nRate == 10);
    else if (name == "--replay")
        bOk = !(o.strReplay = value).empty();
    else if (name == "--duration")
        bOk = ReadValue(value, 0.001, 1e9, &o.dDuration);
    else if (name == "--speed")
        bOk = ReadValue(value, 0.01, 10000.0, &o.dSpeedUp);
    else  // --start
        bOk = (o.bStartNow = value == "now") || ParseUtc(value, &o.nStartMillis);
    if (!bOk)
        strError = "bad value '" + std::string(value) + "' for " + std::string(name);
    return bOk;
}
}  // namespace

// The defaults and ranges named here repeat the initialisers in SimOptions and the limits in
// ApplyValue; change them together.
const char* UsageText()
{
    return "Usage: verstel-gpssim [options]\n"
           "Simulates a GPS receiver on a pseudo-terminal linked as DIR/comN, sending NMEA\n"
           "GGA, RMC and VTG sentences paced like a receiver on a serial line.\n"
           "\n"
           "  --dir DIR         directory for the link comN (default .)\n"
           "  --port N          port number N of the link comN, 1-999 (default 1)\n"
           "  --baud B          line speed in baud, 10 bits a byte (default 4800)\n"
           "  --rate 1|5|10     fixes a second of the scripted drive (default 1)\n"
           "  --replay FILE     send the lines of a receiver log instead, timed by its fixes\n"
           "  --loop            start over at the end of the drive or the log\n"
           "  --duration S      stop after S seconds of GPS time\n"
           "  --speed F         run the GPS clock F times faster (default 1)\n"
           "  --fast            do not wait for the GPS clock; only the line speed paces\n"
           "  --start T         UTC of the first fix, YYYY-MM-DDTHH:MM:SS or now (default now)\n"
           "  --wait            send nothing until a reader opens the port\n"
           "  --version         show the version\n"
           "  --help            show this help\n"
           "Options take their value as the next word or after '=' (--port=2).\n"
           "\n"
           "The scripted drive: standstill, a full-throttle run past 100 km/h and 402 m,\n"
           "town and highway speeds above 60/120 and 90/150 km/h, a stop, some climbing.\n"
           "Stops on SIGINT or SIGTERM and removes the link.\n"
           "Exit status: 0 done or stopped, 1 runtime failure, 2 usage error.\n";
}

// Help and Version return at once, so words after them are not checked, while an error before them
// wins.
ParseResult ParseOptions(int argc, char* argv[], SimOptions& o, std::string& strError)
{
    // These codes share one switch with 'h', ':' and '?', so they must stay clear of those
    // characters. The codes from kDir on have no case of their own and reach the default branch.
    enum {
        kLoop = 1,
        kFast,
        kWait,
        kVersion,
        kDir,
        kPort,
        kBaud,
        kRate,
        kReplay,
        kDuration,
        kSpeed,
        kStart
    };
    // A row that takes a value also needs a branch in ApplyValue, because the last branch there
    // treats every name it does not know as --start. The row of zeros ends the table for
    // getopt_long.
    static const option kOptions[] = {
        {"dir", required_argument, nullptr, kDir},
        {"port", required_argument, nullptr, kPort},
        {"baud", required_argument, nullptr, kBaud},
        {"rate", required_argument, nullptr, kRate},
        {"replay", required_argument, nullptr, kReplay},
        {"duration", required_argument, nullptr, kDuration},
        {"speed", required_argument, nullptr, kSpeed},
        {"start", required_argument, nullptr, kStart},
        {"loop", no_argument, nullptr, kLoop},
        {"fast", no_argument, nullptr, kFast},
        {"wait", no_argument, nullptr, kWait},
        {"version", no_argument, nullptr, kVersion},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    // Messages are ours; 0 starts getopt afresh, also for a second command line.
    opterr = 0;
    optind = 0;
    int nIndex = -1;
    // The leading ':' makes getopt_long report a missing value as ':' and an unknown option as
    // '?'. nIndex is reset each round because it is set only for long options.
    for (int c; (c = getopt_long(argc, argv, ":h", kOptions, &nIndex)) != -1; nIndex = -1) {
        switch (c) {
        case 'h': return ParseResult::Help;
        case kVersion: return ParseResult::Version;
        case kLoop: o.bLoop = true; break;
        case kFast: o.bFast = true; break;
        case kWait: o.bWait = true; break;
        case ':':
        case '?': strError = GetoptRefusal(c, argv[optind - 1]); return ParseResult::UsageError;
        default:
            // The name comes from the table, not from the typed word: getopt_long accepts a unique
            // abbreviation, so "--po 2" still arrives as --port.
            if (!ApplyValue(std::string("--") + kOptions[nIndex].name, optarg, o, strError))
                return ParseResult::UsageError;
            break;
        }
    }
    // No option takes its value from a separate stray word, so any word left over is an error.
    if (optind < argc) {
        strError = "unexpected argument '" + std::string(argv[optind]) + "'";
        return ParseResult::UsageError;
    }
    return ParseResult::Run;
}
