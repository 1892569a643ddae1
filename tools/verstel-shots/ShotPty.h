#pragma once
#include <string>
#include <string_view>

// A pseudo-terminal whose slave is linked as "comN" in a directory: the receiver for a
// dashboard that opens port N there.
class CShotPty
{
public:
    CShotPty() = default;
    ~CShotPty();
    CShotPty(const CShotPty&) = delete;
    CShotPty& operator=(const CShotPty&) = delete;

    // False with a message in error when the pty or the link cannot be made.
    bool Create(const std::string& dir, int port, std::string& error);
    // All of bytes, or false.
    bool Write(std::string_view bytes) const;

private:
    int m_master = -1;
    std::string m_link;
};
