#include "dashboard/NotifyCoalescer.h"

#include "gps/GpsFix.h"

CNotifyCoalescer::CNotifyCoalescer(ICoalescerHost& host)
    : m_host(host)
{}

std::size_t CNotifyCoalescer::Slot(int kind)
{
    // Unknown kinds are handled like a status notification and share its flag.
    return kind == GPSDATA_GGA || kind == GPSDATA_RMC || kind == GPSDATA_VTG ? static_cast<std::size_t>(kind)
                                                                             : GPSDATA_STATUS;
}

void CNotifyCoalescer::PostFromReader(int kind)
{
    const std::size_t slot = Slot(kind);
    if ((kind == GPSDATA_GGA || kind == GPSDATA_VTG) && m_bHoldArmed.load()) {
        m_bHeld[slot].store(true);
        // Still holding after the mark: the UI thread takes it when the hold ends. Otherwise
        // the hold ended meanwhile and the notification is posted (handled once more at most).
        if (m_bHoldArmed.load())
            return;
    }
    if (!m_bPending[slot].exchange(true))
        m_host.PostNotification(kind);
}

void CNotifyCoalescer::Handle(int kind, bool bHeld, bool bCoveredByRmc)
{
    // The sentences held since the last RMC come before this one.
    if (kind == GPSDATA_RMC)
        HandOverHeld(true);
    // Cleared before the values are read: whatever the reader stores from now on posts anew.
    if (!bHeld)
        m_bPending[Slot(kind)].store(false);
    if (bCoveredByRmc)
        return;
    // A nested notification (handled while the results dialog is open) restores the flag.
    const bool outer = m_bHandling;
    m_bHandling = true;
    const bool changed = m_host.ShowNotification(kind);
    m_bHandling = outer;
    if (kind == GPSDATA_RMC) {
        Paint();
        m_bHoldArmed.store(true);
        m_host.StartPaintTimer(kHoldMs);
        m_bTimerRunning = true;
    } else if (changed && !m_bTimerRunning) {
        m_host.StartPaintTimer(kDeferredPaintMs);
        m_bTimerRunning = true;
    }
}

void CNotifyCoalescer::OnTimer()
{
    // Ended before the held sentences are taken: one that comes from now on is posted.
    m_bHoldArmed.store(false);
    HandOverHeld(false);
    Paint();
}

void CNotifyCoalescer::HandOverHeld(bool bBeforeRmc)
{
    for (int kind : {GPSDATA_GGA, GPSDATA_VTG}) {
        const std::size_t slot = Slot(kind);
        // A kind that also waits in the queue is handled there, once.
        if (m_bHeld[slot].exchange(false) && !m_bPending[slot].load())
            m_host.HandOverHeld(kind, bBeforeRmc);
    }
}

void CNotifyCoalescer::Paint()
{
    m_host.StopPaintTimer();
    m_bTimerRunning = false;
    m_host.PaintChangedTiles();
}
