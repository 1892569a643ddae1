#include "app/StopSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[CStopSignals::kSignalCount] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's writing end for the handler; a handler may not reach anything but a plain value.
std::atomic<int> g_stopWriteFd{-1};

void OnStopSignal(int)
{
    const int saved = errno;
    const int fd = g_stopWriteFd.load();
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

CStopSignals::CStopSignals(std::function<void()> onStop)
    : m_onStop(std::move(onStop))
{
    if (::pipe2(m_fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_fds[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, &CStopSignals::OnReadable);
    g_stopWriteFd.store(m_fds[1]);
    struct sigaction action
    {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted calls go on; a second signal of the kind finds the default action back.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    m_bActive = true;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (::sigaction(kSignals[i], nullptr, &m_previous[i]) != 0) {
            m_bActive = false;
            continue;
        }
        // A signal the caller ignores (nohup's SIGHUP) stays ignored.
        if (m_previous[i].sa_handler != SIG_IGN)
            m_bActive = ::sigaction(kSignals[i], &action, nullptr) == 0 && m_bActive;
    }
}

CStopSignals::~CStopSignals()
{
    if (m_fds[0] >= 0) {
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    g_stopWriteFd.store(-1);
    m_notifier.reset();
    for (int& fd : m_fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void CStopSignals::OnReadable()
{
    char bytes[16];
    while (::read(m_fds[0], bytes, sizeof bytes) > 0) {
    }
    if (m_onStop)
        m_onStop();
}
