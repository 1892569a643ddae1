#include "tools/common/PtyLink.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr auto kPollPeriod = std::chrono::milliseconds(20);
constexpr int kRoomWaitMs = 1000;

std::string ReadLink(const std::string& path)
{
    char sz[4096];
    const ssize_t n = readlink(path.c_str(), sz, sizeof sz - 1);
    return n < 0 ? std::string() : std::string(sz, static_cast<size_t>(n));
}

void MakeRaw(const std::string& strSlave)
{
    const int fd = open(strSlave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    termios tio{};
    if (tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
    }
    close(fd);
}
}  // namespace

CPtyLink::CPtyLink(Line line)
{
    m_fdMaster = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char szSlave[256];
    if (m_fdMaster < 0 || grantpt(m_fdMaster) != 0 || unlockpt(m_fdMaster) != 0
        || ptsname_r(m_fdMaster, szSlave, sizeof szSlave) != 0) {
        m_strError = std::string("cannot make a pseudo-terminal: ") + std::strerror(errno);
        Close();
        return;
    }
    m_strSlave = szSlave;
    if (line == Line::Raw)
        MakeRaw(m_strSlave);
}

CPtyLink::~CPtyLink()
{
    // Only our own link: someone may have replaced it meanwhile.
    if (!m_strLink.empty() && ReadLink(m_strLink) == m_strSlave)
        unlink(m_strLink.c_str());
    Close();
}

bool CPtyLink::LinkAs(const std::string& strDir, int nPort)
{
    const std::string strLink = strDir + "/com" + std::to_string(nPort);
    struct stat st = {};
    if (lstat(strLink.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        m_strError = strLink + " exists and is not a symbolic link";
        return false;
    }
    // Made aside and renamed over the old link, which replaces it in one step.
    const std::string strNew = strLink + ".new";
    unlink(strNew.c_str());
    if (symlink(m_strSlave.c_str(), strNew.c_str()) != 0 || rename(strNew.c_str(), strLink.c_str()) != 0) {
        m_strError = "cannot link " + strLink + ": " + std::strerror(errno);
        unlink(strNew.c_str());
        return false;
    }
    m_strLink = strLink;
    return true;
}

bool CPtyLink::ReaderConnected() const
{
    // The master reports a hang-up while no one has the slave open.
    pollfd pfd{m_fdMaster, POLLOUT, 0};
    return m_fdMaster >= 0 && poll(&pfd, 1, 0) >= 0 && (pfd.revents & POLLHUP) == 0;
}

bool CPtyLink::WaitForReader(const std::function<bool()>& stopped) const
{
    while (!stopped()) {
        if (ReaderConnected())
            return true;
        std::this_thread::sleep_for(kPollPeriod);
    }
    return false;
}

bool CPtyLink::Write(std::string_view bytes) const
{
    if (!ReaderConnected()) {
        // Again on every write: bytes still on their way when the reader left arrive late.
        DropUnread();
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t n = write(m_fdMaster, bytes.data(), bytes.size());
        if (n > 0)
            bytes.remove_prefix(static_cast<size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && errno == EAGAIN && WaitForRoom())
            continue;
        else
            return false;  // the reader has stalled or is gone (EIO): the rest is lost, as on a real line
    }
    return true;
}

bool CPtyLink::TryWrite(std::string_view bytes) const
{
    return m_fdMaster >= 0 && write(m_fdMaster, bytes.data(), bytes.size()) > 0;
}

bool CPtyLink::WaitForRoom() const
{
    // A reader that is busy for a moment gets everything; one that stalls loses bytes.
    pollfd pfd{m_fdMaster, POLLOUT, 0};
    return poll(&pfd, 1, kRoomWaitMs) > 0 && (pfd.revents & POLLOUT) != 0 && (pfd.revents & POLLHUP) == 0;
}

void CPtyLink::DropUnread() const
{
    if (m_fdMaster < 0)
        return;
    // The slave keeps what a reader left unread even after it closed; only the slave side can
    // discard that, so that the next reader starts with fresh sentences.
    tcflush(m_fdMaster, TCOFLUSH);
    const int fd = open(m_strSlave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        tcflush(fd, TCIFLUSH);
        close(fd);
    }
}

void CPtyLink::LetReaderFinish(const std::function<bool()>& stopped) const
{
    if (!ReaderConnected())
        return;
    // Closing the master hangs the slave up and discards what the reader has not read yet.
    const int fd = open(m_strSlave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Held exclusively by the reader: the queue cannot be watched, so give it a moment.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::this_thread::sleep_for(kPollPeriod);
    while (!stopped() && std::chrono::steady_clock::now() < deadline) {
        int nQueued = 0;
        if (ioctl(fd, FIONREAD, &nQueued) != 0 || nQueued == 0)
            break;
        std::this_thread::sleep_for(kPollPeriod);
    }
    close(fd);
}

void CPtyLink::Close()
{
    if (m_fdMaster >= 0)
        close(m_fdMaster);
    m_fdMaster = -1;
}
