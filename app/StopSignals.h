#pragma once
#include <QObject>

#include <csignal>

#include <functional>
#include <memory>

class QSocketNotifier;

// SIGTERM (systemd, kill), SIGINT (Ctrl+C) and SIGHUP (a closed terminal) become a call of
// onStop on the UI thread, from its event loop: the program then ends the way closing its
// window ends it, with every file closed as it should be. The handler only writes a byte into
// a pipe that a QSocketNotifier watches, so no other thread is needed and nothing unsafe runs
// in it. A second signal of the same kind ends the program at once, as it would without us.
// A signal the program was started to ignore (nohup's SIGHUP) stays ignored. One instance at a
// time; the signals take their earlier handling back when it goes.
class CStopSignals : public QObject
{
public:
    static constexpr int kSignalCount = 3;  // SIGTERM, SIGINT, SIGHUP

    explicit CStopSignals(std::function<void()> onStop);
    ~CStopSignals() override;
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

    // False when the pipe or a handler could not be set up (the signals then end the program
    // as they would without this object).
    bool IsActive() const { return m_bActive; }

private:
    void OnReadable();

    std::function<void()> m_onStop;
    int m_fds[2] = {-1, -1};
    struct sigaction m_previous[kSignalCount] = {};
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_bActive = false;
};
