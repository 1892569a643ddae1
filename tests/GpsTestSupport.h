#pragma once
// Helpers shared by the GPS link's tests: a notification recorder, NMEA sentence building,
// a pseudo-terminal that stands for the receiver, and a temporary working directory.
#include "gps/GpsReceiver.h"
#include "tools/common/PtyLink.h"

#include "TestDir.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace gpstest {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The status texts, converted from UTF-8 independently of gps/.
std::string OpenError();
std::string Waiting();
std::string ReadError(int n);  // "Ошибка чтения из порта. (n)"

// "$" + body + "*" + checksum (upper-case hex) + CR LF.
std::string Sentence(const std::string& body, bool lowerHex = false);

// Feeds every byte through HandleByte.
void Feed(CGpsReceiver& receiver, const std::string& bytes);

struct Note
{
    int kind = -1;
    std::string status;  // Windows-1251
    GpsFix fix;          // as it stood when the notification was posted
    bool stale = false;  // the snapshot's stale flag then
    Clock::time_point when;
};

// Records every notification with the receiver's snapshot taken at once; counts the ones that
// come after MarkStopped().
class CRecorder : public IGpsNotify
{
public:
    explicit CRecorder(const CGpsReceiver& receiver)
        : m_receiver(receiver)
    {}

    void PostGpsData(int kind) override;

    std::vector<Note> Notes() const;
    std::size_t Count() const;
    // Waits until at least count notifications have come; false on time-out.
    bool WaitForCount(std::size_t count, Clock::duration timeout = 3s) const;
    // Waits for a notification at index >= from with this status; its index, or -1.
    int WaitForStatus(const std::string& status, std::size_t from = 0, Clock::duration timeout = 3s) const;
    void MarkStopped() { m_bStopped = true; }
    int LatePosts() const { return m_nLate; }

private:
    const CGpsReceiver& m_receiver;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Note> m_notes;
    std::atomic<bool> m_bStopped{false};
    std::atomic<int> m_nLate{0};
};

// A temporary directory that is the working directory while the object lives.
class CTempWorkDir : public CTestDir
{
public:
    CTempWorkDir();
    ~CTempWorkDir();
    // Points name (in this directory) at target, replacing any link atomically.
    void Link(const std::string& name, const std::string& target) const;

private:
    std::string m_previous;
};

// The receiver's side of a pseudo-terminal, written as a receiver would. Its slave starts as
// the kernel makes a terminal, so the reader's own set-up is what makes the bytes arrive whole.
class CPty : public CPtyLink
{
public:
    CPty();  // throws when no pseudo-terminal can be made
};

// Counts of entries in /proc/self/fd and /proc/self/task.
int CountOpenFds();
int CountThreads();

// Polls cond until true or timeout.
bool WaitUntil(const std::function<bool()>& cond, Clock::duration timeout = 3s);

}  // namespace gpstest
