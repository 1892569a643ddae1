#pragma once
// gpsd in the tests: Debian's gpsd started on a private port and socket, a gpsd played by the
// test that accepts and never answers, and a receiver that repeats its sentences into a pty.
#include "tools/common/PtyLink.h"

#include <atomic>
#include <chrono>
#include <string>
#include <sys/types.h>
#include <thread>

namespace gpstest {

// The gpsd program, or empty when it is not installed.
std::string FindGpsd();
// A TCP port on the loopback that nobody listens on now; -1 when none could be had.
int FreePort();
// Whether something accepts connections on the loopback port.
bool Accepts(int port);

// One gpsd in the foreground on a private port and socket, reading one device without writing
// to it (-b); stopped with SIGTERM and waited for, at the latest when the object goes.
class CGpsd
{
public:
    CGpsd(std::string program, int port, std::string socket, std::string device);
    ~CGpsd();
    CGpsd(const CGpsd&) = delete;
    CGpsd& operator=(const CGpsd&) = delete;

    // True once it accepts connections.
    bool Start();
    void Stop();

private:
    std::string m_program, m_port, m_socket, m_device;
    pid_t m_pid = -1;
};

// A gpsd that accepts every connection on a loopback port and never sends a byte: counts the
// connections it was asked for.
class CSilentGpsd
{
public:
    CSilentGpsd();  // throws when no socket can be had
    ~CSilentGpsd();
    CSilentGpsd(const CSilentGpsd&) = delete;
    CSilentGpsd& operator=(const CSilentGpsd&) = delete;

    int Port() const { return m_port; }
    int Connections() const { return m_connections.load(); }

private:
    int m_listener = -1;
    int m_port = -1;
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// A receiver that writes the same bytes into a pty every period while it is on.
class CRepeatingReceiver
{
public:
    CRepeatingReceiver(const CPtyLink& pty, std::string bytes,
                       std::chrono::milliseconds period = std::chrono::milliseconds(100));
    ~CRepeatingReceiver();  // Off()
    CRepeatingReceiver(const CRepeatingReceiver&) = delete;
    CRepeatingReceiver& operator=(const CRepeatingReceiver&) = delete;

    void On();
    // Returns once the last write has ended: nothing is written after it.
    void Off();
    // When the last write ended; the epoch before any.
    std::chrono::steady_clock::time_point LastWrite() const;

private:
    const CPtyLink& m_pty;
    const std::string m_bytes;
    const std::chrono::milliseconds m_period;
    std::atomic<bool> m_bOn{false};
    std::atomic<std::chrono::steady_clock::rep> m_lastWrite{0};
    std::thread m_thread;
};

}  // namespace gpstest
