/*
 * Passes a log or stdin to a callback one byte at a time, read in blocks of up to 4096 bytes. Feed
 * needs an Open that succeeded, and reads on from wherever the stream stands.
 */
#include "ByteFeeder.h"

#include <cerrno>
#include <cstring>

CByteFeeder::CByteFeeder(bool addCr)
    : m_bAddCr(addCr)
{}

CByteFeeder::~CByteFeeder()
{
    // Only a successful fopen sets the flag, so reading stdin leaves it open.
    if (m_bOwnsFile)
        std::fclose(m_pFile);
}

bool CByteFeeder::Open(const char* path)
{
    if (!path || std::strcmp(path, "-") == 0) {
        m_pFile = stdin;
        return true;
    }
    m_strName = path;
    m_pFile = std::fopen(path, "rb");
    m_bOwnsFile = m_pFile != nullptr;
    return m_pFile != nullptr;
}

bool CByteFeeder::Feed(const std::function<void(std::uint8_t)>& sink)
{
    std::uint8_t previous = 0;
    std::uint8_t buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, m_pFile)) > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n' && previous != '\r') {
                if (m_bAddCr)
                    sink('\r');
                else
                    ++m_nBareLineFeeds;
            }
            sink(buffer[i]);
            // Kept across blocks: a CR that ends one block still pairs with the LF that starts the
            // next.
            previous = buffer[i];
        }
    }
    // A directory opens for reading but cannot be read: EISDIR comes here.
    if (std::ferror(m_pFile)) {
        m_nError = errno;
        return false;
    }
    return true;
}
