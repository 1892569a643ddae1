// CGpsReceiver through a real pseudo-terminal: the reader thread, the opening cycle, line
// assembly as it meets a port, and the stop protocol.
#include "GpsTestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <thread>

using namespace gpstest;

namespace {

const std::string kGga = "GPGGA,083559.25,5545.205,N,03737.100,E,1,07,1.2,1234.5,M,14.0,M,,";
constexpr int kPort = 3;

class GpsLink : public ::testing::Test
{
protected:
    void SetUp() override { m_dir.Link("com3", m_pty.SlaveName()); }
    void TearDown() override { m_rx.Stop(); }

    // Start, then wait for the port to be open and in raw mode before the "receiver" talks.
    void StartReady(IGpsNotify* notify)
    {
        m_rx.Start(kPort, 4800, notify, WM_GPSDATA);
        ASSERT_EQ(m_rec.WaitForStatus(Waiting()), 1);
    }
    void StartReady() { StartReady(&m_rec); }

    // The notifications after the two of the opening cycle, once count of them have come.
    std::vector<Note> After(std::size_t count)
    {
        EXPECT_TRUE(m_rec.WaitForCount(2 + count));
        std::vector<Note> notes = m_rec.Notes();
        notes.erase(notes.begin(), notes.begin() + 2);
        return notes;
    }

