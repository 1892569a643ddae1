/*
 * Paces output against two deadlines: when a fix is due, counted from construction, and when the
 * line is free of the bytes already sent. Both waits go through SleepUntil, which gives up once
 * the stop flag is raised.
 */
#include "Pacer.h"

#include <algorithm>
#include <thread>

namespace {
constexpr auto kMaxSleep = std::chrono::milliseconds(20);
}

// At 4800 baud a slice is 4 bytes, 8.3 ms of line time. The minimum of 1 keeps Send advancing
// below 1000 baud, where the division gives 0.
CPacer::CPacer(int nBaud, double dSpeedUp, bool bFast, const volatile std::sig_atomic_t& bStop)
    : m_dSecondsPerByte(10.0 / nBaud)
    , m_nSlice(std::max<size_t>(1, static_cast<size_t>(nBaud) / 1000))
    , m_dSpeedUp(dSpeedUp)
    , m_bFast(bFast)
    , m_bStop(bStop)
    , m_start(Clock::now())
    , m_lineFree(m_start)
{}

bool CPacer::SleepUntil(Clock::time_point when)
{
    // Short naps, so that a signal ends the program promptly.
    for (auto now = Clock::now(); now < when && !m_bStop; now = Clock::now())
        std::this_thread::sleep_for(std::min<Clock::duration>(when - now, kMaxSleep));
    return !m_bStop;
}

bool CPacer::WaitForFix(double dGpsSeconds)
{
    if (m_bFast)
        return !m_bStop;
    // Measured from m_start rather than from the last fix, so late wake-ups do not add up.
    const auto offset = std::chrono::duration<double>(dGpsSeconds / m_dSpeedUp);
    return SleepUntil(m_start + std::chrono::duration_cast<Clock::duration>(offset));
}

bool CPacer::Send(CPtyLink& link, std::string_view bytes)
{
    while (!bytes.empty()) {
        if (!SleepUntil(m_lineFree))
            return false;
        const std::string_view slice = bytes.substr(0, m_nSlice);
        link.Write(slice);
        bytes.remove_prefix(slice.size());
        const auto wire
            = std::chrono::duration<double>(m_dSecondsPerByte * static_cast<double>(slice.size()));
        // An idle line saves up no credit: after a pause the count starts from now, so later bytes
        // cannot go out in a burst.
        m_lineFree = std::max(m_lineFree, Clock::now()) + std::chrono::duration_cast<Clock::duration>(wire);
    }
    return !m_bStop;
}
