/*
 * Plays WAV files through CSoundPlayer into ALSA devices that write to disk, and compares the
 * samples that come out with those that went in. The fixture's configuration copies each stream to
 * out.raw or out.fifo in front of a null device, so no sound hardware is needed. WriteWav makes a
 * sound and returns its decoded samples, PlaySound leaves the playing to the player's own thread,
 * and WaitForOutput and ExpectPlayed wait for the result and check it. An old out.raw must be gone
 * before a new case is compared, or its data would count as new.
 */
#include "platform/SoundPlayer.h"
#include "tests/TestDir.h"
#include "tests/ThreadNames.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Samples = std::vector<std::int16_t>;

namespace {
// Every playback of these tests ends long before this; it only keeps a fault from hanging CI.
constexpr auto kHangGuard = std::chrono::seconds(20);

// nFormat is a libsndfile subtype; WriteWav adds the WAV container. A frame has one sample per
// channel, so 22050 stereo frames are 44100 samples.
struct WavSpec
{
    int nRate;
    int nChannels;
    int nFormat;
    int nFrames;
};

// Writes a WAV of a ramp that differs in every channel; returns what a reader decodes from it.
Samples WriteWav(const fs::path& path, const WavSpec& format, int nSeed)
{
    SF_INFO info{};
    info.samplerate = format.nRate;
    info.channels = format.nChannels;
    info.format = SF_FORMAT_WAV | format.nFormat;
    SNDFILE* pFile = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(pFile, nullptr) << sf_strerror(nullptr);
    // An ASSERT needs a void function, so the failure is recorded above and the function is left
    // by hand.
    if (pFile == nullptr)
        return {};
    // Steps of 37 make neighbouring samples differ, so swapped channels or a lost sample show up.
    // Values stay within -30000 and 29999 and fit 16 bits; seed 1000 starts the ramp at -29000,
    // -28963.
    Samples samples(static_cast<size_t>(format.nFrames) * format.nChannels);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(((static_cast<int>(i) * 37 + nSeed) % 60000) - 30000);
    sf_writef_short(pFile, samples.data(), format.nFrames);
    sf_close(pFile);

    // The file is decoded again because 8-bit storage drops the low bits and the ramp itself would
    // not match. libsndfile wants the format zeroed before it opens a file for reading.
    SF_INFO back{};
    pFile = sf_open(path.c_str(), SFM_READ, &back);
    Samples decoded(static_cast<size_t>(back.frames) * back.channels);
    sf_readf_short(pFile, decoded.data(), back.frames);
    sf_close(pFile);
    return decoded;
}

Samples ReadRaw(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Half a sample at the end is left out: 7 bytes give 3 samples.
    Samples samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// The file plugin writes the data while the sound plays; wait for at least the expected amount.
Samples WaitForOutput(const fs::path& path, size_t nSamples)
{
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    std::error_code ec;
    while (std::chrono::steady_clock::now() < deadline) {
        if (fs::exists(path, ec) && fs::file_size(path, ec) >= nSamples * 2)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // After a timeout this returns what there is, and ExpectPlayed then fails on the length.
    return ReadRaw(path);
}

// The played samples, then nothing but the silence a device may pad the last period with.
void ExpectPlayed(const Samples& played, const Samples& expected)
{
    // An ASSERT leaves only this helper, not the calling test. This one also keeps played[i] below
    // within the vector.
    ASSERT_GE(played.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(played[i], expected[i]) << "sample " << i;
    for (size_t i = expected.size(); i < played.size(); ++i)
        ASSERT_EQ(played[i], 0) << "padding sample " << i;
}
}  // namespace

class SoundPlayerTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_testDir = std::make_unique<CTestDir>();
        s_dir = s_testDir->Path();
        std::ofstream conf(s_dir / "asound.conf");
        conf << "pcm.verstel_file {\n  type file\n  slave.pcm { type null }\n  file \""
             << (s_dir / "out.raw").string() << "\"\n  format raw\n}\n"
             << "pcm.verstel_fifo {\n  type file\n  slave.pcm { type null }\n  file \""
             << (s_dir / "out.fifo").string() << "\"\n  format raw\n}\n";
        // The text must be on disk before ALSA reads the file by its path.
        conf.close();
        // Only our configuration: the players here see the two devices above and no other.
        setenv("ALSA_CONFIG_PATH", (s_dir / "asound.conf").c_str(), 1);
    }

    static void TearDownTestSuite() { s_testDir.reset(); }

    void SetUp() override
    {
        std::error_code ec;
        // With an error code a missing file doesn't throw. GoogleTest calls SetUp once per test,
        // so the table tests that compare output call it again for each case.
        fs::remove(Output(), ec);
    }

    static fs::path Output() { return s_dir / "out.raw"; }

    static std::unique_ptr<CTestDir> s_testDir;  // one for the suite: the ALSA configuration lives there
    static fs::path s_dir;
};

std::unique_ptr<CTestDir> SoundPlayerTest::s_testDir;
fs::path SoundPlayerTest::s_dir;

TEST_F(SoundPlayerTest, PlaysTheSamplesOfTheWav)
{
    // Samples must arrive with the file's channels and rate, without resampling, and 8 or 24 bits
    // must become 16. The 3001 frames show that a partly filled last chunk isn't lost.
    const struct
    {
        const char* szName;
        WavSpec format;
    } cases[] = {
        {"mono 8 kHz 16-bit", {8000, 1, SF_FORMAT_PCM_16, 4000}},
        {"stereo 44.1 kHz 16-bit", {44100, 2, SF_FORMAT_PCM_16, 22050}},
        {"mono 22.05 kHz unsigned 8-bit", {22050, 1, SF_FORMAT_PCM_U8, 5000}},
        {"stereo 48 kHz 24-bit", {48000, 2, SF_FORMAT_PCM_24, 9600}},
        {"odd length, not a whole chunk", {11025, 1, SF_FORMAT_PCM_16, 3001}},
    };
    int nSeed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        SetUp();
        const fs::path wav = s_dir / "sound.wav";
        // Each case gets its own seed, so samples left from the case before can't pass for its
        // own.
        const Samples expected = WriteWav(wav, c.format, nSeed += 1000);
        ASSERT_EQ(expected.size(), static_cast<size_t>(c.format.nFrames) * c.format.nChannels);
        {
            // The player is destroyed at the end of this block, before the next case deletes
            // out.raw.
            CSoundPlayer player("verstel_file");
            player.PlaySound(wav.string());
            // Its own thread, told from the others by its name.
            EXPECT_EQ(CountThreadsNamed("verstel-sound"), 1);
            ExpectPlayed(WaitForOutput(Output(), expected.size()), expected);
        }
    }
}

