#pragma once
#include "tools/common/PtyLink.h"

#include <chrono>
#include <csignal>
#include <string_view>

// Times the output like a receiver: fixes by the GPS clock, bytes by the line speed.
class CPacer
{
public:
    // dSpeedUp > 1 runs the GPS clock faster; bFast does not wait for it at all. The line
    // speed is always kept: 10 bits per byte on the wire.
    CPacer(int nBaud, double dSpeedUp, bool bFast, const volatile std::sig_atomic_t& bStop);

    // Waits until the fix dGpsSeconds after the first one is due; false once stopped.
    bool WaitForFix(double dGpsSeconds);
    // Sends in slices of about 10 ms of line time; false once stopped.
    bool Send(CPtyLink& link, std::string_view bytes);

private:
    using Clock = std::chrono::steady_clock;
    bool SleepUntil(Clock::time_point when);

    double m_dSecondsPerByte;
    size_t m_nSlice;
    double m_dSpeedUp;
    bool m_bFast;
    const volatile std::sig_atomic_t& m_bStop;
    Clock::time_point m_start;
    Clock::time_point m_lineFree;
};
