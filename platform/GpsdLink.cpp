/*
 * Connects to gpsd over TCP, asks for NMEA and hands out the received bytes with the JSON lines
 * filtered out. Open parses the address, connects and sends the request; Read then waits on the
 * socket and the wake descriptor together, receives a chunk and filters it in place. The filter's
 * line state lasts from one Read to the next, because a line may be split between chunks, and Open
 * resets it. Failed openings go through Fail, which keeps the reason for Failure and closes the
 * socket.
 */
#include "platform/GpsdLink.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A gpsd that accepts but does not answer is as good as missing; Stop still cuts this short.
constexpr int kConnectTimeoutMs = 3000;

// Sentences exactly as the receiver sent them; gpsd still answers in JSON, which Read drops.
constexpr char kWatch[] = "?WATCH={\"enable\":true,\"nmea\":true};\n";

void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The digit and length tests come first so that std::stoi can neither throw nor overflow: it sees
// 99999 at most.
bool IsPort(const std::string& text)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int n = std::stoi(text);
    return n >= 1 && n <= 65535;
}

}  // namespace

CGpsdLink::CGpsdLink() = default;

CGpsdLink::~CGpsdLink()
{
    Close();
}

bool CGpsdLink::NamesGpsd(const std::string& source)
{
    return source == "gpsd" || source.rfind("gpsd:", 0) == 0;
}

// The last colon splits off the port, so a v6 host may hold colons itself: "gpsd:[::1]:2947" gives
// "::1" and "2947". The outputs are written only on success.
bool CGpsdLink::ParseAddress(const std::string& source, std::string* host, std::string* port)
{
    if (source == "gpsd") {
        *host = kDefaultHost;
        *port = kDefaultPort;
        return true;
    }
    if (!NamesGpsd(source))
        return false;
    const std::string address = source.substr(5);
    const std::size_t colon = address.rfind(':');
    if (colon == std::string::npos || !IsPort(address.substr(colon + 1)))
        return false;
    std::string name = address.substr(0, colon);
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    if (name.empty())
        return false;
    *host = name;
    *port = address.substr(colon + 1);
    return true;
}

