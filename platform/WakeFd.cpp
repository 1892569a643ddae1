/*
 * Wraps a non-blocking eventfd that a wait polls as its second descriptor. Signal adds one to its
 * counter, which keeps it readable for every later wait until Clear reads the counter back to
 * zero.
 */
#include "platform/WakeFd.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

CWakeFd::CWakeFd()
    : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{}

CWakeFd::~CWakeFd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void CWakeFd::Signal()
{
    if (m_fd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_fd, &one, sizeof one);
    }
}

void CWakeFd::Clear()
{
    if (m_fd >= 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(m_fd, &count, sizeof count);
    }
}

CWakeFd::Wait CWakeFd::WaitReadable(int fd, int timeoutMs) const
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_fd, POLLIN, 0}};
    // Without an eventfd (descriptors exhausted) short waits keep Signal's callers served.
    const int nfds = m_fd >= 0 ? 2 : 1;
    // For example, -1 and 200 both become 50, while 20 stays 20.
    const int shortWait = timeoutMs >= 0 && timeoutMs < 50 ? timeoutMs : 50;
    const int r = ::poll(fds, nfds, m_fd >= 0 ? timeoutMs : shortWait);
    if (r < 0)
        return errno == EINTR ? Wait::Nothing : Wait::Error;
    // Tested before fd, so a signal wins when both are ready and a steady stream of bytes cannot
    // hold off a stop.
    if (nfds == 2 && (fds[1].revents & POLLIN))
        return Wait::Interrupted;
    if (fds[0].revents & POLLNVAL)
        return Wait::Error;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR))
        return Wait::Readable;
    return Wait::Nothing;
}
