#include "platform/SerialPort.h"

// termios2 (any baud rate through BOTHER) lives in the kernel headers, which clash with
// glibc's <termios.h>: this file uses only the kernel's.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Raw 8N1 at any speed. Hardware flow control (CRTSCTS) is left as the driver reported it;
// software flow control is off, as it would eat the bytes 0x11 and 0x13.
void MakeRaw(termios2& t, int baud)
{
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= CS8 | CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = static_cast<speed_t>(baud);
    t.c_ospeed = static_cast<speed_t>(baud);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
}

}  // namespace

CSerialPort::CSerialPort() = default;

CSerialPort::~CSerialPort()
{
    Close();
}

bool CSerialPort::DeviceName(int port, std::string* name)
{
    if (port >= 1000 || port < -99)
        return false;
    const std::string local = "com" + std::to_string(port);
    struct stat st;
    if (::lstat(local.c_str(), &st) == 0)
        *name = local;
    else
        *name = "/dev/ttyS" + std::to_string(static_cast<long>(port) - 1);
    return true;
}

int CSerialPort::Open(int port, int baud)
{
    std::string name;
    if (!DeviceName(port, &name)) {
        Close();
        m_strPath = "port " + std::to_string(port);
        m_nBaud = baud;
        errno = ENODEV;
        return Fail(-1);
    }
    return Open(name, baud);
}

int CSerialPort::Open(const std::string& path, int baud)
{
    Close();
    m_strPath = path;
    m_nBaud = baud;
    // Non-blocking so that Read can wait in poll() together with the wake-up event.
    m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return Fail(-1);
    // EBUSY here: another program took the device exclusively first.
    if (::ioctl(m_fd, TIOCEXCL) != 0 && errno != ENOTTY)
        return Fail(-1);
    termios2 t{};
    if (::ioctl(m_fd, TCGETS2, &t) != 0)
        return Fail(-2);
    MakeRaw(t, baud);
    if (baud <= 0) {
        errno = EINVAL;
        return Fail(-3);
    }
    if (::ioctl(m_fd, TCSETS2, &t) != 0)
        return Fail(-3);
    // What came in before these settings was taken at another speed or in a terminal's line
    // mode (a pty keeps it, CR turned into LF): start empty, as a serial port freshly opened
    // does, so that everything read from here on arrived under the settings above.
    ::ioctl(m_fd, TCFLSH, TCIFLUSH);
    m_nResult = 0;
    m_nErrno = 0;
    return 0;
}

// Keeps errno and the result for Failure, closes the port, returns the result.
int CSerialPort::Fail(int result)
{
    m_nErrno = errno;
    m_nResult = result;
    Close();
    return result;
}

std::string CSerialPort::Failure() const
{
    if (m_nResult == 0)
        return {};
    const std::string reason = std::strerror(m_nErrno);
    if (m_nResult == -2)
        return m_strPath + ": not a serial port, its settings cannot be read (" + reason + ")";
    if (m_nResult == -3)
        return m_strPath + ": the speed of " + std::to_string(m_nBaud) + " baud cannot be set (" + reason
            + "): choose another in the GPS settings";
    switch (m_nErrno) {
    case ENOENT:
        return m_strPath + ": missing: no such device (plug the receiver in, or name its device with --gps)";
    case EACCES:
    case EPERM:
        return m_strPath
            + ": permission denied: add the user to the dialout group (sudo adduser $USER dialout), then log "
              "in "
              "again";
    case EBUSY:
        return m_strPath + ": busy: another program, such as gpsd, holds it: use --gps gpsd to share it";
    case ENODEV:
    case ENXIO: return m_strPath + ": missing: no device behind this name (unplugged?)";
    default: return m_strPath + ": cannot be opened (" + reason + ")";
    }
}

void CSerialPort::Close()
{
    CloseFd(m_fd);
}

CSerialPort::ReadResult CSerialPort::ReadOnce(std::uint8_t* buffer, std::size_t size, std::size_t* count)
{
    const ssize_t n = ::read(m_fd, buffer, size);
    if (n > 0) {
        *count = static_cast<std::size_t>(n);
        return ReadResult::Byte;
    }
    if (n == 0)
        return ReadResult::DeviceError;  // a tty reads 0 bytes only after a hang-up
    if (errno == EAGAIN || errno == EINTR)
        return ReadResult::NoByte;
    return ReadResult::DeviceError;  // EIO: unplugged adapter, closed pty
}

CSerialPort::ReadResult CSerialPort::Read(std::uint8_t* buffer, std::size_t size, std::size_t* count,
                                          int timeoutMs)
{
    *count = 0;
    if (m_fd < 0 || size == 0)
        return m_fd < 0 ? ReadResult::DeviceError : ReadResult::NoByte;
    // Wait first, then take everything that is there: one poll and one read per burst of
    // bytes, rather than a read per byte.
    switch (m_wake.WaitReadable(m_fd, timeoutMs)) {
    case CWakeFd::Wait::Readable: return ReadOnce(buffer, size, count);
    case CWakeFd::Wait::Interrupted: return ReadResult::Interrupted;
    case CWakeFd::Wait::Nothing: return ReadResult::NoByte;
    case CWakeFd::Wait::Error: break;
    }
    return ReadResult::DeviceError;
}

CSerialPort::ReadResult CSerialPort::ReadByte(std::uint8_t* byte)
{
    std::size_t count = 0;
    return Read(byte, 1, &count);
}

void CSerialPort::Interrupt()
{
    m_wake.Signal();
}

void CSerialPort::ClearInterrupt()
{
    m_wake.Clear();
}
