#pragma once
#include <string>

// Where a data file of the program (a sound, the camera picture) is read from: the file in the
// working directory when it is there, else the installed copy. The installed directory is set at
// build time (share/verstel under the install prefix); VERSTEL_DATA_DIR in the environment
// overrides it, for a package unpacked somewhere else.
std::string InstalledDataDir();

// dir + "/" + name when that file exists; else installedDir + "/" + name when that exists; else
// dir + "/" + name, so that a file missing everywhere is reported missing where the user keeps it.
std::string DataFilePath(const std::string& dir, const std::string& name, const std::string& installedDir);

// The same with InstalledDataDir().
std::string DataFilePath(const std::string& dir, const std::string& name);
