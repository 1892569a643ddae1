#pragma once
#include <functional>
#include <string>

// The screen's backlight under /sys/class/backlight, dimmed at night: the first device there
// (by name) that has brightness and max_brightness. At night its brightness is the given
// percentage of max_brightness; by day, and when this object goes, the brightness it had at the
// start. With no percentage set, or no device, it is never touched. A brightness file the user
// may not write gives one line to report (and nothing else happens), as does the first write
// that fails.
class CBacklight
{
public:
    using Reporter = std::function<void(const std::string&)>;
    static constexpr const char* kSysRoot = "/sys/class/backlight";

    // nightPercent: 1 to 100; anything else leaves the backlight alone. report: by default one
    // line "verstel: ..." on stderr.
    CBacklight(const std::string& root, int nightPercent, Reporter report = {});
    ~CBacklight();
    CBacklight(const CBacklight&) = delete;
    CBacklight& operator=(const CBacklight&) = delete;

    void SetNight(bool night);

    // The brightness file written; empty when the backlight is left alone.
    const std::string& Path() const { return m_strPath; }

private:
    void Write(int value);

    Reporter m_report;
    std::string m_strPath;
    int m_nDay = 0;
    int m_nNight = 0;
    bool m_bNight = false;
};
