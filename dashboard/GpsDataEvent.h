#pragma once
#include <QEvent>

// The notification the reader thread posts to the dashboard: one per completed line or
// status change, with the sentence kind (GPSDATA_*).
class CGpsDataEvent : public QEvent
{
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 100);

    // A notification the dashboard held back instead of posting (see CNotifyCoalescer) is
    // handed over by the UI thread itself: bHeld. bCoveredByRmc: handed over right before an
    // RMC, whose own handling shows everything this one would (the latest position and status).
    explicit CGpsDataEvent(int kind, bool bHeld = false, bool bCoveredByRmc = false)
        : QEvent(kType)
        , m_nKind(kind)
        , m_bHeld(bHeld)
        , m_bCoveredByRmc(bCoveredByRmc)
    {}

    int Kind() const { return m_nKind; }
    bool Held() const { return m_bHeld; }
    bool CoveredByRmc() const { return m_bCoveredByRmc; }

private:
    int m_nKind;
    bool m_bHeld;
    bool m_bCoveredByRmc;
};
