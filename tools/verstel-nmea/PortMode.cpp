// verstel-nmea --port N | --gps SOURCE [--baud B]: the real reader thread on a port, a device
// path or gpsd; the main thread plays
// the dashboard, taking each notification off a queue and reading the receiver under its lock.
#include "FixJson.h"
#include "Modes.h"

#include "gps/GpsReceiver.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Posted
{
    int kind;
    long long tMs;
};

// The notification queue between the reader thread and the main thread.
class CNotifyQueue : public IGpsNotify
{
public:
    explicit CNotifyQueue(Clock::time_point start)
        : m_start(start)
    {}

    void PostGpsData(int kind) override
    {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start);
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_queue.push_back({kind, static_cast<long long>(ms.count())});
        }
        m_ready.notify_one();
    }

    void Quit()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_bQuit = true;
        }
        m_ready.notify_one();
    }

    // Waits for a notification; false once Quit was called and the queue is empty.
    bool Take(Posted* posted)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_queue.empty() || m_bQuit; });
        if (m_queue.empty())
            return false;
        *posted = m_queue.front();
        m_queue.pop_front();
        return true;
    }

private:
    const Clock::time_point m_start;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Posted> m_queue;
    bool m_bQuit = false;
};

}  // namespace

int RunPortMode(const NmeaOptions& options)
{
    // Blocked in every thread (the reader inherits the mask); one thread waits for them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    CGpsReceiver receiver;
    CNotifyQueue queue(Clock::now());
    std::thread signalWaiter([&signals, &queue] {
        int signal = 0;
        sigwait(&signals, &signal);
        queue.Quit();
    });
    receiver.SetSource(options.strGps);
    receiver.Start(options.nPort, options.nBaud, &queue);

    const auto printAll = [&queue, &receiver] {
        Posted posted{};
        while (queue.Take(&posted)) {
            std::printf("%s\n", ReceiverJson(receiver, posted.kind, posted.tMs).c_str());
            std::fflush(stdout);
        }
    };
    printAll();  // until a signal
    receiver.Stop();
    printAll();  // what was posted before Stop returned
    signalWaiter.join();
    return 0;
}
