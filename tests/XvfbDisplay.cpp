/*
 * Starts a private X server for as long as the object lives and learns its display name from a
 * pipe. The constructor either ends with m_name set and a child in m_pid, or leaves a reason in
 * m_error and no child behind. The destructor acts on m_pid alone.
 */
#include "XvfbDisplay.h"

#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Milliseconds allowed for each byte of the reply, since every poll starts the wait afresh.
constexpr int kStartMs = 10000;

}  // namespace

XvfbDisplay::XvfbDisplay(const QString& screen)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_error = QStringLiteral("Xvfb is not installed (Debian package xvfb)");
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        m_error = QStringLiteral("no pipe for Xvfb");
        return;
    }
    // Xvfb writes the display number it took to -displayfd once it accepts clients.
    const std::string program = xvfb.toStdString();
    // The child inherits the pipe's write end under the same number, as pipe() sets no
    // close-on-exec flag.
    const std::string fd = std::to_string(fds[1]);
    const std::string size = screen.toStdString();
    const char* argv[] = {program.c_str(), "-displayfd", fd.c_str(), "-screen",  "0",
                          size.c_str(),    "-nolisten",  "tcp",      "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Nothing of the test's own output is inherited: a server left behind by a test that died
    // must not hold ctest's pipe open (ctest waits for its end of file).
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned
        = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this copy stayed open, a server that died early would give no end of file, and the
    // read loop would sit out its time-out.
    close(fds[1]);
    if (spawned != 0) {
        m_pid = -1;
        close(fds[0]);
        m_error = QStringLiteral("Xvfb could not be started");
        return;
    }
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char ch = 0;
    // A reply of "97" and a newline leaves "97" here, which becomes ":97" below.
    while (poll(&wait, 1, kStartMs) == 1 && read(fds[0], &ch, 1) == 1 && ch != '\n')
        number += ch;
    close(fds[0]);
    if (number.empty()) {
        m_error = QStringLiteral("Xvfb did not start");
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        return;
    }
    m_name = QStringLiteral(":") + QString::fromStdString(number);
}

XvfbDisplay::~XvfbDisplay()
{
    // kill() with -1 would signal every process the user may signal, and with 0 the test's own
    // group.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}
