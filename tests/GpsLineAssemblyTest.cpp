// Line assembly and the checksum test of CGpsReceiver::HandleByte, fed from memory,
// and bad input: NUL bytes, bytes above 0x7F, megabytes of random bytes.
#include "GpsTestSupport.h"

#include "gps/NmeaChecksum.h"

#include <gtest/gtest.h>

#include <random>

using namespace gpstest;

namespace {

// Feeds byte strings to a receiver and compares the notifications it posts, in order, with the
// expected kind and status text. A line ends at LF, must have CR before it and a matching
// checksum, and is dropped at once by a forbidden byte or by growing too long. The checksum
// functions are then tested alone, and a long random stream checks what must hold for any input.
// Most inputs derive from this one GGA body, whose checksum is 5E.
const std::string kGga = "GPGGA,083559.25,5545.205,N,03737.100,E,1,07,1.2,1234.5,M,14.0,M,,";

// Kind 1 is a decoded GGA. Kind 0 carries only a status: an error text, or the line itself when
// its checksum is right but its sentence is not one that gets decoded.
struct Expected
{
    int kind;
    std::string status;
};

struct Row
{
    const char* name;
    std::string bytes;
    std::vector<Expected> notes;
};

// Takes the last two characters off unchecked, so the line must end with CR LF. What remains is
// the status a good line leaves, if it is no longer than 79 characters.
std::string WithoutCrLf(const std::string& line)
{
    return line.substr(0, line.size() - 2);
}

TEST(GpsLineAssembly, Table)
{
    const std::string gga = Sentence(kGga);
    // The dollar, the star, two digits and the CR make 5 characters, so 122 of body give 127
    // before the LF. The CR counts towards the limit.
    const std::string long127 = Sentence(kGga + std::string(127 - 5 - kGga.size(), '9'));
    const std::string high = Sentence("GPTXT,\xC0\xFF\x80,\xB0");
    // Still passes the checksum, which leaves out the first character. Unlike a sentence with its
    // dollar, it does not restart the line, so any leftover in front of it would enter the sum and
    // fail it.
    const std::string withoutDollar = "X" + gga.substr(1);
    // Error 1 is an LF with no CR before it, 2 a failed checksum test, 3 a forbidden byte or one
    // character too many. Error 3 comes at that byte and the rest of the line is then judged
    // alone: after the space in "$GPGGA, 1" only "1" and the CR remain, which gives error 2. Rows
    // with a NUL pass their length, 12, as the literal would otherwise end at the NUL.
    const Row rows[] = {
        {"valid GGA", gga, {{1, WithoutCrLf(gga)}}},
        {"lower-case checksum digits", Sentence(kGga, true), {{1, WithoutCrLf(Sentence(kGga, true))}}},
        {"LF without CR", WithoutCrLf(gga) + "\n", {{0, ReadError(1)}}},
        {"lone LF", "\n", {{0, ReadError(1)}}},
        {"CR LF alone", "\r\n", {{0, ReadError(2)}}},
        {"wrong checksum", WithoutCrLf(gga).substr(0, gga.size() - 3) + "F\r\n", {{0, ReadError(2)}}},
        {"no star", "$" + kGga + "\r\n", {{0, ReadError(2)}}},
        {"star without digits", "$" + kGga + "*\r\n", {{0, ReadError(2)}}},
        {"one checksum digit", "$" + kGga + "*5\r\n", {{0, ReadError(2)}}},
        {"characters after the digits are ignored",
         WithoutCrLf(gga) + "xyz\r\n",
         {{1, WithoutCrLf(gga) + "xyz"}}},
        {"space", "$GPGGA, 1\r\n", {{0, ReadError(3)}, {0, ReadError(2)}}},
        {"NUL byte", std::string("$GPGGA,\0,1\r\n", 12), {{0, ReadError(3)}, {0, ReadError(2)}}},
        {"control bytes in a row", "\x01\x02\n", {{0, ReadError(3)}, {0, ReadError(3)}, {0, ReadError(1)}}},
        // The checksum skips the first character: a sentence without its '$' passes only if
        // the bad byte emptied the line in front of it.
        {"space empties the line at once",
         "$GPGGA,0835 " + withoutDollar,
         {{0, ReadError(3)}, {1, withoutDollar.substr(0, withoutDollar.size() - 2)}}},
        {"tab empties the line at once",
         "$GPGGA,0835\t" + withoutDollar,
         {{0, ReadError(3)}, {1, withoutDollar.substr(0, withoutDollar.size() - 2)}}},
        {"NUL empties the line at once",
         std::string("$GPGGA,0835\0", 12) + withoutDollar,
         {{0, ReadError(3)}, {1, withoutDollar.substr(0, withoutDollar.size() - 2)}}},
        {"dollar restarts silently", "$GPRMC,12$GPG$" + gga.substr(1), {{1, WithoutCrLf(gga)}}},
        {"junk before the first dollar", "garbage" + gga, {{1, WithoutCrLf(gga)}}},
        {"bytes above 0x7F are kept and checked", high, {{0, WithoutCrLf(high)}}},
        {"CR inside a line is kept", Sentence("GP\rXX,1"), {{0, WithoutCrLf(Sentence("GP\rXX,1"))}}},
        {"127 characters accepted, status cut to 79", long127, {{1, long127.substr(0, 79)}}},
        {"128th character rejected", long127.substr(0, 127) + "9\n", {{0, ReadError(3)}, {0, ReadError(1)}}},
        {"CR as the 128th character rejected",
         long127.substr(0, 127) + "\r\n",
         {{0, ReadError(3)}, {0, ReadError(1)}}},
        {"unknown sentence", Sentence("GPGSV,1,1,00"), {{0, WithoutCrLf(Sentence("GPGSV,1,1,00"))}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new receiver for each row, so that no partial line or status carries over from the row
        // before.
        CGpsReceiver rx;
        CRecorder rec(rx);
        rx.SetNotifyTarget(&rec);
        Feed(rx, row.bytes);
        const std::vector<Note> notes = rec.Notes();
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(notes.size(), row.notes.size());
        for (std::size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i].kind, row.notes[i].kind) << i;
            EXPECT_EQ(notes[i].status, row.notes[i].status) << i;
        }
        // Every row ends with its LF, which leaves the line empty.
        Feed(rx, withoutDollar);
        ASSERT_EQ(rec.Count(), notes.size() + 1);
        EXPECT_EQ(rec.Notes().back().status, "X" + kGga + "*5E") << "the line was left empty";
    }
}

TEST(GpsLineAssembly, BadLinesNeverChangeTheFix)
{
    CGpsReceiver rx;
    // The GGA fails because its sum is 5E, not 00; the RMC has neither a star nor a CR. Each would
    // set fields compared below if it were decoded.
    Feed(rx, "$" + kGga + "*00\r\n$GPRMC,083559.25,A,5545.205,N,03737.100,E,010.0,045.0,150608,,,A\n");
    const GpsFix fix = rx.Snapshot().fix;
    const GpsFix initial;
    EXPECT_EQ(fix.nAltitude, initial.nAltitude);
    EXPECT_EQ(fix.stTime, initial.stTime);
    EXPECT_EQ(fix.dSpeed, initial.dSpeed);
}

// The checksum test on a line as assembled, still ending with CR.
TEST(NmeaChecksum, MatchesTable)
{
    struct Case
    {
        const char* name;
        std::string line;
        bool ok;
    };
    // The sum covers what lies between the first character and the star: 0xC0 XOR 0xFF is 0x3F,
    // and an empty stretch gives 00. Digits may be in either case, but two must follow the star.
    const Case cases[] = {
        {"sample GGA", "$GPGGA,083559.25,5545.205,N,03737.100,E,1,07,1.2,1234.5,M,14.0,M,,*5E\r", true},
        {"lower case", "$GPGGA,083559.25,5545.205,N,03737.100,E,1,07,1.2,1234.5,M,14.0,M,,*5e\r", true},
        {"nothing to XOR", "$*00\r", true},
        {"first character is skipped whatever it is", "X*00\r", true},
        {"bytes above 0x7F take part", "$\xC0\xFF*3F\r", true},
        {"wrong", "$GPVTG,,T,,M,,N,,K,N*2D\r", false},
        {"digits of another sum", "$GPVTG,,T,,M,,N,,K,N*C2\r", false},
        {"a digit that is not hex", "$GPVTG,,T,,M,,N,,K,N*2G\r", false},
        {"one digit before the CR", "$*0\r", false},
        {"empty line", "", false},
        {"star is the first character", "*00\r", false},
        {"star at the end", "$GP*", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NmeaChecksumMatches(c.line), c.ok);
    }
}

// What a receiver sends: the checksums of the sample sentences, upper-case hex, CR LF.
TEST(NmeaChecksum, FinishSentence)
{
    EXPECT_EQ(FinishSentence("GPGGA,083559.25,5545.205,N,03737.100,E,1,07,1.2,1234.5,M,14.0,M,,"),
              "$GPGGA,083559.25,5545.205,N,03737.100,E,1,07,1.2,1234.5,M,14.0,M,,*5E\r\n");
    EXPECT_EQ(FinishSentence("GPVTG,,T,,M,,N,,K,N"), "$GPVTG,,T,,M,,N,,K,N*2C\r\n");
    EXPECT_EQ(FinishSentence(""), "$*00\r\n");
    // Takes the bare body, without dollar or star, and returns the number that FinishSentence
    // writes as two digits.
    EXPECT_EQ(NmeaChecksum("GPRMC,083559.25,A,5545.205,N,03737.100,E,010.0,045.0,150608,,,A"), 0x56);
}

// Random bytes, weighted towards the characters of NMEA so that many lines get far; a real
// sentence now and then. Nothing may crash or overflow (ASan/UBSan builds check), and every
// notification must keep the status within 79 characters.
TEST(GpsLineAssembly, MegabytesOfRandomBytes)
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(20240601);
    // Repeated characters are drawn more often: the comma has four places, while dollar, star, CR
    // and LF have two each.
    const std::string alphabet = "$$,,,,**\r\r\n\n0123456789.ABCDEFGNPRSTVWaegnrv ";
    const std::string sentences[] = {
        Sentence(kGga),
        Sentence("GPRMC,083559.25,A,5545.205,N,03737.100,E,010.0,045.0,150608,,,A"),
        Sentence("GNVTG,054.7,T,034.4,M,005.5,N,010.2,K"),
    };
    CGpsReceiver rx;
    CRecorder rec(rx);
    rx.SetNotifyTarget(&rec);
    std::size_t lfs = 0;
    std::size_t decoded = 0;
    for (int chunk = 0; chunk < 40; ++chunk) {
        std::string bytes;
        for (int i = 0; i < 100000; ++i) {
            const unsigned r = random();
            // Over 4,000,000 draws this adds about 1000 whole sentences. Each begins with a
            // dollar, which discards the partial line before it, so the junk in front cannot spoil
            // it.
            if (r % 4000 == 0)
                bytes += sentences[r % 3];
            else if (r % 3 == 0)
                bytes += static_cast<char>(r >> 8);  // any byte, NUL and 0x80-0xFF included
            else
                bytes += alphabet[(r >> 8) % alphabet.size()];
        }
        for (const char c : bytes)
            lfs += c == '\n';
        Feed(rx, bytes);
    }
    for (const Note& note : rec.Notes()) {
        ASSERT_LE(note.status.size(), 79u);
        ASSERT_TRUE(note.kind == 0 || note.kind == 1 || note.kind == 2 || note.kind == 4);
        decoded += note.kind != 0;
    }
    // An LF posts one notification whether its line is good or bad, and forbidden bytes and
    // overlong lines post more, so the count may exceed the LFs but not fall below them.
    EXPECT_GE(rec.Count(), lfs) << "one notification per LF at least";
    EXPECT_GT(decoded, 100u) << "the sentences mixed in were decoded";
}

}  // namespace
