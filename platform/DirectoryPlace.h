#pragma once
#include <string>
#include <sys/types.h>

// The directory a log file was made in, as it was then: whether its path still names it (not
// removed, replaced by another or unmounted) and the file still has a name there, and whether
// a directory by that path is there again to take a new log. A directory that was a file system
// of its own (a USB stick) is there again only when one is mounted there, not as the bare mount
// point an unmount leaves, which would fill the disk under it.
class CDirectoryPlace
{
public:
    // Notes the directory the path names now; false when it cannot be looked at.
    bool Take(const std::string& dir);

    // Empty while the path names the directory taken and the file fd (at filePath) still has a
    // name; otherwise a line that says what went away, "<path>: ...", without a newline.
    std::string WhatWentAway(int fd, const std::string& filePath) const;
    // A directory by the path can take a new log.
    bool IsBack() const;

    const std::string& Path() const { return m_strDir; }

private:
    std::string m_strDir;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_bMounted = false;  // the root of a file system mounted there
};
