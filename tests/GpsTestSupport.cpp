#include "GpsTestSupport.h"

#include "gps/NmeaChecksum.h"
#include "platform/Cp1251.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <pty.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace gpstest {

std::string OpenError() { return Utf8ToCp1251("Ошибка открытия порта."); }
std::string Waiting() { return Utf8ToCp1251("Ожидание сигнала GPS."); }
std::string ReadError(int n) { return Utf8ToCp1251("Ошибка чтения из порта. (" + std::to_string(n) + ")"); }

std::string Sentence(const std::string& body, bool lowerHex)
{
    std::string sentence = FinishSentence(body);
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

void CRecorder::PostGpsData(unsigned msg, int kind)
{
    if (m_bStopped)
        ++m_nLate;
    Note note;
    note.msg = msg;
    note.kind = kind;
    note.when = Clock::now();
    const GpsSnapshot snapshot = m_receiver.Snapshot();
    note.status = snapshot.szStatus;
    note.fix = snapshot.fix;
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
{
    char pattern[] = "/tmp/verstel-gps-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_path);
}

CTempWorkDir::~CTempWorkDir()
{
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

void CTempWorkDir::Link(const std::string& name, const std::string& target) const
{
    const std::string temporary = m_path + "/" + name + ".new";
    ::unlink(temporary.c_str());
    if (::symlink(target.c_str(), temporary.c_str()) != 0
        || ::rename(temporary.c_str(), (m_path + "/" + name).c_str()) != 0)
        throw std::runtime_error("cannot link " + name);
}

CPty::CPty()
{
    int slave = -1;
    char name[256] = {};
    if (::openpty(&m_master, &slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::close(slave);  // the receiver opens it by name
    m_slaveName = name;
}

CPty::~CPty()
{
    Close();
}

void CPty::Write(const std::string& bytes) const
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            throw std::runtime_error("write to pty failed");
        if (n > 0)
            done += static_cast<std::size_t>(n);
    }
}

bool CPty::TryWrite(const std::string& bytes) const
{
    const int flags = ::fcntl(m_master, F_GETFL);
    ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK);
    const ssize_t n = ::write(m_master, bytes.data(), bytes.size());
    ::fcntl(m_master, F_SETFL, flags);
    return n > 0;
}

void CPty::Close()
{
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

namespace {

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

} // namespace

int CountOpenFds() { return CountEntries("/proc/self/fd"); }
int CountThreads() { return CountEntries("/proc/self/task"); }

bool WaitUntil(const std::function<bool()>& cond, Clock::duration timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!cond()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

} // namespace gpstest
