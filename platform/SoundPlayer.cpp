/*
 * Plays sound files through ALSA on one background thread and falls back to a generated tone.
 * PlaySound leaves the newest path under the mutex and raises m_bCut; PlaybackLoop takes that path
 * and plays it with the mutex released. The writing and draining loops poll m_bCut, so a newer
 * request or the destructor ends the current sound early. A device is opened for one sound and
 * closed after it.
 */
#include "platform/SoundPlayer.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pthread.h>
// alsa/error.h declares snd_lib_error_set_local outside its C linkage block.
extern "C" {
#include <alsa/asoundlib.h>
}
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <utility>

namespace {
constexpr unsigned kLatencyUs = 100000;
// The unit of reading and writing: at 44100 Hz, 1024 frames last about 23 ms.
constexpr long kChunkFrames = 1024;
// Upper limit of one wait for the device, after which the loops look at m_bCut again.
constexpr int kWaitMs = 50;
// A device that takes no data for this long is treated as gone.
constexpr auto kStallLimit = std::chrono::seconds(2);
constexpr unsigned kMaxChannels = 32;
constexpr unsigned kMaxRate = 768000;

// ALSA prints configuration and device errors to stderr by default; a missing device is normal here.
void SilentAlsaError(const char*, int, const char*, int, const char*, va_list)
{}

bool Playable(const SF_INFO& info)
{
    // The lower bound on channels comes first, so the cast to unsigned never sees a negative
    // number.
    return info.channels >= 1 && static_cast<unsigned>(info.channels) <= kMaxChannels && info.samplerate >= 1
        && static_cast<unsigned>(info.samplerate) <= kMaxRate;
}
}  // namespace

CSoundPlayer::CSoundPlayer(std::string strDevice)
    : m_strDevice(std::move(strDevice))
{}

CSoundPlayer::~CSoundPlayer()
{
    {
        std::lock_guard lock(m_mutex);
        // Both flags are set under the mutex, so the loop cannot miss them between testing its
        // condition and going to sleep. The mutex must be free again before join, because the loop
        // needs it to return.
        m_bQuit = true;
        m_bCut = true;
    }
    m_cvWork.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void CSoundPlayer::PlaySound(const std::string& path)
{
    {
        std::lock_guard lock(m_mutex);
        // There is one slot, not a queue: a path that has not been taken yet is replaced, and just
        // the newest one plays.
        m_strPending = path;
        m_bPending = true;
        m_bCut = true;
        if (!m_thread.joinable()) {
            m_thread = std::thread(&CSoundPlayer::PlaybackLoop, this);
            // Linux limits a thread name to 15 characters; this one has 13.
            pthread_setname_np(m_thread.native_handle(), "verstel-sound");
        }
    }
    m_cvWork.notify_one();
}

CSoundPlayer::Clip CSoundPlayer::DefaultTone()
{
    // A 0.3 s chime: 880 Hz with its octave, decaying, with a short fade-in against clicks.
    Clip clip;
    clip.nRate = 44100;
    clip.nChannels = 1;
    // 44100 * 3 / 10 = 13230 frames.
    const int nFrames = static_cast<int>(clip.nRate * 3 / 10);
    clip.samples.resize(nFrames);
    for (int i = 0; i < nFrames; ++i) {
        const double t = static_cast<double>(i) / clip.nRate;
        const double dFadeIn = std::min(1.0, t / 0.005);
        // The fade-in lasts 5 ms, about 220 samples; by 0.3 s the decay is down to exp(-3.6),
        // about 3 %.
        const double dEnvelope = dFadeIn * std::exp(-t * 12.0);
        const double dWave = 0.8 * std::sin(2 * std::numbers::pi * 880 * t)
            + 0.2 * std::sin(2 * std::numbers::pi * 1760 * t);
        // The wave weights add up to 1, so samples stay within 16000, about half of the 16-bit
        // range.
        clip.samples[i] = static_cast<std::int16_t>(std::lround(dWave * dEnvelope * 16000));
    }
    return clip;
}

void CSoundPlayer::PlaybackLoop()
{
    snd_lib_error_set_local(&SilentAlsaError);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_cvWork.wait(lock, [this] { return m_bQuit || m_bPending; });
        if (m_bQuit)
            return;
        const std::string path = std::exchange(m_strPending, {});
        m_bPending = false;
        // Cleared under the same lock that takes the path: a later PlaySound raises it again and
        // cuts this sound, and a quit seen above has already returned.
        m_bCut = false;
        lock.unlock();
        PlayFile(path);
        lock.lock();
    }
}

