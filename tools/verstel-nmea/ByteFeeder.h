#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// Reads a file or stdin and hands its bytes over one at a time, as the serial port would.
// With add-CR set, a CR goes before every LF that has none (logs stored with LF endings).
class CByteFeeder
{
public:
    explicit CByteFeeder(bool addCr);
    ~CByteFeeder();
    CByteFeeder(const CByteFeeder&) = delete;
    CByteFeeder& operator=(const CByteFeeder&) = delete;

    // path nullptr or "-" reads stdin. False if the file cannot be opened (errno says why).
    bool Open(const char* path);
    // Calls sink for every byte to the end of the input; false on a read error (Error says why).
    bool Feed(const std::function<void(std::uint8_t)>& sink);

    // The input as messages name it: the path, or "stdin".
    const std::string& Name() const { return m_strName; }
    // errno of the failed read.
    int Error() const { return m_nError; }
    // Line feeds that came without a CR before them (not counted with add-CR, which gives them
    // one): the reader rejects each such line for its line end.
    std::size_t BareLineFeeds() const { return m_nBareLineFeeds; }

private:
    bool m_bAddCr;
    std::string m_strName = "stdin";
    int m_nError = 0;
    std::size_t m_nBareLineFeeds = 0;
    std::FILE* m_pFile = nullptr;
    bool m_bOwnsFile = false;
};
