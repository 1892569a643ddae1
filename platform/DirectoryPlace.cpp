/*
 * Remembers a directory by its device and inode numbers, which tell it from another one that later
 * gets the same path. Take must have succeeded before the two checks mean anything: WhatWentAway
 * compares against its numbers, IsBack uses its path and mount flag.
 */
#include "platform/DirectoryPlace.h"

#include "platform/DurableFile.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

// The directory's parent is on another file system, or it is the root.
bool IsMountRoot(const std::string& path, const struct stat& dir)
{
    struct stat parent;
    return ::stat((path + "/..").c_str(), &parent) == 0
        && (parent.st_dev != dir.st_dev || parent.st_ino == dir.st_ino);
}

}  // namespace

bool CDirectoryPlace::Take(const std::string& dir)
{
    m_strDir = dir;
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0)
        return false;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    m_bMounted = IsMountRoot(dir, st);
    return true;
}

std::string CDirectoryPlace::WhatWentAway(int fd, const std::string& filePath) const
{
    struct stat dir;
    if (::stat(m_strDir.c_str(), &dir) != 0)
        return FileErrorText(m_strDir, errno) + " (the directory went away while recording)";
    if (dir.st_dev != m_device || dir.st_ino != m_inode)
        return m_strDir + ": the directory was replaced or unmounted while recording";
    // Asks the descriptor, not the path: a renamed file still has a link and passes, a deleted one
    // has none.
    struct stat file;
    if (::fstat(fd, &file) == 0 && file.st_nlink == 0)
        return filePath + ": the file was removed while recording";
    return {};
}

bool CDirectoryPlace::IsBack() const
{
    // The inode is not compared here, since a newly made directory will do as well.
    struct stat dir;
    return ::stat(m_strDir.c_str(), &dir) == 0 && S_ISDIR(dir.st_mode)
        && (!m_bMounted || IsMountRoot(m_strDir, dir));
}
