#pragma once
#include "trip/LookChoice.h"

#include <QStringList>

#include <optional>
#include <string>

// Command-line options of verstel. Without any, the dashboard runs until the driver closes it.
struct StartOptions
{
    bool bHelp = false;
    bool bVersion = false;
    std::string strScreenshot;  // PNG written when the dashboard closes; empty: none
    int nQuitAfterMs = -1;      // close the dashboard after this time; -1: never
    bool bPrintTiles = false;   // print every tile's text lines when the dashboard closes
    bool bFullScreen = false;   // the dashboard over the whole screen, scaled to fit it
    bool bHideCursor = false;   // no mouse pointer over verstel's windows
    // Where the receiver is read: a device path, "gpsd" or "gpsd:HOST:PORT"; empty: the port
    // number of the settings (comN, else /dev/ttyS<N-1>).
    std::string strGps;
    // Where the drive recorder keeps the receiver's bytes and the runs; empty: LogDir of the
    // settings file, if any.
    std::string strLogDir;
    // The screen's colours instead of Colours in [Screen] of the settings file; none: the file's.
    std::optional<LookChoice> colours;
};

enum class ParseResult {
    Ok,
    Error
};

// Fills options from the arguments, the program's name first. Qt's own options must have been
// taken out already (QApplication does); on an error, error says what is wrong.
ParseResult ParseStartOptions(const QStringList& arguments, StartOptions& options, std::string& error);
ParseResult ParseStartOptions(int argc, const char* const* argv, StartOptions& options, std::string& error);

// The text of --help.
std::string StartUsage();
