#pragma once
#include "platform/GpsSource.h"
#include "platform/WakeFd.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A serial port on a POSIX file descriptor: raw 8N1, taken exclusively (TIOCEXCL), any baud
// rate (termios2 with BOTHER). Read blocks until bytes arrive, but Interrupt, called from
// another thread, makes it return at once.
class CSerialPort : public IGpsSource
{
public:
    CSerialPort();
    ~CSerialPort() override;
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Port N is "comN" in the working directory when that name exists (even as a dangling
    // symlink: the device is then missing), else "/dev/ttyS<N-1>". False when N needs more
    // than three characters in decimal (>= 1000 or < -99).
    static bool DeviceName(int port, std::string* name);

    // Closes the port if it is open, then opens and configures it. 0 success; -1 the device
    // cannot be named, opened or taken exclusively; -2 its settings cannot be read; -3 they
    // cannot be set (baud <= 0 included). On failure the port is closed.
    int Open(int port, int baud);
    // The same for a device given by its path (/dev/ttyACM0, a /dev/serial/by-id name, a pty).
    int Open(const std::string& path, int baud);
    void Close() override;
    bool IsOpen() const override { return m_fd >= 0; }
    // Why the last Open failed: missing, permission denied, busy, not a serial port, speed refused.
    std::string Failure() const override;
    // errno of the last failed Open; 0 after a successful one.
    int LastErrno() const { return m_nErrno; }

    // Waits until the port has bytes, then reads what it has, up to size, in one read:
    // Byte with *count >= 1. NoByte: nothing read this time, also when timeoutMs (-1: no
    // limit) passed without a byte (try again); Interrupted: see
    // Interrupt; DeviceError: hang-up or I/O error (unplugged adapter, closed pty), the
    // caller closes the port. *count is 0 unless the result is Byte.
    using IGpsSource::Read;
    ReadResult Read(std::uint8_t* buffer, std::size_t size, std::size_t* count, int timeoutMs) override;
    // Read of one byte.
    ReadResult ReadByte(std::uint8_t* byte);

    // Thread-safe: wakes a Read that waits, and every later one, until ClearInterrupt.
    void Interrupt() override;
    void ClearInterrupt() override;

private:
    ReadResult ReadOnce(std::uint8_t* buffer, std::size_t size, std::size_t* count);

    int Fail(int result);

    int m_fd = -1;
    CWakeFd m_wake;  // wakes a waiting Read for Interrupt
    // The last Open: the device tried, its baud rate, its result (0, -1, -2, -3) and errno.
    std::string m_strPath;
    int m_nBaud = 0;
    int m_nResult = 0;
    int m_nErrno = 0;
};
