// verstel-nmea: shows what a GPS receiver or an NMEA log gives Verstel, one JSON object per
// notification. main() only reads the command line and picks the mode.
#include "Modes.h"
#include "NmeaOptions.h"
#include "PlotMode.h"
#include "TripMode.h"

#include "Version.h"

#include <cstdio>

namespace {

// Writes the help to the stream the caller picks: stdout when it was asked for, stderr after a bad
// command line, so that a program reading the JSON lines from stdout does not get help text among
// them.
void PrintUsage(std::FILE* to)
{
    // The literals join into one string, and fputs writes it as it stands, so a percent sign would
    // need no doubling here. The exit statuses at its end have to stay in step with main's own 2
    // and with the codes of the mode functions, which main passes on unchanged.
    std::fputs("Usage: verstel-nmea [--add-cr] [FILE]\n"
               "       verstel-nmea --port N [--baud B]\n"
               "       verstel-nmea --gps SOURCE [--baud B]\n"
               "       verstel-nmea --trip [--runs] [--rollout] [--add-cr] [FILE]\n"
               "       verstel-nmea --plot-run N OUT.png|OUT.svg [--rollout] [--add-cr] [FILE]\n"
               "\n"
               "Shows what Verstel makes of NMEA 0183 data: one JSON object per line of output for\n"
               "every notification the GPS reader posts, with the status text and the fix after it.\n"
               "\n"
               "  FILE        a log to feed byte by byte through the reader's line assembly,\n"
               "              checksum test and decoding (stdin when missing or '-')\n"
               "  --add-cr    put a CR before every LF that has none (logs stored with LF endings)\n"
               "  --port N    read the receiver on port N, 1 to 999 (comN in the current directory\n"
               "              if that exists, else /dev/ttyS<N-1>) until SIGINT or SIGTERM; adds\n"
               "              \"t_ms\", milliseconds since the start\n"
               "  --gps SOURCE  read the receiver from a device path (/dev/ttyACM0) instead of\n"
               "              port N, or from gpsd: gpsd (localhost:2947) or gpsd:HOST:PORT;\n"
               "              otherwise as --port\n"
               "  --baud B    line speed for --port or a device given by --gps, 50 to 4000000\n"
               "              (default 4800)\n"
               "  --trip      run every RMC through the trip computer with the settings of\n"
               "              Verstel.ini in the current directory; one JSON line per RMC, and a\n"
               "              {\"run\":{...}} line when a run ends and its results would be shown:\n"
               "              the meter's times, altitudes, and \"precise\" times interpolated\n"
               "              between fixes (3 decimals; null for a target not reached), the trap\n"
               "              speed and the fix quality; a line for every braking and rolling\n"
               "              run as well; \"n\" numbers the runs of every kind as they end\n"
               "  --runs      with --trip: print the run lines only\n"
               "  --rollout   with --trip or --plot-run: the precise times leave out the first\n"
               "              0.3 m, as on a drag strip (the clock starts there and the distance\n"
               "              counts from it)\n"
               "  --plot-run N OUT.png|OUT.svg\n"
               "              replay the log as --trip does and draw its Nth completed run (from 1,\n"
               "              the order of --trip --runs) into the picture OUT, PNG or SVG by its\n"
               "              extension: speed over time from the last fix at rest, the fixes, the\n"
               "              precise speed curve, the target speed, and the moments the targets\n"
               "              are reached with their precise and meter times (a braking or\n"
               "              rolling run: its speeds, start and end); needs no display\n"
               "  --version   show the version\n"
               "  --help      this text\n"
               "Options take their value as the next word or after '=' (--port=2).\n"
               "\n"
               "Exit status: 0 done, 1 the input cannot be read (with --plot-run also: the log has\n"
               "no run N, or OUT cannot be written), 2 bad command line.\n",
               to);
}

}  // namespace

// Parses the command line and hands the options to one mode function, whose return value becomes
// the exit status. For example, --trip with a log that cannot be opened makes Replay return false
// and RunTripMode return 1, and the process ends with 1.
int main(int argc, char** argv)
{
    NmeaOptions options;
    std::string error;
    // The parser's own message comes before the long usage text. Status 2 lets a script tell a bad
    // command line from input that cannot be read, which gives 1.
    if (!ParseNmeaOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "verstel-nmea: %s\n", error.c_str());
        PrintUsage(stderr);
        return 2;
    }
    // There is no default label, so that a compiler which checks switches over enums can warn when
    // a new mode gets no case here.
    switch (options.mode) {
    case NmeaOptions::Mode::Help: PrintUsage(stdout); return 0;
    case NmeaOptions::Mode::Version: std::printf("verstel-nmea %s\n", kVerstelVersion); return 0;
    case NmeaOptions::Mode::Trip: return RunTripMode(options);
    case NmeaOptions::Mode::Plot: return RunPlotMode(options);
    case NmeaOptions::Mode::Port: return RunPortMode(options);
    // File leaves the switch instead of returning, which makes RunFileMode the function's last
    // statement. A mode without a case would end up there as well.
    case NmeaOptions::Mode::File: break;
    }
    return RunFileMode(options);
}