    CTempWorkDir m_dir;
    CPty m_pty;
    CGpsReceiver m_rx;
    CRecorder m_rec{m_rx};
};

double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

TEST_F(GpsLink, FirstTwoNotificationsAreOpenErrorThenWaitingAbout500msLater)
{
    m_rx.Start(kPort, 4800, &m_rec, WM_GPSDATA);
    ASSERT_TRUE(m_rec.WaitForCount(2));
    const std::vector<Note> notes = m_rec.Notes();
    EXPECT_EQ(notes[0].msg, WM_GPSDATA);
    EXPECT_EQ(notes[0].kind, GPSDATA_STATUS);
    EXPECT_EQ(notes[0].status, OpenError());
    EXPECT_EQ(notes[1].kind, GPSDATA_STATUS);
    EXPECT_EQ(notes[1].status, Waiting());
    const auto gap = notes[1].when - notes[0].when;
    EXPECT_GE(gap, 490ms);
    EXPECT_LT(gap, 800ms);
    EXPECT_TRUE(m_rx.m_hPort.IsOpen());
}

TEST_F(GpsLink, ValidGgaGivesKind1AndTheLineWithoutCrAsStatus)
{
    StartReady();
    m_pty.Write(Sentence(kGga));
    const std::vector<Note> notes = After(1);
    EXPECT_EQ(notes[0].kind, GPSDATA_GGA);
    EXPECT_EQ(notes[0].status, "$" + kGga + "*5E");
    EXPECT_EQ(notes[0].fix.nAltitude, 1234);
    EXPECT_EQ(notes[0].fix.lat.byDegrees, 55);
}

TEST_F(GpsLink, LfWithoutCrAndALoneLfGiveError1)
{
    StartReady();
    std::string noCr = Sentence(kGga);
    noCr.erase(noCr.size() - 2, 1);
    m_pty.Write(noCr + "\n");
    const std::vector<Note> notes = After(2);
    ASSERT_EQ(notes.size(), 2u);
    for (const Note& note : notes) {
        EXPECT_EQ(note.kind, GPSDATA_STATUS);
        EXPECT_EQ(note.status, ReadError(1));
        EXPECT_EQ(note.fix.nAltitude, 0) << "a bad line never changes the fix";
    }
}

TEST_F(GpsLink, BadOrMissingChecksumGivesError2AndEitherHexCasePasses)
{
    StartReady();
    const std::string vtg = "GPVTG,054.7,T,034.4,M,005.5,N,010.2,K";
    std::string wrong = Sentence(vtg);
    wrong[wrong.size() - 3] = wrong[wrong.size() - 3] == '0' ? '1' : '0';
    m_pty.Write(wrong);
    m_pty.Write("$" + vtg + "\r\n");            // no '*'
    m_pty.Write(Sentence(kGga, /*lowerHex=*/false));
    m_pty.Write(Sentence("GPGGA,1,2,S,3,E,1,,,7,M", /*lowerHex=*/true));  // checksum 3b: a letter
    const std::vector<Note> notes = After(4);
    EXPECT_EQ(notes[0].status, ReadError(2));
    EXPECT_EQ(notes[0].kind, GPSDATA_STATUS);
    EXPECT_EQ(notes[1].status, ReadError(2));
    EXPECT_EQ(notes[1].kind, GPSDATA_STATUS);
    EXPECT_EQ(notes[2].kind, GPSDATA_GGA);
    EXPECT_EQ(notes[3].kind, GPSDATA_GGA);
    EXPECT_EQ(notes[3].fix.nAltitude, 7);
}

TEST_F(GpsLink, SpaceOrControlByteGivesError3AtOnceAndClearsTheLine)
{
    StartReady();
    for (const std::string& bad : {std::string(" "), std::string("\x01"), std::string(1, '\0'), std::string("\t")}) {
        SCOPED_TRACE(static_cast<int>(bad[0]));
        const std::size_t before = m_rec.Count();
        m_pty.Write("$GPGGA,0835" + bad);  // no LF: the error must come at once
        ASSERT_TRUE(m_rec.WaitForCount(before + 1));
        EXPECT_EQ(m_rec.Notes()[before].status, ReadError(3));
        EXPECT_EQ(m_rec.Notes()[before].kind, GPSDATA_STATUS);
        // The line is empty now: a sentence without its '$' passes, as the checksum skips the
        // first character; any left-over "$GPGGA,0835" in front would make it fail.
        m_pty.Write("X" + Sentence(kGga).substr(1));
        ASSERT_TRUE(m_rec.WaitForCount(before + 2));
        EXPECT_EQ(m_rec.Notes()[before + 1].kind, GPSDATA_GGA);
        EXPECT_EQ(m_rec.Notes()[before + 1].status, "X" + kGga + "*5E");
    }
}

TEST_F(GpsLink, DollarInTheMiddleRestartsTheLineSilently)
{
    StartReady();
    m_pty.Write("$GPRMC,0835$GPGG$" + Sentence(kGga).substr(1));
    const std::vector<Note> notes = After(1);
    EXPECT_EQ(notes[0].kind, GPSDATA_GGA);
    EXPECT_EQ(notes[0].status, "$" + kGga + "*5E");
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(m_rec.Count(), 3u) << "no message for the dropped partial lines";
}

// 127 characters with CR are accepted (NMEA allows 82 with CR LF and RTK receivers send up to 91);
// the status keeps the first 79.
TEST_F(GpsLink, LineOf127CharactersIsAcceptedAnd128thCharacterGivesError3)
{
    StartReady();
    std::string body = "GPGGA,083559.25,5545.205,N,03737.100,E,1,07,1.2,1234.5,M,14.0,M,,";
    body += std::string(127 - 1 - 1 - 3 - body.size(), '7');  // $ + body + *hh + CR = 127
    const std::string line = Sentence(body);
    ASSERT_EQ(line.size(), 128u);  // 127 characters and the LF
    m_pty.Write(line);
    const std::vector<Note> first = After(1);
    EXPECT_EQ(first[0].kind, GPSDATA_GGA);
    EXPECT_EQ(first[0].status, line.substr(0, 79));

    m_pty.Write(line.substr(0, 127));  // the full line without its LF
    m_pty.Write("Z");                  // the 128th character
    const std::vector<Note> second = After(2);
    EXPECT_EQ(second[1].status, ReadError(3));
    m_pty.Write("\n");                 // the line was emptied: a lone LF
    const std::vector<Note> third = After(3);
    EXPECT_EQ(third[2].status, ReadError(1));
}

TEST_F(GpsLink, UnknownSentenceBecomesTheStatusWithKind0)
{
    StartReady();
    const std::string gsv = "GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00";
    m_pty.Write(Sentence(gsv));
    const std::vector<Note> notes = After(1);
    EXPECT_EQ(notes[0].kind, GPSDATA_STATUS);
    EXPECT_EQ(notes[0].status, Sentence(gsv).substr(0, Sentence(gsv).size() - 2));
}

TEST_F(GpsLink, WithoutATargetLinesAreStillDecodedButNothingIsPosted)
{
    m_rx.Start(kPort, 4800, nullptr, WM_GPSDATA);
    const auto status = [this] {
        std::lock_guard<std::mutex> guard(m_rx.m_lock);
        return std::string(m_rx.m_szStatus);
    };
    ASSERT_TRUE(WaitUntil([&] { return status() == Waiting(); }));
    m_pty.Write(Sentence(kGga));
    ASSERT_TRUE(WaitUntil([&] { return status() == "$" + kGga + "*5E"; }));
    std::lock_guard<std::mutex> guard(m_rx.m_lock);
    EXPECT_EQ(m_rx.m_fix.nAltitude, 1234);
    EXPECT_EQ(m_rec.Count(), 0u);
}

TEST_F(GpsLink, StopWhileWaitingForAByteReturnsWithin100ms)
{
    StartReady();
    std::this_thread::sleep_for(100ms);  // the reader is blocked in its read now
    const auto start = Clock::now();
    m_rx.Stop();
    EXPECT_LT(Clock::now() - start, 100ms);
    EXPECT_FALSE(m_rx.m_hPort.IsOpen());
    EXPECT_FALSE(m_rx.m_hThread.joinable());
    EXPECT_FALSE(m_rx.m_bRunning);
}

TEST_F(GpsLink, StopDuringTheRetryPauseReturnsWithin100ms)
{
    m_dir.Link("com3", "/nonexistent/device");
    m_rx.Start(kPort, 4800, &m_rec, WM_GPSDATA);
    ASSERT_EQ(m_rec.WaitForStatus(OpenError()), 0);
    std::this_thread::sleep_for(100ms);
    const auto start = Clock::now();
    m_rx.Stop();
    EXPECT_LT(Clock::now() - start, 100ms);
    EXPECT_EQ(m_rec.Count(), 1u);
}

TEST_F(GpsLink, NothingIsPostedAfterStopReturnsEvenWhileLinesStream)
{
    StartReady();
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        const std::string lines = Sentence(kGga) + "junk \n";
        while (writing)
            if (!m_pty.TryWrite(lines))
                std::this_thread::sleep_for(1ms);
    });
    ASSERT_TRUE(m_rec.WaitForCount(50));
    const auto start = Clock::now();
    m_rx.Stop();
    m_rec.MarkStopped();
    EXPECT_LT(Clock::now() - start, 100ms);
    std::this_thread::sleep_for(100ms);
    writing = false;
    writer.join();
    EXPECT_EQ(m_rec.LatePosts(), 0);
}

