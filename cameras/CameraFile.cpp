/*
 * Reads the cameras file whole and adds cameras at its end. Reading and appending both start with
 * ReadRegularFile, which tells a missing file from one that cannot be read, and both check the
 * encoding before using the bytes. AppendCamera then replaces the whole file when it is missing or
 * in UTF-16, and otherwise appends in place. Errors travel as text, an empty string meaning
 * success.
 */
#include "cameras/CameraFile.h"

#include "platform/DurableFile.h"
#include "platform/TextEncoding.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string HeaderLine()
{
    return std::string(kCameraHeader) + "\n";
}

bool IsBlank(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Appends to the existing file in place: nothing that is there is touched.
std::string AppendToFile(const std::string& path, const std::string& text)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no reader. Without O_CREAT, a file
    // that has vanished since it was read is an error here, not a new file lacking its header.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FileErrorText(path, errno);
    struct stat st = {};
    std::string error;
    if (::fstat(fd, &st) != 0)
        error = FileErrorText(path, errno);
    else if (!S_ISREG(st.st_mode))
        error = path + ": not a regular file";
    else if (!AppendWhole(fd, text))
        error = FileErrorText(path, errno);
    ::close(fd);
    return error;
}

}  // namespace

FileBytes ReadRegularFile(const std::string& path, std::size_t maxBytes)
{
    FileBytes result;
    struct stat st = {};
    if (::stat(path.c_str(), &st) != 0) {
        // ENOENT alone counts as missing, which lets AppendCamera create the file; a denied path
        // stays an error.
        result.bMissing = errno == ENOENT;
        if (!result.bMissing)
            result.strError = FileErrorText(path, errno);
        return result;
    }
    if (S_ISDIR(st.st_mode)) {
        result.strError = FileErrorText(path, EISDIR);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.strError = path + ": not a regular file";
        return result;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.strError = FileErrorText(path, errno);
        return result;
    }
    // Swapped for something else since the stat: read nothing from it.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result.strError = path + ": not a regular file";
        ::close(fd);
        return result;
    }
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.strError = FileErrorText(path, errno);
            break;
        }
        if (n == 0)
            break;
        // Checked before the append, so the string never grows past maxBytes; a file of exactly
        // that size still reads.
        if (result.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            result.strError = FileErrorText(path, EFBIG);
            break;
        }
        result.bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // A failure part way leaves no partial bytes that a caller could take for the whole file.
    if (!result.strError.empty())
        result.bytes.clear();
    return result;
}

CameraFileRead ReadCameraFile(const std::string& path)
{
    CameraFileRead result;
    const FileBytes file = ReadRegularFile(path, kMaxCameraFileBytes);
    result.strError = file.strError;
    if (!file.strError.empty() || file.bMissing)
        return result;
    const DecodedText decoded = DecodeText(file.bytes);
    const bool utf16 = decoded.encoding == TextEncoding::Utf16Le || decoded.encoding == TextEncoding::Utf16Be;
    result.text = ParseCameraText(utf16 ? std::string_view(decoded.text) : std::string_view(file.bytes));
    return result;
}

std::string AppendCamera(const std::string& path, const Camera& camera)
{
    const std::string line = FormatCameraLine(camera);
    const FileBytes file = ReadRegularFile(path, kMaxCameraFileBytes);
    if (!file.strError.empty())
        return file.strError;
    if (file.bMissing)
        return ReplaceFileContents(path, HeaderLine() + line);
    const DecodedText decoded = DecodeText(file.bytes);
    if (decoded.encoding == TextEncoding::Utf16Le || decoded.encoding == TextEncoding::Utf16Be) {
        if (decoded.damaged)
            return path + ": damaged UTF-16 text, left as it is";
        std::string text = IsBlank(decoded.text) ? HeaderLine() : decoded.text;
        // back() needs a character: blank text has become the header, and text that is not blank
        // is not empty.
        if (text.back() != '\n')
            text += '\n';
        return ReplaceFileContents(path, text + line);
    }
    std::string text = IsBlank(file.bytes) ? HeaderLine() + line : line;
    // The missing line end goes in front of the new text, because the bytes already in the file
    // are not rewritten.
    if (!file.bytes.empty() && file.bytes.back() != '\n')
        text.insert(0, 1, '\n');
    return AppendToFile(path, text);
}
