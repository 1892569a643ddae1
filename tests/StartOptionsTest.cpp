// verstel's command line: what each option sets and which input is refused.
#include "program/StartOptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Stands in for the shell in the tests below. The arguments come by value, so putting the program
// name in front, as argv[0], leaves the caller's row as it was; the count is taken after that, so
// {"--gps", "gpsd"} is passed with a count of 3. Unlike main's argv, the array has no null pointer
// after the last argument: the count alone marks its end.
ParseResult Parse(std::vector<const char*> args, StartOptions& options, std::string& error)
{
    args.insert(args.begin(), "verstel");
    return ParseStartOptions(static_cast<int>(args.size()), args.data(), options, error);
}

// Each row states all five fields, not just the one its option sets, so an option that also
// changes one of the others fails here.
TEST(StartOptionsTest, AcceptedOptions)
{
    struct Row
    {
        const char* name;
        std::vector<const char*> args;
        bool help;
        bool version;
        const char* screenshot;
        // -1 when the option is not given, which keeps it apart from 0, a given time of zero
        // seconds.
        int quitAfterMs;
        bool printTiles;
    };
    // Seconds on the command line become whole milliseconds: 2.5 gives 2500 and 0.25 gives 250.
    // The longest time, 86400 s, gives 86400000, which still fits a 32-bit int. For
    // --screenshot=a=b.png only the first '=' parts the option from its value; the second belongs
    // to the file name.
    const Row rows[] = {
        {"none: the driver's run", {}, false, false, "", -1, false},
        {"help", {"--help"}, true, false, "", -1, false},
        {"short help", {"-h"}, true, false, "", -1, false},
        {"version", {"--version"}, false, true, "", -1, false},
        {"screenshot and quit",
         {"--screenshot", "a.png", "--quit-after", "20"},
         false,
         false,
         "a.png",
         20000,
         false},
        {"values after '='", {"--screenshot=a.png", "--quit-after=2.5"}, false, false, "a.png", 2500, false},
        {"a file name with '='", {"--screenshot=a=b.png"}, false, false, "a=b.png", -1, false},
        {"fractional seconds", {"--quit-after", "0.25"}, false, false, "", 250, false},
        {"zero seconds", {"--quit-after", "0"}, false, false, "", 0, false},
        {"a day at most", {"--quit-after", "86400"}, false, false, "", 86400000, false},
        {"print tiles", {"--print-tiles"}, false, false, "", -1, true},
        {"last screenshot wins",
         {"--screenshot", "a.png", "--screenshot", "b.png"},
         false,
         false,
         "b.png",
         -1,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // New for each row, so that a row without an option sees the default and not what the row
        // before it set.
        StartOptions options;
        std::string error;
        // A refused row ends the whole test here, as its fields would mean nothing; the parser's
        // message is printed with the failure.
        ASSERT_EQ(Parse(row.args, options, error), ParseResult::Ok) << error;
        EXPECT_EQ(options.bHelp, row.help);
        EXPECT_EQ(options.bVersion, row.version);
        EXPECT_EQ(options.strScreenshot, row.screenshot);
        EXPECT_EQ(options.nQuitAfterMs, row.quitAfterMs);
        EXPECT_EQ(options.bPrintTiles, row.printTiles);
    }
}

TEST(StartOptionsTest, RefusedInput)
{
    struct Row
    {
        const char* name;
        std::vector<const char*> args;
        // A part of the error message, not all of it: the option at fault, the word given or the
        // limit broken, so the rest of the wording can change freely.
        const char* mentions;
    };
    // 86401 is one second past the longest time accepted above. NaN has a row of its own because
    // it compares false with both ends of a range, so a check for "below 0 or above 86400" would
    // let it through. Port 65536 looks for 65535, which the word given does not contain: the
    // message has to state the limit itself. In the rows with a next option, that option must not
    // be taken as the value, or --screenshot --print-tiles would name a file.
    const Row rows[] = {
        {"unknown option", {"--full-screen"}, "--full-screen"},
        {"unknown single-dash word", {"-platform", "offscreen"}, "-platform"},
        {"stray argument", {"com1"}, "com1"},
        {"screenshot without a file", {"--screenshot"}, "--screenshot"},
        {"screenshot with an empty name", {"--screenshot", ""}, "--screenshot"},
        {"quit-after without a value", {"--quit-after"}, "--quit-after"},
        {"quit-after not a number", {"--quit-after", "soon"}, "--quit-after"},
        {"quit-after with a unit", {"--quit-after", "20s"}, "--quit-after"},
        {"quit-after negative", {"--quit-after", "-1"}, "--quit-after"},
        {"quit-after beyond a day", {"--quit-after", "86401"}, "--quit-after"},
        {"quit-after not finite", {"--quit-after", "inf"}, "--quit-after"},
        {"quit-after NaN", {"--quit-after", "nan"}, "--quit-after"},
        {"quit-after empty after '='", {"--quit-after="}, "--quit-after"},
        {"screenshot empty after '='", {"--screenshot="}, "--screenshot"},
        {"gps without a source", {"--gps"}, "--gps"},
        {"gps with an empty source", {"--gps="}, "--gps"},
        {"gpsd without a port", {"--gps", "gpsd:localhost"}, "gpsd:HOST:PORT"},
        {"gpsd with port 0", {"--gps", "gpsd:localhost:0"}, "gpsd:localhost:0"},
        {"gpsd with a port beyond 65535", {"--gps", "gpsd:localhost:65536"}, "65535"},
        {"gpsd without a host", {"--gps", "gpsd::2947"}, "gpsd::2947"},
        {"gps followed by the next option",
         {"--gps", "--quit-after", "1"},
         "--gps is missing its value (a device path, gpsd or gpsd:HOST:PORT): --quit-after is an option"},
        {"log-dir followed by the next option",
         {"--log-dir", "--fullscreen"},
         "--log-dir is missing its value (a directory): --fullscreen is an option"},
        {"screenshot followed by the next option",
         {"--screenshot", "--print-tiles"},
         "--print-tiles is an option"},
        {"quit-after followed by the next option",
         {"--quit-after", "--gps", "gpsd"},
         "--quit-after is missing"},
        {"colours without a value", {"--colours"}, "--colours"},
        {"colours of another word", {"--colours", "dark"}, "auto, day or night, not 'dark'"},
        {"colours empty after '='", {"--colours="}, "--colours"},
        {"colours followed by the next option",
         {"--colours", "--fullscreen"},
         "--colours is missing its value"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartOptions options;
        std::string error;
        EXPECT_EQ(Parse(row.args, options, error), ParseResult::Error);
        // An empty message fails too, as no row looks for an empty text.
        EXPECT_NE(error.find(row.mentions), std::string::npos) << error;
    }
}

TEST(StartOptionsTest, FullScreenAndHiddenCursorAreSeparateChoices)
{
    struct Row
    {
        const char* name;
        std::vector<const char*> args;
        bool fullScreen;
        bool hideCursor;
    };
    // -fullscreen is taken with one dash, though single-dash words are not accepted in general:
    // -platform is refused above.
    const Row rows[] = {
        {"neither", {}, false, false},
        {"full screen alone", {"--fullscreen"}, true, false},
        {"hidden cursor alone", {"--hide-cursor"}, false, true},
        {"both, with Qt's spelling of a word option", {"-fullscreen", "--hide-cursor"}, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartOptions options;
        std::string error;
        ASSERT_EQ(Parse(row.args, options, error), ParseResult::Ok) << error;
        EXPECT_EQ(options.bFullScreen, row.fullScreen);
        EXPECT_EQ(options.bHideCursor, row.hideCursor);
    }
}

TEST(StartOptionsTest, GpsSourceIsKeptAsGiven)
{
    struct Row
    {
        const char* name;
        std::vector<const char*> args;
        // The text exactly as given, not split into host and port. Empty means that --gps was
        // absent; an empty source on the command line is an error, so the two cannot be confused.
        const char* source;
    };
    // The device paths need not exist on the machine that runs the test. In gpsd:[::1]:2947 the
    // brackets hold the address's own colons, so the port is what follows the last colon.
    const Row rows[] = {
        {"none: the port number of the settings", {}, ""},
        {"a device path", {"--gps", "/dev/ttyACM0"}, "/dev/ttyACM0"},
        {"a stable name after '='",
         {"--gps=/dev/serial/by-id/usb-u-blox_GNSS-if00"},
         "/dev/serial/by-id/usb-u-blox_GNSS-if00"},
        {"gpsd on this machine", {"--gps", "gpsd"}, "gpsd"},
        {"gpsd elsewhere", {"--gps", "gpsd:192.168.1.5:2947"}, "gpsd:192.168.1.5:2947"},
        {"gpsd on an IPv6 address", {"--gps", "gpsd:[::1]:2947"}, "gpsd:[::1]:2947"},
        {"the last one wins", {"--gps", "/dev/ttyUSB0", "--gps", "gpsd"}, "gpsd"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartOptions options;
        std::string error;
        ASSERT_EQ(Parse(row.args, options, error), ParseResult::Ok) << error;
        EXPECT_EQ(options.strGps, row.source);
    }
}

TEST(StartOptionsTest, ColoursAreKeptAsChosen)
{
    struct Row
    {
        const char* name;
        std::vector<const char*> args;
        // No value means that the option was not given, which differs from Auto, a choice made on
        // the command line.
        std::optional<LookChoice> colours;
    };
    // The word is matched whatever its case: NIGHT chooses the same as night.
    const Row rows[] = {
        {"none: the settings file's", {}, std::nullopt},
        {"auto", {"--colours", "auto"}, LookChoice::Auto},
        {"day after '='", {"--colours=day"}, LookChoice::Day},
        {"night in capitals", {"--colours", "NIGHT"}, LookChoice::Night},
        {"the last one given", {"--colours", "night", "--colours", "day"}, LookChoice::Day},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartOptions options;
        std::string error;
        ASSERT_EQ(Parse(row.args, options, error), ParseResult::Ok) << error;
        EXPECT_EQ(options.colours, row.colours);
    }
}

TEST(StartOptionsTest, UsageNamesEveryOption)
{
    const std::string usage = StartUsage();
    // Listed by hand, apart from the parser, so a new option is checked only once its name is
    // added here. -platform has to be in the usage text although ParseStartOptions itself refuses
    // it.
    for (const char* option : {"--quit-after", "--screenshot", "--print-tiles", "--fullscreen",
                               "--hide-cursor", "--gps", "--colours", "--version", "--help", "-platform"}) {
        SCOPED_TRACE(option);
        // Finds the name anywhere in the text, also inside a longer word.
        EXPECT_NE(usage.find(option), std::string::npos);
    }
}

}  // namespace
