#pragma once
#include "app/TripKeeper.h"

#include <QElapsedTimer>
#include <QTimer>

#include <optional>
#include <string>

class CTripComputer;

// The dashboard's side of keeping the trip values across restarts: a CTripKeeper on the
// state file beside the settings file, the monotonic clock it reads, and a timer for the
// values that wait for their write while no fix comes.
class CTripKeeping
{
public:
    explicit CTripKeeping(CTripComputer& trip);

    // When the window opens: the kept values onto the tiles (or zeros with StartAtZero=1).
    void Start(const std::string& iniPath);
    // After a fix is shown: written when due.
    void OnValues();
    // After a tap reset a value, or new run targets reset a best time: written at once.
    void OnReset();
    // A clean stop, once the GPS link is stopped: written when anything differs.
    void OnStop();

private:
    // The timer set for the keeper's due time, or stopped when nothing waits.
    void Arm();
    std::int64_t NowMs() const { return m_clock.elapsed(); }

    CTripComputer& m_trip;
    std::optional<CTripKeeper> m_keeper;
    QElapsedTimer m_clock;
    QTimer m_dueTimer;
};
