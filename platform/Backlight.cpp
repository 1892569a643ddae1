/*
 * Picks one backlight device at construction, notes its brightness and works out a night value;
 * SetNight then writes one or the other when the state changes. An empty m_strPath means hands
 * off: it stays empty when no device is usable, and a failed write clears it. The destructor goes
 * through SetNight too, so it writes only if the night value is still in force.
 */
#include "platform/Backlight.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// The number a sysfs attribute holds; -1 when it cannot be read or is not a number.
int ReadNumber(const std::string& path)
{
    std::ifstream in(path);
    long long value = -1;
    // The upper bound keeps the cast to int in range.
    if (!(in >> value) || value < 0 || value > 1000000000)
        return -1;
    return static_cast<int>(value);
}

}  // namespace

CBacklight::CBacklight(const std::string& root, int nightPercent, Reporter report)
    : m_report(std::move(report))
{
    if (!m_report)
        m_report = [](const std::string& line) { std::fprintf(stderr, "verstel: %s\n", line.c_str()); };
    if (nightPercent < 1 || nightPercent > 100)
        return;
    std::vector<std::string> devices;
    std::error_code error;
    // With the error code, a missing root ends the loop instead of throwing.
    for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        devices.push_back(it->path().string());
    // Directory order is unspecified; sorting makes the choice repeatable.
    std::sort(devices.begin(), devices.end());
    for (const std::string& device : devices) {
        const int max = ReadNumber(device + "/max_brightness");
        const int now = ReadNumber(device + "/brightness");
        // An unusable device is passed over, while an unwritable one below ends the search.
        if (max <= 0 || now < 0)
            continue;
        const std::string path = device + "/brightness";
        // Opened for writing and closed again: whether this user may set it.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            m_report("night brightness: " + path + " cannot be written (" + std::strerror(errno)
                     + "); the backlight stays as it is");
            return;
        }
        ::close(fd);
        m_strPath = path;
        m_nDay = now;
        // Multiplied as long long, since max may reach 1000000000. A max of 15 at 5 percent gives
        // 75 / 100 = 0, raised to 1.
        m_nNight = std::max(1, static_cast<int>(static_cast<long long>(max) * nightPercent / 100));
        return;
    }
}

CBacklight::~CBacklight()
{
    SetNight(false);
}

void CBacklight::SetNight(bool night)
{
    if (m_strPath.empty() || night == m_bNight)
        return;
    m_bNight = night;
    Write(night ? m_nNight : m_nDay);
}

void CBacklight::Write(int value)
{
    const std::string text = std::to_string(value) + "\n";
    const int fd = ::open(m_strPath.c_str(), O_WRONLY | O_CLOEXEC);
    int err = errno;
    if (fd >= 0) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        // Taken before close can change errno; a short write sets none, hence EIO.
        err = n < 0 ? errno : EIO;
        ::close(fd);
        if (n == static_cast<ssize_t>(text.size()))
            return;
    }
    m_report("night brightness: cannot write " + m_strPath + " (" + std::strerror(err)
             + "); the backlight stays as it is");
    m_strPath.clear();
}
