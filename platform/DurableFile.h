#pragma once
#include <string>
#include <string_view>
#include <sys/stat.h>

// How the program's files reach the disk so that a power cut leaves them whole: every byte
// written, flushed, a whole file replaced through a rename, the directory flushed after a name
// changed in it, and one form for the error text of any of it.

// "<path>: <reason>", the reason being the system's text for the errno value; without a newline.
std::string FileErrorText(const std::string& path, int error);

// Writes every byte: again after an interrupted write(), on after a short one. False with errno
// set when the file takes no more (ENOSPC when write() took nothing without saying why).
bool WriteAll(int fd, std::string_view data);

// Adds the text after the end of a file opened with O_APPEND and flushes it to the disk. A write
// that fails part-way is cut off again, so that the file keeps whole rows only. False with errno
// set (the error of the write or of the flush).
bool AppendWhole(int fd, std::string_view text);

// The directory part of a path: "." for a bare name, "/" for a name in the root.
std::string DirectoryOf(const std::string& path);

// Flushes the directory's entries, so that a file made, renamed or removed in it stays so after
// a power cut. False with errno set.
bool SyncDirectory(const std::string& dir);

// The path followed through symbolic links to its final target; the path itself when it is no
// link. Empty, with errno set, for a link loop or a link that cannot be read.
std::string ResolveLinks(std::string path);

enum class ReplaceStatus {
    Replaced,
    Failed,
    DirectoryRefused  // no temporary file could be made beside the file, or not renamed over it
};

struct ReplaceResult
{
    ReplaceStatus status = ReplaceStatus::Failed;
    int error = 0;  // the errno value when not replaced
};

// Replaces the file at path (a final target, not a link) by data: the bytes go to "<path>.tmp"
// in the same directory, are flushed and renamed over the file, and the directory is flushed,
// so that a power cut at any moment leaves the old or the new file, never a broken one. A
// temporary of that name left by a killed write is removed first. The new file takes the mode
// (and, for root, the owner) of old, the file's stat; a new file (old null) is 0666 less the
// umask. On failure the temporary is removed and the old file is untouched.
ReplaceResult ReplaceFile(const std::string& path, std::string_view data, const struct stat* old);

// Overwrites an existing regular file in place and flushes it: for a directory that takes no
// temporary file. Not atomic: the new bytes go over the old ones before the file is cut to
// their length, and a write that fails puts the old bytes back, so that only a power cut in the
// middle can leave a mixed file. False with errno set.
bool OverwriteInPlace(const std::string& path, std::string_view data, std::string_view old);

// Replaces the file's whole contents durably, as ReplaceFile does, following a symbolic link to
// its final target (the link stays). Empty when done; else the error as FileErrorText gives it
// for path, and the old file (if any) is as it was.
std::string ReplaceFileContents(const std::string& path, std::string_view data);
