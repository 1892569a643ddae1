/*
 * Plays a serial GPS receiver with a pseudo-terminal. Create opens the pair, sets it raw and links
 * the slave's name as comN; Write then sends bytes through the master. The destructor undoes only
 * what Create achieved.
 */
#include "tools/verstel-shots/ShotPty.h"

#include <cerrno>
#include <cstring>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

CShotPty::~CShotPty()
{
    if (!m_link.empty())
        unlink(m_link.c_str());
    if (m_master >= 0)
        close(m_master);
}

bool CShotPty::Create(const std::string& dir, int port, std::string& error)
{
    int slave = -1;
    char name[256] = {};
    if (openpty(&m_master, &slave, name, nullptr, nullptr) != 0) {
        error = std::string("cannot make a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    // Raw, so that the sentences reach the reader exactly as written.
    termios tio{};
    if (tcgetattr(slave, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
    }
    // Only the slave's name is needed from here on: the reader opens it through the link.
    close(slave);
    m_link = dir + "/com" + std::to_string(port);
    if (symlink(name, m_link.c_str()) != 0) {
        error = "cannot link " + m_link + ": " + std::strerror(errno);
        // With the name cleared, the destructor does not unlink a file that was already there and
        // made symlink fail.
        m_link.clear();
        return false;
    }
    return true;
}

bool CShotPty::Write(std::string_view bytes) const
{
    while (!bytes.empty()) {
        const ssize_t n = write(m_master, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}