void CSoundPlayer::PlayFile(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* pFile = sf_open(path.c_str(), SFM_READ, &info);
    if (pFile == nullptr || !Playable(info)) {
        if (pFile != nullptr)
            sf_close(pFile);
        PlayClip(DefaultTone());
        return;
    }
    const unsigned nChannels = static_cast<unsigned>(info.channels);
    // Without a device the file is skipped in silence; the tone replaces unreadable files, not
    // missing devices.
    snd_pcm_t* pcm = OpenDevice(static_cast<unsigned>(info.samplerate), nChannels);
    if (pcm != nullptr) {
        std::vector<std::int16_t> buffer(kChunkFrames * nChannels);
        bool bOk = true;
        while (bOk && !m_bCut) {
            const sf_count_t nRead = sf_readf_short(pFile, buffer.data(), kChunkFrames);
            if (nRead <= 0)
                break;
            bOk = WriteFrames(pcm, buffer.data(), static_cast<long>(nRead), nChannels);
        }
        if (bOk)
            Drain(pcm);
        snd_pcm_close(pcm);
    }
    sf_close(pFile);
}

void CSoundPlayer::PlayClip(const Clip& clip)
{
    snd_pcm_t* pcm = OpenDevice(clip.nRate, clip.nChannels);
    if (pcm == nullptr)
        return;
    const long nFrames = static_cast<long>(clip.samples.size() / clip.nChannels);
    bool bOk = true;
    for (long nDone = 0; bOk && nDone < nFrames && !m_bCut; nDone += kChunkFrames) {
        // The last chunk is shorter: 13230 frames make 12 chunks of 1024 and one of 942.
        const long nCount = std::min(kChunkFrames, nFrames - nDone);
        bOk = WriteFrames(pcm, clip.samples.data() + nDone * clip.nChannels, nCount, clip.nChannels);
    }
    if (bOk)
        Drain(pcm);
    snd_pcm_close(pcm);
}

snd_pcm_t* CSoundPlayer::OpenDevice(unsigned nRate, unsigned nChannels)
{
    snd_pcm_t* pcm = nullptr;
    // Non-blocking, so that a busy or stalled device can never hold the playback thread.
    if (snd_pcm_open(&pcm, m_strDevice.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return nullptr;
    // The 1 lets ALSA resample when the hardware lacks the file's rate.
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, nChannels, nRate, 1,
                           kLatencyUs)
        < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return pcm;
}

bool CSoundPlayer::WriteFrames(snd_pcm_t* pcm, const std::int16_t* pData, long nFrames, unsigned nChannels)
{
    auto lastProgress = std::chrono::steady_clock::now();
    while (nFrames > 0) {
        if (m_bCut)
            return false;
        const snd_pcm_sframes_t n = snd_pcm_writei(pcm, pData, static_cast<snd_pcm_uframes_t>(nFrames));
        if (n > 0) {
            // ALSA may take fewer frames than offered. The pointer moves by samples, the count by
            // frames: 600 stereo frames advance it by 1200.
            pData += n * nChannels;
            nFrames -= n;
            lastProgress = std::chrono::steady_clock::now();
            continue;
        }
        // The device buffer is full; the stall limit counts from the last accepted frames.
        if (n == -EAGAIN || n == 0) {
            if (std::chrono::steady_clock::now() - lastProgress > kStallLimit)
                return false;
            snd_pcm_wait(pcm, kWaitMs);
            continue;
        }
        // An underrun is recovered; anything else means the device is gone.
        if (snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0)
            return false;
    }
    return true;
}

void CSoundPlayer::Drain(snd_pcm_t* pcm)
{
    // On a non-blocking handle -EAGAIN means frames are still playing, so their end is polled for
    // below. Any other result leaves nothing to wait for.
    if (snd_pcm_drain(pcm) != -EAGAIN)
        return;
    const auto deadline = std::chrono::steady_clock::now() + kStallLimit;
    while (snd_pcm_state(pcm) == SND_PCM_STATE_DRAINING && !m_bCut
           && std::chrono::steady_clock::now() < deadline)
        snd_pcm_wait(pcm, kWaitMs);
}
