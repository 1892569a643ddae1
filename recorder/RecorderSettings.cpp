/*
 * Works out the recorder's directory and size cap from the command line and the settings file.
 */
#include "recorder/RecorderSettings.h"

#include "platform/ProfileFile.h"

#include <charconv>

namespace {

int MaxMBOf(const std::string& text)
{
    int mb = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), mb);
    // The whole text must be a number: "500MB" stops at the M and gives the default, as do an
    // empty text and "0".
    if (ec != std::errc() || end != text.data() + text.size() || mb < 1 || mb > kLargestMaxMB)
        return kDefaultMaxMB;
    return mb;
}

}  // namespace

RecorderSettings ReadRecorderSettings(const std::string& iniPath, const std::string& workDir,
                                      const std::string& commandLineDir)
{
    const CProfileFile ini(iniPath);
    RecorderSettings settings;
    settings.strDir = commandLineDir;
    if (settings.strDir.empty()) {
        settings.strDir = ini.GetString(kRecorderSection, "LogDir", "");
        if (!settings.strDir.empty() && settings.strDir.front() != '/')
            settings.strDir = workDir + "/" + settings.strDir;
    }
    // Widened before multiplying: 1000000 MB is 10^12 bytes, too many for 32 bits.
    settings.nCapBytes
        = static_cast<std::uint64_t>(MaxMBOf(ini.GetString(kRecorderSection, "MaxMB", ""))) * 1000 * 1000;
    return settings;
}
