/*
 * Turns the command line into a StartOptions, or into a message saying what is wrong. The argc
 * form converts the words and hands them to the QStringList form, where QCommandLineParser splits
 * them; swallowed options and stray words are refused before the values are read one by one. The
 * first error ends the work, so options may be partly filled when the result is Error.
 */
#include "program/StartOptions.h"

#include "platform/GpsdLink.h"

#include <QCommandLineParser>

#include <charconv>
#include <cmath>

namespace {

// A day is more than any screenshot or demo needs, and keeps the milliseconds in an int.
constexpr double kMaxQuitAfter = 86400.0;

// Reads the whole text as seconds and stores milliseconds, rounded to the nearest: "1.5" gives
// 1500 and "0.0004" gives 0. from_chars ignores the locale and skips no blank or plus sign, so
// "1,5", " 1" and "+1" fail. On failure ms is left as it was.
bool ParseSeconds(const QString& text, int& ms)
{
    const std::string digits = text.toStdString();
    double seconds = 0.0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
    // An end short of the text means trailing characters, as in "20s". from_chars also accepts
    // "inf" and "nan"; nan would pass both range comparisons, so isfinite has to catch it.
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(seconds) || seconds < 0.0
        || seconds > kMaxQuitAfter)
        return false;
    // At the limit this is 86,400,000, well within a 32-bit int.
    ms = static_cast<int>(std::lround(seconds * 1000.0));
    return true;
}

// The argument that named an unknown option, as the user wrote it ("-platform", "--bogus=1").
std::string Spelled(const QStringList& arguments, const QString& name)
{
    for (const QString& argument : arguments.mid(1)) {
        // The parser reports an unknown option without dashes or value, so each word is stripped
        // alike before comparing: "--bogus=1" and "-bogus" both become "bogus".
        const QString bare
            = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1).section(u'=', 0, 0);
        if (argument.startsWith(u'-') && bare == name)
            return argument.toStdString();
    }
    return "--" + name.toStdString();
}

// The value Qt's parser took for an option that needs one: the next word, even when that is the
// next option ("--gps --quit-after 1"). No device, directory or file of ours starts with "--".
bool TookAnOption(const QCommandLineParser& parser, const QCommandLineOption& option, const char* what,
                  std::string& error)
{
    // Must come first: constLast needs a list that is not empty.
    if (!parser.isSet(option))
        return false;
    const QString value = parser.values(option).constLast();
    // A single dash passes: in "--quit-after -5" the value goes on to ParseSeconds, which refuses
    // it as negative.
    if (!value.startsWith(QLatin1String("--")))
        return false;
    error = "--" + option.names().constFirst().toStdString() + " is missing its value (" + what
        + "): " + value.toStdString() + " is an option";
    return true;
}

}  // namespace

ParseResult ParseStartOptions(const QStringList& arguments, StartOptions& options, std::string& error)
{
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform, -style): read ours the same way.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version("version");
    const QCommandLineOption printTiles("print-tiles");
    const QCommandLineOption screenshot("screenshot", {}, "FILE");
    const QCommandLineOption quitAfter("quit-after", {}, "S");
    const QCommandLineOption fullScreen("fullscreen");
    const QCommandLineOption hideCursor("hide-cursor");
    const QCommandLineOption gps("gps", {}, "SOURCE");
    const QCommandLineOption logDir("log-dir", {}, "DIR");
    const QCommandLineOption colours("colours", {}, "WHEN");
    parser.addOptions(
        {help, version, printTiles, screenshot, quitAfter, fullScreen, hideCursor, gps, logDir, colours});

    // parse, unlike process, neither prints nor exits, so errors and --help are left to the
    // caller.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        // Qt's own text serves the other failures, such as an option at the end of the line with
        // no value after it.
        error = unknown.isEmpty() ? parser.errorText().toStdString()
                                  : "unknown option: " + Spelled(arguments, unknown.first());
        return ParseResult::Error;
    }
    // Comes before the test for stray words: in "--gps --quit-after 1" the parser gives
    // "--quit-after" to --gps and leaves "1" over, and the message would otherwise complain of
    // "1". The chain stops at the first hit, so error keeps that message.
    if (TookAnOption(parser, gps, "a device path, gpsd or gpsd:HOST:PORT", error)
        || TookAnOption(parser, logDir, "a directory", error)
        || TookAnOption(parser, screenshot, "a file", error)
        || TookAnOption(parser, quitAfter, "a number of seconds", error)
        || TookAnOption(parser, colours, "auto, day or night", error))
        return ParseResult::Error;
    if (!parser.positionalArguments().isEmpty()) {
        error = "unexpected argument: " + parser.positionalArguments().first().toStdString();
        return ParseResult::Error;
    }
    // Switches are only recorded. --help does not cut the checks short: "--help --gps=" still ends
    // in Error.
    options.bHelp = parser.isSet(help);
    options.bVersion = parser.isSet(version);
    options.bPrintTiles = parser.isSet(printTiles);
    options.bFullScreen = parser.isSet(fullScreen);
    options.bHideCursor = parser.isSet(hideCursor);
    if (parser.isSet(screenshot)) {
        // The last one given wins.
        options.strScreenshot = parser.values(screenshot).constLast().toStdString();
        // "--screenshot=" parses with an empty value, which in StartOptions means no screenshot;
        // it is refused so that the request is not silently dropped. The empty values of --gps and
        // --log-dir are refused likewise.
        if (options.strScreenshot.empty()) {
            error = "--screenshot needs a file name";
            return ParseResult::Error;
        }
    }
    if (parser.isSet(gps)) {
        options.strGps = parser.values(gps).constLast().toStdString();
        std::string host;
        std::string port;
        if (options.strGps.empty()) {
            error = "--gps needs a device path, gpsd or gpsd:HOST:PORT";
            return ParseResult::Error;
        }
        // Only a name that NamesGpsd recognises is checked; other text is kept as a device path
        // without being opened. host and port are scratch here, as strGps keeps the address as
        // text.
        if (CGpsdLink::NamesGpsd(options.strGps) && !CGpsdLink::ParseAddress(options.strGps, &host, &port)) {
            error = "--gps " + options.strGps + ": write gpsd, or gpsd:HOST:PORT with a port from 1 to 65535";
            return ParseResult::Error;
        }
    }
    if (parser.isSet(logDir)) {
        options.strLogDir = parser.values(logDir).constLast().toStdString();
        if (options.strLogDir.empty()) {
            error = "--log-dir needs a directory";
            return ParseResult::Error;
        }
    }
    if (parser.isSet(colours)) {
        const QString word = parser.values(colours).constLast();
        options.colours = ParseLookChoice(word.toStdString());
        if (!options.colours) {
            error = "--colours needs auto, day or night, not '" + word.toStdString() + "'";
            return ParseResult::Error;
        }
    }
    // Without the option nQuitAfterMs is not touched and keeps its default of -1, never; 0 is a
    // valid time.
    if (parser.isSet(quitAfter)
        && !ParseSeconds(parser.values(quitAfter).constLast(), options.nQuitAfterMs)) {
        error = "--quit-after needs a number of seconds from 0 to 86400";
        return ParseResult::Error;
    }
    return ParseResult::Ok;
}