TEST_F(GpsLink, TwoHundredStartStopCyclesLeaveNoDescriptorOrThread)
{
    // One cycle first: ThreadSanitizer starts a helper thread of its own at the first thread.
    m_rx.Start(kPort, 4800, &m_rec, WM_GPSDATA);
    m_rx.Stop();
    const int fds = CountOpenFds();
    const int threads = CountThreads();
    for (int i = 0; i < 200; ++i) {
        m_rx.Start(kPort, 4800, &m_rec, WM_GPSDATA);
        if (i % 40 == 0)  // now and then with the port open and the reader in its read
            ASSERT_GE(m_rec.WaitForStatus(Waiting(), m_rec.Count()), 0);
        else if (i % 3 == 0)
            std::this_thread::yield();
        m_rx.Stop();
        ASSERT_FALSE(m_rx.m_hPort.IsOpen());
    }
    EXPECT_EQ(CountOpenFds(), fds);
    EXPECT_TRUE(WaitUntil([&] { return CountThreads() == threads; }, 1s)) << CountThreads();
}

// An unplugged adapter: the port is closed, the opening cycle reports every 500 ms without
// spinning, and reading resumes once a device is there again.
TEST_F(GpsLink, DeviceVanishesThenComesBack)
{
    StartReady();
    m_pty.Write(Sentence(kGga));
    ASSERT_TRUE(m_rec.WaitForCount(3));

    const double cpuBefore = CpuSeconds();
    // The node goes first, as udev removes /dev/ttyUSB0: a pty number freed by the close may
    // be taken at once by another test process, and com3 must not lead to its pty.
    m_dir.Link("com3", "/nonexistent/ttyUSB0");
    m_pty.Close();
    ASSERT_TRUE(m_rec.WaitForCount(6, 4s));  // three rounds of the opening cycle
    const double cpuUsed = CpuSeconds() - cpuBefore;
    const std::vector<Note> notes = m_rec.Notes();
    for (std::size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(notes[i].status, OpenError());
        EXPECT_EQ(notes[i].kind, GPSDATA_STATUS);
    }
    EXPECT_GE(notes[5].when - notes[4].when, 490ms);
    EXPECT_LT(notes[5].when - notes[4].when, 800ms);
    EXPECT_LT(cpuUsed, 0.3) << "about a second of retries must not busy-loop";

    CPty replacement;
    m_dir.Link("com3", replacement.SlaveName());
    const int ready = m_rec.WaitForStatus(Waiting(), 6);
    ASSERT_GE(ready, 6);
    replacement.Write(Sentence(kGga));
    ASSERT_TRUE(m_rec.WaitForCount(static_cast<std::size_t>(ready) + 2));
    EXPECT_EQ(m_rec.Notes()[ready + 1].kind, GPSDATA_GGA);
    m_rx.Stop();
}

} // namespace