TEST_F(SoundPlayerTest, UnplayableFilePlaysTheBuiltInTone)
{
    const CSoundPlayer::Clip tone = CSoundPlayer::DefaultTone();
    // With an empty tone ExpectPlayed would be content with no output at all.
    ASSERT_FALSE(tone.samples.empty());
    const struct
    {
        const char* szName;
        const char* szContent;  // nullptr: no file at all
    } cases[] = {
        {"missing file", nullptr},
        {"empty file", ""},
        {"text named .wav", "not a sound at all\n"},
        {"RIFF header cut short", "RIFF\x24\x08\x00\x00WAVEfmt "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        SetUp();
        const fs::path wav = s_dir / "broken.wav";
        std::error_code ec;
        fs::remove(wav, ec);
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the player opens it.
        if (c.szContent != nullptr)
            std::ofstream(wav, std::ios::binary) << c.szContent;
        {
            CSoundPlayer player("verstel_file");
            player.PlaySound(wav.string());
            ExpectPlayed(WaitForOutput(Output(), tone.samples.size()), tone.samples);
        }
    }
}

TEST_F(SoundPlayerTest, WithoutADeviceNothingPlaysAndNothingIsPrinted)
{
    const fs::path wav = s_dir / "quiet.wav";
    WriteWav(wav, {8000, 1, SF_FORMAT_PCM_16, 800}, 7);
    for (const char* szDevice : {"verstel_no_such_device", "default"}) {
        SCOPED_TRACE(szDevice);
        // ALSA prints its errors to stderr unless told otherwise. The capture redirects the
        // descriptor of the process, so output from the player's thread is caught as well.
        testing::internal::CaptureStderr();
        {
            CSoundPlayer player(szDevice);
            player.PlaySound(wav.string());
            // Leaves the thread time to try the device, so the next call meets a player that has
            // already failed once.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            player.PlaySound((s_dir / "missing.wav").string());
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(fs::exists(Output()));
    }
}

TEST_F(SoundPlayerTest, DestroyedWithoutAnySoundStartsNoThread)
{
    testing::internal::CaptureStderr();
    {
        CSoundPlayer player("verstel_file");
        // The thread is started by the first PlaySound, not by the constructor.
        EXPECT_EQ(CountThreadsNamed("verstel-sound"), 0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(fs::exists(Output()));
}

// The output is a FIFO read by the test, so the first sound is still playing when the second comes.
TEST_F(SoundPlayerTest, ANewSoundCutsTheOnePlaying)
{
    const fs::path fifo = s_dir / "out.fifo";
    std::error_code ec;
    fs::remove(fifo, ec);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opened without blocking, the reading end succeeds before there is a writer, and a writer can
    // then open its end without waiting.
    const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);

    // Five seconds are 441000 bytes, more than the 65536 a FIFO holds by default on Linux, so the
    // writer must wait for the reads below.
    const Samples first = WriteWav(s_dir / "long.wav", {44100, 1, SF_FORMAT_PCM_16, 44100 * 5}, 1);
    const Samples second = WriteWav(s_dir / "short.wav", {44100, 1, SF_FORMAT_PCM_16, 4410}, 30001);
    Samples played;
    const auto readUntil = [&](auto done) {
        const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
        std::vector<char> bytes;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            pollfd pfd{fd, POLLIN, 0};
            poll(&pfd, 1, 50);
            char buffer[4096];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            // 0 means no writer has the FIFO open and -1 that no data is there yet. Both are
            // normal, and the sleep keeps the loop from spinning.
            if (n <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            bytes.insert(bytes.end(), buffer, buffer + n);
            // A read may end in mid-sample: 4095 bytes give 2047 samples, and the odd byte waits
            // for the next read.
            const size_t nWhole = bytes.size() / 2 * 2;
            const size_t nOld = played.size();
            played.resize(nOld + nWhole / 2);
            std::memcpy(played.data() + nOld, bytes.data(), nWhole);
            bytes.erase(bytes.begin(), bytes.begin() + static_cast<long>(nWhole));
        }
    };
    const auto endsWithSecond = [&] {
        return played.size() >= second.size()
            && std::equal(second.begin(), second.end(), played.end() - static_cast<long>(second.size()));
    };
    {
        CSoundPlayer player("verstel_fifo");
        player.PlaySound((s_dir / "long.wav").string());
        readUntil([&] { return played.size() >= 8192; });
        ASSERT_GE(played.size(), 8192u);
        player.PlaySound((s_dir / "short.wav").string());
        readUntil(endsWithSecond);
    }
    // The reading end outlives the player, since a write to a FIFO without a reader raises
    // SIGPIPE.
    close(fd);

    ASSERT_TRUE(endsWithSecond());
    // What precedes the second sound must be a beginning of the first, shorter than the whole and
    // with nothing put in between.
    const size_t nFirst = played.size() - second.size();
    EXPECT_LT(nFirst, first.size());
    EXPECT_TRUE(std::equal(played.begin(), played.begin() + static_cast<long>(nFirst), first.begin()));
}
