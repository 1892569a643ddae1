/*
 * Passes the trip computer's restores, fixes, resets and final stop to a CTripKeeper, and after
 * each but the stop sets a one-shot timer for the next write. Until Start has made the keeper, the
 * other calls do nothing.
 */
#include "dashboard/TripKeeping.h"

#include "trip/TripComputer.h"

#include <algorithm>

CTripKeeping::CTripKeeping(CTripComputer& trip)
    : m_trip(trip)
{
    m_clock.start();
    m_dueTimer.setSingleShot(true);
    m_dueTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_dueTimer, &QTimer::timeout, [this] { OnValues(); });
}

void CTripKeeping::Start(const std::string& iniPath)
{
    m_keeper.emplace(CTripStateFile::PathBeside(iniPath), CTripKeeper::StartAtZeroSetting(iniPath));
    m_keeper->Restore(m_trip, NowMs());
    Arm();
}

void CTripKeeping::OnValues()
{
    if (!m_keeper)
        return;
    m_keeper->OnValues(m_trip, NowMs());
    Arm();
}

void CTripKeeping::OnReset()
{
    if (!m_keeper)
        return;
    m_keeper->OnReset(m_trip, NowMs());
    Arm();
}

void CTripKeeping::OnStop()
{
    if (!m_keeper)
        return;
    m_dueTimer.stop();
    m_keeper->OnStop(m_trip, NowMs());
}

void CTripKeeping::Arm()
{
    const std::optional<std::int64_t> due = m_keeper->DueAt();
    if (!due) {
        m_dueTimer.stop();
        return;
    }
    // A due time already past gives 0, not a negative wait. A running timer is only brought
    // forward: with 300 ms left, a wait of 500 changes nothing, one of 100 restarts it.
    const auto wait = static_cast<int>(std::max<std::int64_t>(0, *due - NowMs()));
    // A fix at 10 Hz comes sooner most of the time; the timer is for values that wait without one.
    if (!m_dueTimer.isActive() || m_dueTimer.remainingTime() > wait)
        m_dueTimer.start(wait);
}
