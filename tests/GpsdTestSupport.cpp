#include "GpsdTestSupport.h"

#include "GpsTestSupport.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace gpstest {

std::string FindGpsd()
{
    for (const char* path : {"/usr/sbin/gpsd", "/usr/bin/gpsd", "/usr/local/sbin/gpsd"})
        if (::access(path, X_OK) == 0)
            return path;
    return {};
}

int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which makes the kernel choose a free one at bind; getsockname then
    // reads it back. Closing the socket releases the number for gpsd to bind.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

bool Accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A successful probe is a real connection, which the listener sees open and close at once.
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

CGpsd::CGpsd(std::string program, int port, std::string socket, std::string device)
    : m_program(std::move(program))
    , m_port(std::to_string(port))
    , m_socket(std::move(socket))
    , m_device(std::move(device))
{}

CGpsd::~CGpsd()
{
    Stop();
}

bool CGpsd::Start()
{
    // With -N gpsd stays in the foreground, so m_pid is the daemon itself and Stop can signal and
    // reap it. If execl fails, the child leaves through _exit, without running the test program's
    // exit handlers.
    m_pid = ::fork();
    if (m_pid == 0) {
        ::execl(m_program.c_str(), m_program.c_str(), "-N", "-n", "-b", "-S", m_port.c_str(), "-F",
                m_socket.c_str(), m_device.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // A failed exec shows only as a time-out after 5 s; m_pid stays set, so Stop still reaps the
    // child.
    return m_pid > 0 && WaitUntil([this] { return Accepts(std::stoi(m_port)); }, 5s);
}

void CGpsd::Stop()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
    // Makes a second Stop, such as the destructor's, do nothing, and leaves the object ready for
    // another Start.
    m_pid = -1;
}

CSilentGpsd::CSilentGpsd()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listener, 8) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no listening socket");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] {
        std::vector<int> accepted;  // held open, never written to
        while (!m_bStop) {
            pollfd p{m_listener, POLLIN, 0};
            // The 50 ms limit lets the loop look at m_bStop again when no client comes.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                accepted.push_back(fd);
                ++m_connections;
            }
        }
        for (const int fd : accepted)
            ::close(fd);
    });
}

CSilentGpsd::~CSilentGpsd()
{
    m_bStop = true;
    // The thread polls and accepts on m_listener, so it must end before that descriptor is closed.
    m_thread.join();
    ::close(m_listener);
}

CRepeatingReceiver::CRepeatingReceiver(const CPtyLink& pty, std::string bytes,
                                       std::chrono::milliseconds period)
    : m_pty(pty)
    , m_bytes(std::move(bytes))
    , m_period(period)
{}

CRepeatingReceiver::~CRepeatingReceiver()
{
    Off();
}

void CRepeatingReceiver::On()
{
    // A second On while running returns here; assigning to a thread that is still joinable would
    // terminate the program.
    if (m_bOn.exchange(true))
        return;
    m_thread = std::thread([this] {
        while (m_bOn) {
            m_pty.TryWrite(m_bytes);
            // Kept as a bare tick count so that it fits an atomic; LastWrite rebuilds the time
            // point from it.
            m_lastWrite = Clock::now().time_since_epoch().count();
            std::this_thread::sleep_for(m_period);
        }
    });
}

void CRepeatingReceiver::Off()
{
    // The loop sees the flag only after its sleep, so Off can take about one period. joinable is
    // false if On was never called or Off already joined.
    m_bOn = false;
    if (m_thread.joinable())
        m_thread.join();
}

Clock::time_point CRepeatingReceiver::LastWrite() const
{
    return Clock::time_point(Clock::duration(m_lastWrite.load()));
}

}  // namespace gpstest
