#include "SimOptions.h"

#include "UtcTime.h"

#include <charconv>
#include <string_view>

namespace
{
template <typename T>
bool ReadValue(std::string_view text, T min, T max, T* pValue)
{
    T value{};
    const auto [pEnd, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || pEnd != text.data() + text.size() || value < min || value > max)
        return false;
    *pValue = value;
    return true;
}

bool TakesValue(std::string_view name)
{
    for (const char* sz : {"--dir", "--port", "--baud", "--rate", "--replay", "--duration", "--speed", "--start"})
        if (name == sz)
            return true;
    return false;
}

// Applies one option that takes a value; false with a message when the value is bad.
bool ApplyValue(std::string_view name, std::string_view value, SimOptions& o, std::string& strError)
{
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
    else // --start
        bOk = (o.bStartNow = value == "now") || ParseUtc(value, &o.nStartMillis);
    if (!bOk)
        strError = "bad value '" + std::string(value) + "' for " + std::string(name);
    return bOk;
}
} // namespace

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
           "  --help            show this help\n"
           "\n"
           "The scripted drive: standstill, a full-throttle run past 100 km/h and 402 m,\n"
           "town and highway speeds above 60/120 and 90/150 km/h, a stop, some climbing.\n"
           "Stops on SIGINT or SIGTERM and removes the link.\n"
           "Exit status: 0 done or stopped, 1 runtime failure, 2 usage error.\n";
}

ParseResult ParseOptions(int argc, char* argv[], SimOptions& o, std::string& strError)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h")
            return ParseResult::Help;
        if (arg == "--loop")
            o.bLoop = true;
        else if (arg == "--fast")
            o.bFast = true;
        else if (arg == "--wait")
            o.bWait = true;
        else
        {
            const size_t nEq = arg.find('=');
            const std::string_view name = arg.substr(0, nEq);
            if (!TakesValue(name))
            {
                strError = "unknown option '" + std::string(name) + "'";
                return ParseResult::UsageError;
            }
            std::string_view value;
            if (nEq != std::string_view::npos)
                value = arg.substr(nEq + 1);
            else if (i + 1 < argc)
                value = argv[++i];
            else
            {
                strError = "option '" + std::string(name) + "' needs a value";
                return ParseResult::UsageError;
            }
            if (!ApplyValue(name, value, o, strError))
                return ParseResult::UsageError;
        }
    }
    return ParseResult::Run;
}
