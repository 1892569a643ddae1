#pragma once
#include "platform/ISoundPlayer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _snd_pcm snd_pcm_t;

// Plays WAV files through ALSA on its own playback thread, started by the first PlaySound.
// Without a usable sound device nothing plays and nothing is reported.
class CSoundPlayer final : public ISoundPlayer
{
public:
    // Interleaved signed 16-bit samples with their format.
    struct Clip
    {
        unsigned nRate = 0;
        unsigned nChannels = 0;
        std::vector<std::int16_t> samples;
    };

    explicit CSoundPlayer(std::string strDevice = "default");
    ~CSoundPlayer();
    CSoundPlayer(const CSoundPlayer&) = delete;
    CSoundPlayer& operator=(const CSoundPlayer&) = delete;

    void PlaySound(const std::string& path) override;

    // The short tone played in place of a missing or unreadable file.
    static Clip DefaultTone();

private:
    void PlaybackLoop();
    void PlayFile(const std::string& path);
    void PlayClip(const Clip& clip);
    snd_pcm_t* OpenDevice(unsigned nRate, unsigned nChannels);
    bool WriteFrames(snd_pcm_t* pcm, const std::int16_t* pData, long nFrames, unsigned nChannels);
    void Drain(snd_pcm_t* pcm);

    std::string m_strDevice;
    std::mutex m_mutex;
    std::condition_variable m_cvWork;
    std::string m_strPending;
    bool m_bPending = false;
    bool m_bQuit = false;
    // Set when the sound being played is to stop: a newer one waits, or the player closes.
    std::atomic<bool> m_bCut{false};
    std::thread m_thread;
};
