#pragma once
#include <string>
#include <string_view>

// An INI file read and written with the semantics of the Win32 private-profile functions (see
// CIniDocument: names match regardless of ASCII case, the first matching section and key win,
// values are trimmed, other sections, keys and comments survive a write). Texts given and
// returned are UTF-8; the file may be UTF-8 (with or without a byte-order mark), UTF-16LE or
// UTF-16BE with a byte-order mark, or Windows-1251, with LF, CRLF or CR-only line ends. Only a
// regular file is read or written: a FIFO, device or directory of that name reads as missing, a
// write to it fails, and neither blocks.
//
// A write keeps the file's encoding and the line ends of every line it does not touch; new
// lines take the line end of the file's first line (a lone CR becomes CRLF where an empty LF line
// follows, which it would join). A UTF-16
// file with a damaged encoding (a lone surrogate, an odd last byte) is read but never written:
// the write fails and the file stays byte for byte as it was. A Windows-1251 file whose written
// bytes would read back as UTF-8 is written as UTF-8 with a byte-order mark instead, so that
// every line keeps its text.
//
// A symbolic link is followed to its final target, which is the file written; the link stays.
// The new content replaces the target atomically (ReplaceFile), so that a power cut leaves the
// old or the new file, never a broken one. Where the directory takes no temporary file or
// refuses the rename (a directory the user cannot write, a sticky one), an existing writable
// file is overwritten in place and flushed, as the platform's profile functions always did; the
// write reports success only when that worked.
class CProfileFile
{
public:
    explicit CProfileFile(std::string path);

    // The value of the key, or the default text when the file, the section or the key is missing.
    std::string GetString(std::string_view section, std::string_view key, std::string_view defaultText) const;

    // Replaces or adds the key, creating the file and the section when needed. False when the
    // file cannot be read or written (read-only file, a new file in a read-only directory, not a
    // regular file, a link loop, damaged encoding, full disk).
    bool WriteString(std::string_view section, std::string_view key, std::string_view value) const;

private:
    std::string m_strPath;
};