int CGpsdLink::Open(const std::string& source)
{
    Close();
    std::string host;
    std::string port;
    if (!ParseAddress(source, &host, &port)) {
        m_strAddress = source;
        return Fail("not an address: write gpsd, or gpsd:HOST:PORT");
    }
    // ParseAddress took the brackets off a v6 host; they go back on for the messages.
    m_strAddress = (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + port;
    m_bLineStart = true;
    m_bInJson = false;
    if (!Connect(host, port))
        return -1;
    // The size less one leaves out the closing NUL. MSG_NOSIGNAL turns a connection closed by the
    // other end into an error here instead of a SIGPIPE, and a short send counts as refused.
    if (::send(m_fd, kWatch, sizeof kWatch - 1, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof kWatch - 1))
        return Fail(std::string("the request for NMEA was refused (") + std::strerror(errno) + ")");
    m_strReason.clear();
    return 0;
}

// Connects without blocking longer than kConnectTimeoutMs or past an Interrupt.
bool CGpsdLink::Connect(const std::string& host, const std::string& port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
        Fail(std::string("unknown host (") + ::gai_strerror(rc) + ")");
        return false;
    }
    int error = ECONNREFUSED;
    // Tries the addresses in turn until one leaves m_fd open. When none does, the error of the
    // last one tried is reported.
    for (addrinfo* a = found; a != nullptr && m_fd < 0; a = a->ai_next) {
        m_fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (m_fd < 0) {
            error = errno;
            continue;
        }
        // On a non-blocking socket EINPROGRESS means the connection is still being made. The poll
        // below waits for its end, and SO_ERROR then tells how it ended.
        if (::connect(m_fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
            error = errno;
            CloseFd(m_fd);
            continue;
        }
        pollfd fds[2] = {{m_fd, POLLOUT, 0}, {m_wake.Fd(), POLLIN, 0}};
        // Without a wake descriptor only the socket is polled, and fds[1].revents keeps its
        // initial 0 for the test below.
        const int r = ::poll(fds, m_wake.Fd() >= 0 ? 2 : 1, kConnectTimeoutMs);
        socklen_t length = sizeof error;
        if (r <= 0 || (fds[1].revents & POLLIN))
            error = r == 0 ? ETIMEDOUT : EINTR;
        else if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            error = errno;
        // After a successful connection SO_ERROR has set error to 0, which overwrites the error of
        // an earlier address.
        if (error != 0)
            CloseFd(m_fd);
    }
    ::freeaddrinfo(found);
    if (m_fd >= 0)
        return true;
    if (error == ECONNREFUSED)
        Fail("not reachable: connection refused (is gpsd running? start it, or check the address)");
    else
        Fail(std::string("not reachable (") + std::strerror(error) + ")");
    return false;
}

// Close leaves m_strReason alone, so Failure can still tell the reason afterwards. The -1 lets
// Open return the call directly.
int CGpsdLink::Fail(const std::string& reason)
{
    m_strReason = reason;
    Close();
    return -1;
}

void CGpsdLink::Close()
{
    CloseFd(m_fd);
}

void CGpsdLink::CloseSilent(std::chrono::seconds silence)
{
    Fail("no sentence for " + std::to_string(silence.count())
         + " s (the receiver is unplugged or off, or gpsd does not answer): reconnecting");
}

std::string CGpsdLink::Failure() const
{
    return m_strReason.empty() ? std::string() : "gpsd " + m_strAddress + ": " + m_strReason;
}

CGpsdLink::ReadResult CGpsdLink::Read(std::uint8_t* buffer, std::size_t size, std::size_t* count,
                                      int timeoutMs)
{
    *count = 0;
    if (m_fd < 0)
        return ReadResult::DeviceError;
    if (size == 0)
        return ReadResult::NoByte;
    switch (m_wake.WaitReadable(m_fd, timeoutMs)) {
    case CWakeFd::Wait::Readable: break;
    case CWakeFd::Wait::Interrupted: return ReadResult::Interrupted;
    case CWakeFd::Wait::Nothing: return ReadResult::NoByte;
    case CWakeFd::Wait::Error: return ReadResult::DeviceError;
    }
    const ssize_t n = ::recv(m_fd, buffer, size, 0);
    if (n == 0)
        return ReadResult::DeviceError;  // gpsd closed the connection
    // The socket is non-blocking, so a wake-up with nothing to receive gives EAGAIN: that means
    // try again, not a lost connection.
    if (n < 0)
        return errno == EAGAIN || errno == EINTR ? ReadResult::NoByte : ReadResult::DeviceError;
    *count = DropJson(buffer, static_cast<std::size_t>(n));
    // A chunk of nothing but JSON leaves no bytes and must not be reported as Byte.
    return *count > 0 ? ReadResult::Byte : ReadResult::NoByte;
}

// gpsd's replies are lines starting with '{': they would reach line assembly as bad lines, so
// they go, LF included. Everything else stays as it came, in place.
std::size_t CGpsdLink::DropJson(std::uint8_t* buffer, std::size_t count)
{
    // kept never runs ahead of i, so writing into the same buffer overwrites only bytes already
    // looked at. From "{a}", LF, "$G" it keeps the two bytes "$G".
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = buffer[i];
        if (m_bLineStart && byte == '{')
            m_bInJson = true;
        m_bLineStart = byte == '\n';
        // The flag is cleared only after the LF has been passed over, which is how the LF goes
        // with its JSON line.
        if (!m_bInJson)
            buffer[kept++] = byte;
        else if (byte == '\n')
            m_bInJson = false;
    }
    return kept;
}

// Uses only m_wake and leaves m_fd and the line state to the reading thread.
void CGpsdLink::Interrupt()
{
    m_wake.Signal();
}

void CGpsdLink::ClearInterrupt()
{
    m_wake.Clear();
}