ParseResult ParseStartOptions(int argc, const char* const* argv, StartOptions& options, std::string& error)
{
    QStringList arguments;
    // The program's name stays in as the first word, because the parser and Spelled both skip that
    // one.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return ParseStartOptions(arguments, options, error);
}

// The limit of 86400 is written out here and in the --quit-after message, so both must change
// along with kMaxQuitAfter.
std::string StartUsage()
{
    return "Usage: verstel [options]\n"
           "Trip computer dashboard for a GPS receiver on a serial port. Run it in its working\n"
           "directory: Verstel.ini and cameras.txt are kept there; Warnung1.wav, Warnung2.wav,\n"
           "Kamera.wav, tada.wav and Image00151.png are taken from there, else from the installed\n"
           "share/verstel; port N is the link comN there when it exists, else /dev/ttyS<N-1>.\n"
           "\n"
           "  --gps SOURCE        read the receiver from SOURCE instead of port N: a device\n"
           "                      path (/dev/ttyACM0, /dev/serial/by-id/...), at the speed of\n"
           "                      the settings; gpsd (localhost:2947) or gpsd:HOST:PORT to\n"
           "                      share the receiver through gpsd\n"
           "  --log-dir DIR       record the receiver's bytes to DIR/YYYY-MM-DD_HH-MM-SS.nmea\n"
           "                      and every completed run to DIR/runs.csv (instead of LogDir\n"
           "                      in [Recorder] of Verstel.ini)\n"
           "  --colours WHEN      the screen's colours: auto (the night's from sunset to\n"
           "                      sunrise at the receiver's position), day or night; instead\n"
           "                      of Colours in [Screen] of Verstel.ini (default auto)\n"
           "  --fullscreen        fill the screen: the dashboard and its dialogs are enlarged\n"
           "                      by the largest factor that fits, the screen does not blank,\n"
           "                      and on a touch screen the mouse pointer is hidden\n"
           "  --hide-cursor       hide the mouse pointer over verstel's windows\n"
           "  --quit-after S      close the dashboard after S seconds (0 to 86400)\n"
           "  --screenshot FILE   when the dashboard closes, save a picture of it as PNG\n"
           "  --print-tiles       when the dashboard closes, print each tile's ID and text lines\n"
           "  --version           show the version\n"
           "  --help              show this help\n"
           "Options take their value as the next word or after '=' (--quit-after=20).\n"
           "Qt's own options reach Qt: -platform NAME, -display DISPLAY (X11),\n"
           "-geometry WxH+X+Y (X11), -qwindowgeometry WxH+X+Y, -style NAME, ...\n"
           "SIGTERM, SIGINT and SIGHUP close the dashboard as its close box does.\n"
           "\n"
           "Exit status: 0 the dashboard was closed, 1 the screenshot could not be written or\n"
           "there is no display, 2 usage error.\n";
}
