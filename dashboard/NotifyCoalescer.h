#pragma once
#include "dashboard/CoalescerHost.h"

#include <array>
#include <atomic>
#include <cstddef>

// Turns the reader's GPS notifications into as few wake-ups and paints of the UI thread as
// show every fix:
//  - a notification of a kind that still waits in the queue is not posted again: its handler
//    reads the receiver's latest values anyway, and a flood cannot pile up events;
//  - an RMC paints the tiles that changed at once (its speed and trip values are what the
//    driver watches); the status and position that other sentences change wait for the next
//    RMC's paint, or kDeferredPaintMs when no RMC comes: at 10 Hz one paint a fix;
//  - for kHoldMs after an RMC, GGA and VTG are held instead of posted. The next RMC hands
//    them over just before it is handled (its own handling shows the same status and position
//    they would); the end of the hold hands them over when no RMC comes.
// PostFromReader runs on the reader thread, everything else on the UI thread.
class CNotifyCoalescer
{
public:
    // The longest a changed status or position waits for the next RMC's paint: a tenth of a
    // second, the interval of a 10 Hz receiver.
    static constexpr int kDeferredPaintMs = 100;
    // The hold after an RMC: longer than the interval of a 10 Hz receiver with some jitter, so
    // that at 10 Hz the hold ends with the next RMC, not with the timer.
    static constexpr int kHoldMs = 150;

    explicit CNotifyCoalescer(ICoalescerHost& host);

    // Reader thread: a line or status change of this kind (GPSDATA_*) was stored.
    void PostFromReader(int kind);
    // A notification reached the UI thread: posted by the reader, or handed over after being
    // held (bHeld; bCoveredByRmc as HandOverHeld gave it).
    void Handle(int kind, bool bHeld, bool bCoveredByRmc);
    // The paint timer ended.
    void OnTimer();
    // A notification is being handled: a tile that changes now waits for PaintChangedTiles.
    bool Handling() const { return m_bHandling; }

private:
    static constexpr std::size_t kSlots = 5;
    // The flag of m_bPending and m_bHeld that a notification of this kind uses.
    static std::size_t Slot(int kind);
    // Hands over the held notifications whose kind is not also waiting in the queue.
    void HandOverHeld(bool bBeforeRmc);
    void Paint();

    ICoalescerHost& m_host;
    // Per kind (0 status and unknown kinds, 1 GGA, 2 RMC, 4 VTG): a notification is posted and
    // not yet handled. Set by the reader thread, cleared by the UI thread.
    std::array<std::atomic<bool>, kSlots> m_bPending{};
    // GGA and VTG arrive while m_bHoldArmed: held for the UI thread. Both are set on one thread
    // and read on the other.
    std::atomic<bool> m_bHoldArmed{false};
    std::array<std::atomic<bool>, kSlots> m_bHeld{};
    bool m_bHandling = false;
    bool m_bTimerRunning = false;
};
