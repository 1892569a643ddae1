#pragma once
#include <csignal>
#include <string>
#include <string_view>

// A pseudo-terminal whose slave is linked as DIR/comN, the way a receiver's port appears to Verstel.
class CPtyLink
{
public:
    CPtyLink() = default;
    ~CPtyLink();
    CPtyLink(const CPtyLink&) = delete;
    CPtyLink& operator=(const CPtyLink&) = delete;

    // False with a message in strError when the pty or the link cannot be made.
    bool Create(const std::string& strDir, int nPort, std::string& strError);
    const std::string& LinkPath() const { return m_strLink; }
    const std::string& SlavePath() const { return m_strSlave; }

    bool ReaderConnected() const;
    // Sends now; with nobody reading the bytes are lost, as on a real line.
    void Write(std::string_view bytes);
    // Waits until a reader opens the port; false if bStop was raised first.
    bool WaitForReader(const volatile std::sig_atomic_t& bStop) const;
    // Gives a connected reader up to two seconds to take what was sent before the pty closes.
    void LetReaderFinish(const volatile std::sig_atomic_t& bStop) const;

private:
    void DropUnread() const;
    bool WaitForRoom() const;

    int m_fdMaster = -1;
    std::string m_strSlave;
    std::string m_strLink;
};
