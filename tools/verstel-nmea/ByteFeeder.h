#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>

// Reads a file or stdin and hands its bytes over one at a time, as the serial port would.
// With add-CR set, a CR goes before every LF that has none (logs stored with LF endings).
class CByteFeeder
{
public:
    explicit CByteFeeder(bool addCr);
    ~CByteFeeder();
    CByteFeeder(const CByteFeeder&) = delete;
    CByteFeeder& operator=(const CByteFeeder&) = delete;

    // path nullptr or "-" reads stdin. False if the file cannot be opened.
    bool Open(const char* path);
    // Calls sink for every byte to the end of the input; false on a read error.
    bool Feed(const std::function<void(std::uint8_t)>& sink);

private:
    bool m_bAddCr;
    std::FILE* m_pFile = nullptr;
    bool m_bOwnsFile = false;
};
