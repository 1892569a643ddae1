/*
 * Turns a receiver's callbacks into a list that tests can wait on, and prepares the bytes and
 * surroundings they need. A receiver started with a CRecorder calls PostGpsData, which stores a
 * Note; the waiting methods sleep on the same mutex and condition variable until it arrives.
 * Expected status texts are converted to Windows-1251 so that they compare equal to the stored
 * ones. Descriptor and thread counts come from /proc.
 */
#include "GpsTestSupport.h"

#include "gps/NmeaChecksum.h"
#include "platform/TextEncoding.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace gpstest {

std::string OpenError()
{
    return Utf8ToCp1251("Ошибка открытия порта.");
}
std::string Waiting()
{
    return Utf8ToCp1251("Ожидание сигнала GPS.");
}
std::string ReadError(int n)
{
    return Utf8ToCp1251("Ошибка чтения из порта. (" + std::to_string(n) + ")");
}

std::string Sentence(const std::string& body, bool lowerHex)
{
    std::string sentence = FinishSentence(body);
    // The sentence ends in two checksum digits, CR and LF, so the digits stand at size - 4 and
    // size - 3: "*5A" becomes "*5a".
    if (lowerHex)
        for (std::size_t i = sentence.size() - 4; i < sentence.size() - 2; ++i)
            sentence[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(sentence[i])));
    return sentence;
}

void Feed(CGpsReceiver& receiver, const std::string& bytes)
{
    for (const char c : bytes)
        receiver.HandleByte(static_cast<std::uint8_t>(c));
}

void CRecorder::PostGpsData(int kind)
{
    if (m_bStopped)
        ++m_nLate;
    Note note;
    note.kind = kind;
    note.when = Clock::now();
    // Taken before m_mutex is locked, so the recorder's lock is not held during a call into the
    // receiver.
    const GpsSnapshot snapshot = m_receiver.Snapshot();
    note.status = snapshot.szStatus;
    note.fix = snapshot.fix;
    note.stale = snapshot.bStale;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_notes.push_back(note);
    }
    m_changed.notify_all();
}

std::vector<Note> CRecorder::Notes() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_notes;
}

std::size_t CRecorder::Count() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_notes.size();
}

bool CRecorder::WaitForCount(std::size_t count, Clock::duration timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_notes.size() >= count; });
}

int CRecorder::WaitForStatus(const std::string& status, std::size_t from, Clock::duration timeout) const
{
    int found = -1;
    std::unique_lock<std::mutex> lock(m_mutex);
    // Each wake rescans from the given index under the lock, so a match recorded before the call
    // is found at once.
    m_changed.wait_for(lock, timeout, [&] {
        for (std::size_t i = from; i < m_notes.size(); ++i)
            if (m_notes[i].status == status) {
                found = static_cast<int>(i);
                return true;
            }
        return false;
    });
    return found;
}

CTempWorkDir::CTempWorkDir()
    : m_previous(std::filesystem::current_path())
{
    std::filesystem::current_path(Path());
}

CTempWorkDir::~CTempWorkDir()
{
    // The error_code overload does not throw, as an exception leaving a destructor would end the
    // program. The base destructor runs after this body, when the process has already left the
    // directory.
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
}

void CTempWorkDir::Link(const std::string& name, const std::string& target) const
{
    // rename replaces an existing link in one step, so name is never missing in between. A
    // leftover temporary goes first, because symlink fails on an existing name.
    const std::string temporary = Path() + "/" + name + ".new";
    ::unlink(temporary.c_str());
    if (::symlink(target.c_str(), temporary.c_str()) != 0
        || ::rename(temporary.c_str(), (Path() + "/" + name).c_str()) != 0)
        throw std::runtime_error("cannot link " + name);
}

CPty::CPty()
    : CPtyLink(Line::AsMade)
{
    if (!IsOpen())
        throw std::runtime_error(Error());
}

namespace {

// Returns -1 when the directory can't be opened. With descriptors 0, 1 and 2 open, /proc/self/fd
// lists four entries during the scan and the result is 3.
int CountEntries(const char* path)
{
    DIR* dir = ::opendir(path);
    if (!dir)
        return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(dir);
    return count - (std::strcmp(path, "/proc/self/fd") == 0 ? 1 : 0);  // opendir's own fd
}

}  // namespace

int CountOpenFds()
{
    return CountEntries("/proc/self/fd");
}
int CountThreads()
{
    return CountEntries("/proc/self/task");
}

bool WaitUntil(const std::function<bool()>& cond, Clock::duration timeout)
{
    const auto deadline = Clock::now() + timeout;
    // cond is tested before the clock, so it runs at least once and again after the last sleep,
    // even when the deadline has passed by then.
    while (!cond()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

}  // namespace gpstest
