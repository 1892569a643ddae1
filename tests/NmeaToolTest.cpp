// verstel-nmea as a user runs it: --help, exit codes, stdin and files, --add-cr, and the live
// port mode on a pseudo-terminal ended by SIGINT or SIGTERM.
#include "GpsTestSupport.h"

#include "Version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace gpstest;

namespace {

// This path goes unquoted into RunTool's shell command and directly to execl, which does not
// search PATH, so it has to be a path that works from any working directory.
const char* const kTool = VERSTEL_NMEA;

struct ToolRun
{
    // Stays -1 when the shell did not exit normally. No table row expects -1, so such a run fails
    // its code comparison.
    int code = -1;
    std::string out, err;
};

// A file that cannot be opened gives an empty string, just as an empty file does. Bytes are kept
// as they are, so CR and LF can be compared exactly.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the tool through the shell with stdin from input; args are trusted test strings.
ToolRun RunTool(const std::string& args, const std::string& input = "")
{
    // Declared first and so destroyed last, after the outputs have been read. The names in, out
    // and err are relative, which is why a row's args can name the input file simply as "in".
    CTempWorkDir dir;
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the shell opens it.
    std::ofstream("in", std::ios::binary) << input;
    // Stdin comes from the file even when args name another source, so a run without input meets
    // the end of file at once instead of waiting on the terminal.
    const std::string command = std::string(kTool) + " " + args + " <in >out 2>err";
    const int status = std::system(command.c_str());
    ToolRun run;
    // std::system returns a wait status, not the exit code: on Linux the tool's 2 arrives as 512,
    // and WEXITSTATUS turns it back into 2.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile("out");
    run.err = ReadFile("err");
    return run;
}

// The fields that matter below: 5545.205 is 55 degrees and 45.205 minutes, 010.0 is the speed in
// knots, 150608 is the date as day, month, year, and 56 is the XOR of the characters between $ and
// *. Changing any character there needs a new checksum.
const std::string kRmc = "$GPRMC,083559.25,A,5545.205,N,03737.100,E,010.0,045.0,150608,,,A*56";
// Derived from kRmc: 10 knots * 1.852 = 18.52 km/h, and 0.205 minutes * 60 = 12.3 seconds of
// latitude. There is no line end and no t_ms here: the log tests add "\n", and the live tests cut
// t_ms off before comparing.
const std::string kRmcJson
    = R"js({"kind":2,"status":"$GPRMC,083559.25,A,5545.205,N,03737.100,E,010.0,045.0,150608,,,A*56",)js"
      R"js("time":"2008-06-15T08:35:59.250","lat":{"deg":55,"min":45.205,"hemi":"N"},)js"
      R"js("lon":{"deg":37,"min":37.1,"hemi":"E"},"speed":18.52,"course":45,"alt":0,)js"
      R"js("lat_text":"55°45'12.3'' СШ","lon_text":"37°37'6.0'' ВД"})js";

// Code 2 stands for arguments the tool refuses, 1 for input it cannot open or read, 0 for success,
// which includes an empty log.
TEST(NmeaTool, ExitCodesAndHelp)
{
    struct Row
    {
        const char* name;
        std::string args;
        int code;
        std::string out;
        const char* err;
    };
    // Files a and b are never created, so code 2 rather than 1 shows that the arguments are
    // checked before a file is opened. A value such as -1 must be reported as a bad number, not
    // taken for an option. The /tmp rows rely on Linux letting a directory be opened and failing
    // only at the read.
    const Row rows[] = {
        {"--help", "--help", 0, "Usage: verstel-nmea", ""},
        {"-h", "-h", 0, "Usage: verstel-nmea", ""},
        {"help wins over a bad option", "--bogus --help", 0, "Usage: verstel-nmea", ""},
        {"--version", "--version", 0, std::string("verstel-nmea ") + kVerstelVersion + "\n", ""},
        {"empty stdin", "", 0, "", ""},
        {"unknown option", "--bogus", 2, "", "Usage: verstel-nmea"},
        {"two files", "a b", 2, "", "Usage: verstel-nmea"},
        {"missing file", "/nonexistent/log", 1, "", "cannot open"},
        {"port without a number", "--port", 2, "", "Usage: verstel-nmea"},
        {"port not a number", "--port x1", 2, "", "Usage: verstel-nmea"},
        {"port not a number after '='", "--port=x1", 2, "", "bad port number 'x1'"},
        {"a value for an option without one", "--add-cr=yes", 2, "", "option '--add-cr' takes no value"},
        {"trip and port together", "--trip --port 1", 2, "", "Usage: verstel-nmea"},
        {"port and a file together", "--port 1 log", 2, "", "Usage: verstel-nmea"},
        {"baud not a number", "--port 1 --baud fast", 2, "", "Usage: verstel-nmea"},
        {"baud without port", "--baud 9600", 2, "", "Usage: verstel-nmea"},
        {"gps without a source", "--gps", 2, "", "Usage: verstel-nmea"},
        {"gps with an empty source", "--gps=", 2, "", "--gps needs a device path"},
        {"gpsd without a port", "--gps gpsd:localhost", 2, "", "bad gpsd address 'gpsd:localhost'"},
        {"gpsd with port 0", "--gps gpsd:localhost:0", 2, "", "bad gpsd address"},
        {"gps and port together", "--gps /dev/ttyACM0 --port 1", 2, "", "--port or --gps, not both"},
        {"gps and trip together", "--trip --gps /dev/ttyACM0", 2, "", "--trip reads a log"},
        {"gps and a file together", "--gps /dev/ttyACM0 log", 2, "", "no FILE"},
        {"port 0", "--port 0", 2, "", "bad port number '0': ports are 1 to 999"},
        {"port -1", "--port -1", 2, "", "bad port number '-1': ports are 1 to 999"},
        {"port 1000", "--port=1000", 2, "", "bad port number '1000'"},
        {"baud 0", "--port 1 --baud 0", 2, "", "bad speed '0': speeds are 50 to 4000000 baud"},
        {"baud -5", "--port 1 --baud -5", 2, "", "bad speed '-5': speeds are 50 to 4000000 baud"},
        {"baud 0 for a device path", "--gps /dev/ttyACM0 --baud=0", 2, "", "bad speed '0'"},
        {"a directory as the log", "/tmp", 1, "", "verstel-nmea: cannot read '/tmp': Is a directory\n"},
        {"a directory as the trip's log", "--trip /tmp", 1, "",
         "verstel-nmea: cannot read '/tmp': Is a directory\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ToolRun run = RunTool(row.args);
        EXPECT_EQ(run.code, row.code);
        // Both texts are looked for as parts of the output. An empty expected text is found at
        // position 0 of any output, so it sets no condition.
        EXPECT_NE(run.out.find(row.out), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(row.err), std::string::npos) << run.err;
    }
}

TEST(NmeaTool, StdinFileAndAddCr)
{
    struct Row
    {
        const char* name;
        std::string args;
        std::string input;
        std::string out;
    };
    // A rejected line is not dropped silently: it gives a record of kind 0 with the error text and
    // start values in the other fields, and the exit code is still 0.
    const std::string error1
        = R"js({"kind":0,"status":"Ошибка чтения из порта. (1)","time":"1900-01-01T00:00:00.000",)js"
          R"js("lat":{"deg":0,"min":0,"hemi":"N"},"lon":{"deg":0,"min":0,"hemi":"E"},"speed":0,)js"
          R"js("course":0,"alt":0,"lat_text":"0°0'0.0'' СШ","lon_text":"0°0'0.0'' ВД"})js";
    // Here stdout is compared whole, so each row also proves that one input line gives exactly one
    // record.
    const Row rows[] = {
        {"stdin with CR LF", "", kRmc + "\r\n", kRmcJson + "\n"},
        {"stdin named -", "-", kRmc + "\r\n", kRmcJson + "\n"},
        {"file", "in", kRmc + "\r\n", kRmcJson + "\n"},
        {"LF only", "", kRmc + "\n", error1 + "\n"},
        {"LF only with --add-cr", "--add-cr", kRmc + "\n", kRmcJson + "\n"},
        {"--add-cr leaves CR LF alone", "--add-cr", kRmc + "\r\n", kRmcJson + "\n"},
        {"--add-cr after the file", "in --add-cr", kRmc + "\n", kRmcJson + "\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ToolRun run = RunTool(row.args, row.input);
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.out, row.out);
    }
}

// A log stored with LF line ends gives --trip and --plot-run no fix at all: stderr says how many
// lines were rejected for their line end and what reads such a log.
TEST(NmeaTool, LfOnlyLinesAreCountedForTripAndPlot)
{
    // One second after kRmc. The digits 5, 5, 9 become 6, 0, 0, which changes their XOR from 0x39
    // to 0x36; the difference 0x0F turns checksum 56 into 59.
    const std::string rmc2 = "$GPRMC,083600.25,A,5545.205,N,03737.100,E,010.0,045.0,150608,,,A*59";
    struct Row
    {
        const char* name;
        std::string args;
        std::string input;
        int code;
        std::size_t fixLines;  // lines on stdout
        const char* err;       // empty: nothing at all on stderr
    };
    const char* const two = "verstel-nmea: stdin: 2 lines ended in LF without CR and were rejected, as the "
                            "receiver's reader rejects them; --add-cr reads such logs\n";
    // With no fix left, --trip still ends with 0 and prints nothing, while --plot-run ends with 1.
    // The message names its source as stdin or as the file argument, and its wording follows the
    // count, hence the separate row for a single line.
    const Row rows[] = {
        {"trip, LF only", "--trip", kRmc + "\n" + rmc2 + "\n", 0, 0, two},
        {"trip, one of two LF only", "--trip in", kRmc + "\r\n" + rmc2 + "\n", 0, 1,
         "verstel-nmea: in: 1 line ended in LF without CR and was rejected, as the receiver's reader rejects "
         "them; --add-cr reads such logs\n"},
        {"trip, LF only with --add-cr", "--trip --add-cr", kRmc + "\n" + rmc2 + "\n", 0, 2, ""},
        {"trip, CR LF", "--trip", kRmc + "\r\n" + rmc2 + "\r\n", 0, 2, ""},
        {"plot-run, LF only", "--plot-run 1 run.png", kRmc + "\n" + rmc2 + "\n", 1, 0, two},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ToolRun run = RunTool(row.args, row.input);
        EXPECT_EQ(run.code, row.code);
        EXPECT_EQ(static_cast<std::size_t>(std::count(run.out.begin(), run.out.end(), '\n')), row.fixLines)
            << run.out;
        // Searching for an empty text would always succeed, so silence on stderr needs a
        // comparison of its own.
        if (row.err[0] == '\0')
            EXPECT_EQ(run.err, "");
        else
            EXPECT_NE(run.err.find(row.err), std::string::npos) << run.err;
    }

    // One of the shipped drives, as it was recorded.
    const ToolRun drive = RunTool(std::string("--trip '") + VERSTEL_DRIVES "/genivi-munich-gps.nmea'");
    EXPECT_EQ(drive.code, 0);
    EXPECT_EQ(drive.out, "");
    // The match starts at the file's name, so the directory of the drives does not matter. The
    // count belongs to this recording and changes with it.
    EXPECT_NE(drive.err.find("genivi-munich-gps.nmea: 11208 lines ended in LF without CR"), std::string::npos)
        << drive.err;
}

TEST(NmeaTool, JsonEscapesAndNonFiniteNumbers)
{
    const ToolRun run = RunTool("", Sentence("GP\"\\\rX,") + Sentence("GPVTG,nan,T,,M,inf"));
    ASSERT_EQ(run.code, 0);
    EXPECT_NE(run.out.find(R"js("status":"$GP\"\\\u000dX,*)js"), std::string::npos) << run.out;
    // A speed that is not a finite number is not stored; a course of nan is printed as null.
    EXPECT_NE(run.out.find(R"js("speed":0,"course":null)js"), std::string::npos) << run.out;
}

// Reads lines from fd until count lines have come or the time is up.
std::vector<std::string> ReadLines(int fd, std::size_t count, std::string& pending)
{
    // Gives fewer than count lines when the time runs out or the writer closes its end, so callers
    // check the size. Bytes read beyond the wanted lines stay in pending, which must be passed
    // again with the same fd.
    std::vector<std::string> lines;
    const auto deadline = Clock::now() + 5s;
    while (lines.size() < count && Clock::now() < deadline) {
        std::size_t nl;
        // Stored text is used up before polling, because poll knows nothing of bytes already read.
        // If one read brings three lines and count is 1, the next two calls are served from
        // pending alone.
        while ((nl = pending.find('\n')) != std::string::npos && lines.size() < count) {
            lines.push_back(pending.substr(0, nl));
            pending.erase(0, nl + 1);
        }
        if (lines.size() >= count)
            break;
        pollfd p{fd, POLLIN, 0};
        // The short wait lets the loop look at the deadline again; a plain read could block past
        // it.
        if (::poll(&p, 1, 100) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            pending.append(buffer, static_cast<std::size_t>(n));
        }
    }
    return lines;
}

// Gives -1 when the line has no t_ms, so a check for at least 0 also proves the field is there.
// The 7 is the length of the quoted key with its colon.
long long TMs(const std::string& line)
{
    const std::size_t at = line.find("\"t_ms\":");
    return at == std::string::npos ? -1 : std::atoll(line.c_str() + at + 7);
}

TEST(NmeaTool, PortModeRunsTheReaderUntilASignal)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        CTempWorkDir dir;
        CPty pty;
        dir.Link("com4", pty.SlaveName());
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must not return into the test: _exit skips the exit handlers and stream
        // buffers copied from the parent. If execl fails, 127 fails the exit code check below.
        if (child == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(kTool, kTool, "--port", "4", "--baud=9600", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent's copy of the write end is closed by now, so a child that dies early shows as
        // end of file instead of using up the full wait.
        std::string pending;
        const std::vector<std::string> first = ReadLines(out[0], 2, pending);
        ASSERT_EQ(first.size(), 2u);
        EXPECT_NE(first[0].find(R"js({"kind":0,"status":"Ошибка открытия порта.")js"), std::string::npos);
        EXPECT_NE(first[1].find(R"js({"kind":0,"status":"Ожидание сигнала GPS.")js"), std::string::npos);
        // The times are the tool's own, so delays in this process do not count. The open error
        // comes first although the link is in place, and the waiting status about half a second
        // later: stamps of 5 and 506 differ by 501 and pass.
        EXPECT_GE(TMs(first[0]), 0);
        EXPECT_LT(TMs(first[0]), 200);
        EXPECT_GE(TMs(first[1]) - TMs(first[0]), 490);
        EXPECT_LT(TMs(first[1]) - TMs(first[0]), 800);

        pty.Write(kRmc + "\r\n");
        const std::vector<std::string> next = ReadLines(out[0], 1, pending);
        ASSERT_EQ(next.size(), 1u);
        // Cuts the line at its t_ms field and closes the object again, which leaves the record as
        // the log mode prints it.
        EXPECT_EQ(next[0].substr(0, next[0].rfind(",\"t_ms\":")) + "}", kRmcJson);

        ASSERT_EQ(::kill(child, signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(out[0]);
        // A signal's default action would end the child without a normal exit and make this false,
        // so the tool has to catch the signal and finish by itself.
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// Reads lines until one holds text; every line read, that one last (none matched: it is missing).
std::vector<std::string> ReadUntil(int fd, const std::string& text, std::string& pending)
{
    std::vector<std::string> lines;
    // Each line gets its own wait of up to 5 seconds in ReadLines, and the loop ends when one
    // brings no line.
    for (std::vector<std::string> one; (one = ReadLines(fd, 1, pending)).size() == 1;) {
        lines.push_back(one[0]);
        if (one[0].find(text) != std::string::npos)
            break;
    }
    return lines;
}

// A receiver by its path (a name that stands for /dev/ttyACM0): fixes arrive; when the device
// goes and comes back under the same name, the reader recovers, and stderr says once what is
// missing.
TEST(NmeaTool, GpsByPathReadsTheDeviceAndRecoversWhenItComesBack)
{
    CTempWorkDir dir;
    const std::string path = dir.File("ttyACM0");
    // Held by pointer so that the device can be destroyed in the middle of the test.
    auto pty = std::make_unique<CPty>();
    dir.Link("ttyACM0", pty->SlaveName());
    int out[2];
    int err[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // After dup2 the child keeps only descriptors 1 and 2. A leftover write end would not harm
        // it, but a leftover in the parent would keep the final read of stderr from ever ending.
        for (const int fd : {out[0], out[1], err[0], err[1]})
            ::close(fd);
        ::execl(kTool, kTool, "--gps", path.c_str(), "--baud", "9600", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    std::string pending;
    ASSERT_FALSE(ReadUntil(out[0], "Ожидание сигнала GPS.", pending).empty());
    pty->Write(kRmc + "\r\n");
    std::vector<std::string> lines = ReadLines(out[0], 1, pending);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, lines[0].rfind(",\"t_ms\":")) + "}", kRmcJson);

    // Unplugged: the name goes first, then the device.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    pty.reset();
    lines = ReadUntil(out[0], "Ошибка открытия порта.", pending);
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(ReadLines(out[0], 2, pending).size(), 2u);  // a second and a third retry

    CPty replacement;
    dir.Link("ttyACM0", replacement.SlaveName());
    // Skips open errors that were still printed before the new link was found.
    lines = ReadUntil(out[0], "Ожидание сигнала GPS.", pending);
    ASSERT_FALSE(lines.empty());
    ASSERT_NE(lines.back().find("Ожидание сигнала GPS."), std::string::npos);
    replacement.Write(kRmc + "\r\n");
    lines = ReadLines(out[0], 1, pending);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, lines[0].rfind(",\"t_ms\":")) + "}", kRmcJson);

    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(out[0]);
    std::string errText;
    char buffer[1024];
    // The child has exited and the parent's write end is closed, so read returns 0 after the last
    // byte. Reading this late works because the expected text is far smaller than a pipe's buffer.
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;)
        errText.append(buffer, static_cast<std::size_t>(n));
    ::close(err[0]);
    // Compared whole: at least three failed attempts were seen above, yet the message may stand
    // here only once.
    EXPECT_EQ(errText,
              "GPS: " + path
                  + ": missing: no such device (plug the receiver in, or name its device with --gps)\n");
}

}  // namespace
