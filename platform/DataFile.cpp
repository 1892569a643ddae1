/*
 * Chooses the path a data file is read from by testing the candidates in order, the given
 * directory before the installed one. Nothing is cached, so the files and the environment are
 * looked at again on each call.
 */
#include "platform/DataFile.h"

#include <cstdlib>
#include <sys/stat.h>

namespace {

bool IsFile(const std::string& path)
{
    struct stat st = {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Join(const std::string& dir, const std::string& name)
{
    if (dir.empty() || dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

}  // namespace

std::string InstalledDataDir()
{
    // A variable set to an empty text counts as unset.
    const char* overridden = std::getenv("VERSTEL_DATA_DIR");
    if (overridden != nullptr && *overridden != '\0')
        return overridden;
    return VERSTEL_INSTALLED_DATA_DIR;
}

std::string DataFilePath(const std::string& dir, const std::string& name, const std::string& installedDir)
{
    const std::string local = Join(dir, name);
    // Joined to an empty installedDir, the name would be looked up in the working directory.
    if (IsFile(local) || installedDir.empty())
        return local;
    const std::string installed = Join(installedDir, name);
    return IsFile(installed) ? installed : local;
}

std::string DataFilePath(const std::string& dir, const std::string& name)
{
    return DataFilePath(dir, name, InstalledDataDir());
}
