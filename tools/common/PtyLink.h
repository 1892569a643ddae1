#pragma once
#include <functional>
#include <string>
#include <string_view>

// The receiver's side of a pseudo-terminal whose slave is linked as DIR/comN, the way a
// receiver's port appears to Verstel. The simulator, the shots tool and the tests play the
// receiver through it; the master is non-blocking.
class CPtyLink
{
public:
    // How the slave starts: raw, so that a reader that sets nothing (cat, a test) gets the
    // bytes as sent; or as the kernel makes a terminal, for a reader that must set it up itself.
    enum class Line {
        Raw,
        AsMade
    };

    // Opens the pseudo-terminal; IsOpen() is false on failure and Error() says why.
    explicit CPtyLink(Line line = Line::Raw);
    ~CPtyLink();  // removes the link while it still points at this slave
    CPtyLink(const CPtyLink&) = delete;
    CPtyLink& operator=(const CPtyLink&) = delete;

    bool IsOpen() const { return m_fdMaster >= 0; }
    const std::string& Error() const { return m_strError; }
    const std::string& SlaveName() const { return m_strSlave; }
    const std::string& LinkPath() const { return m_strLink; }

    // Links the slave as DIR/comN at once (a reader never sees the name missing). A link left
    // by a run that was killed is replaced; anything else there is the user's: false, Error().
    bool LinkAs(const std::string& strDir, int nPort);

    // True while some reader has the slave open.
    bool ReaderConnected() const;
    // Polls until a reader opens the slave; false when stopped() says so first.
    bool WaitForReader(const std::function<bool()>& stopped) const;

    // Sends all of bytes to a connected reader, as a receiver on a line does: with nobody
    // reading the bytes are lost (and what a reader left unread is dropped), and a reader that
    // stalls for a second loses the rest. True when everything went out.
    bool Write(std::string_view bytes) const;
    // One non-blocking write whatever the reader does; true when some bytes went out.
    bool TryWrite(std::string_view bytes) const;
    // Gives a connected reader up to two seconds to take what was sent before the pty closes.
    void LetReaderFinish(const std::function<bool()>& stopped) const;
    // The device vanishes: the reader sees a hang-up.
    void Close();

private:
    void DropUnread() const;
    bool WaitForRoom() const;

    int m_fdMaster = -1;
    std::string m_strSlave;
    std::string m_strLink;
    std::string m_strError;
};
