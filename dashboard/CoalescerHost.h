#pragma once

// What CNotifyCoalescer asks of the window it coalesces GPS notifications for.
class ICoalescerHost
{
public:
    // Reader thread: queue a notification of this kind for the UI thread, which hands it to
    // CNotifyCoalescer::Handle.
    virtual void PostNotification(int kind) = 0;
    // UI thread: hand a held notification to CNotifyCoalescer::Handle now, before returning.
    // bCoveredByRmc: an RMC's handling follows at once.
    virtual void HandOverHeld(int kind, bool bCoveredByRmc) = 0;
    // UI thread: show the receiver's latest values for a notification of this kind. True when
    // tiles changed and wait for PaintChangedTiles.
    virtual bool ShowNotification(int kind) = 0;
    // UI thread: paint the tiles that changed, at once and in one flush.
    virtual void PaintChangedTiles() = 0;
    // UI thread: (re)start the one paint timer, whose end calls CNotifyCoalescer::OnTimer; and
    // stop it.
    virtual void StartPaintTimer(int ms) = 0;
    virtual void StopPaintTimer() = 0;

protected:
    ~ICoalescerHost() = default;
};
