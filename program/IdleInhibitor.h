#pragma once
#include <QObject>

#include <memory>

class QWidget;

// Keeps a Wayland compositor from blanking the screen or locking the session while a window
// is shown: an idle inhibitor (zwp_idle_inhibit_manager_v1 of the idle-inhibit protocol) on
// the window's surface, made each time the window is shown and destroyed when it is hidden or
// this object goes. Where the compositor does not offer the protocol, one line on stderr says
// so. Does nothing on other platforms (X11 has CScreenAwake) or when the program was built
// without the Wayland client library.
class CIdleInhibitor : public QObject
{
public:
    explicit CIdleInhibitor(QWidget& window);
    ~CIdleInhibitor() override;
    CIdleInhibitor(const CIdleInhibitor&) = delete;
    CIdleInhibitor& operator=(const CIdleInhibitor&) = delete;

    // Whether an inhibitor is in force now.
    bool IsActive() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Inhibit();
    void Release();

    struct Protocol;
    QWidget& m_window;
    std::unique_ptr<Protocol> m_pProtocol;
    bool m_bReported = false;
};
