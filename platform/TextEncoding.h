#pragma once
#include <string>
#include <string_view>

// The text encodings the program reads and writes. Texts inside the program are UTF-8; files
// and the receiver may bring UTF-16 with a byte-order mark or Windows-1251, the 8-bit code page
// of the receiver's status and coordinate texts and of files written on a Russian Windows.

// Windows-1251. Bytes without a character (0x98) map to the C1 control of the same value, as
// Windows does.
char16_t Cp1251ToUnicode(unsigned char byte);
std::u16string Cp1251ToUtf16(std::string_view text);
// Characters that Windows-1251 cannot hold become '?'.
std::string Utf16ToCp1251(std::u16string_view text);
std::string Cp1251ToUtf8(std::string_view text);
// Malformed UTF-8 sequences become '?'.
std::string Utf8ToCp1251(std::string_view text);

// True when the bytes are well-formed UTF-8 sequences of one to four bytes.
bool IsValidUtf8(std::string_view bytes);
// The code point's UTF-8 bytes added to out.
void AppendUtf8(std::string& out, char32_t codePoint);

// UTF-16 bytes without a mark, in the given byte order, as UTF-8. Unpaired surrogates become
// U+FFFD, as UTF-8 cannot hold them, and an odd last byte is dropped; damaged tells that either
// happened.
std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian, bool& damaged);
// UTF-8 text as UTF-16 bytes without a mark, in the given byte order.
std::string Utf8ToUtf16Bytes(std::string_view text, bool bigEndian);

// How a text file's bytes are encoded.
enum class TextEncoding {
    Utf8,
    Utf8Bom,
    Cp1251,
    Utf16Le,  // with its byte-order mark
    Utf16Be   // with its byte-order mark
};

struct DecodedText
{
    TextEncoding encoding = TextEncoding::Utf8;
    std::string text;  // UTF-8, without a byte-order mark
    // Bytes the decoding had to replace (UTF-16 with a lone surrogate or an odd last byte).
    bool damaged = false;
};

// A text file's bytes as UTF-8 and the encoding told from them: a byte-order mark (UTF-8,
// UTF-16LE, UTF-16BE), else UTF-8 when the bytes are valid UTF-8, else Windows-1251.
DecodedText DecodeText(std::string_view bytes);

// UTF-8 text as a file's bytes in the encoding, with the encoding's byte-order mark.
std::string EncodeText(std::string_view text, TextEncoding encoding);
