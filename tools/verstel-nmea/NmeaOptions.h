#pragma once
#include <string>

// verstel-nmea's command line.
struct NmeaOptions
{
    enum class Mode {
        File,
        Port,
        Trip,
        Plot,
        Help,
        Version
    };

    Mode mode = Mode::File;
    bool bAddCr = false;     // File, Trip and Plot: a CR before every LF that has none
    bool bRuns = false;      // Trip: only the run lines
    bool bRollout = false;   // Trip and Plot: the precise times leave out the first 0.3 m
    std::string strPath;     // File, Trip and Plot: the log; empty or "-" for stdin
    int nPlotRun = 0;        // Plot: the run to draw, from 1
    std::string strPlotOut;  // Plot: the picture to write
    enum class PlotFormat {
        Png,
        Svg
    } plotFormat = PlotFormat::Png;  // Plot: by the picture's extension
    int nPort = 1;                   // Port
    int nBaud = 4800;                // Port
    std::string strGps;              // Port: a device path or gpsd[:HOST:PORT] instead of nPort; empty: nPort
};

// Reads the command line with getopt_long; false with a message in strError on a usage error.
// --help and --version win over everything else on the line.
bool ParseNmeaOptions(int argc, char** argv, NmeaOptions& options, std::string& strError);
