#pragma once
#include <QString>

#include <sys/types.h>

// A private X server (Xvfb) for a test, on a display number the server picks itself; stopped
// when the object goes. Not running when Xvfb is missing or does not start: Error() says why.
class XvfbDisplay
{
public:
    explicit XvfbDisplay(const QString& screen = QStringLiteral("800x480x24"));
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool IsRunning() const { return m_pid > 0; }
    // ":N", for DISPLAY.
    const QString& Name() const { return m_name; }
    const QString& Error() const { return m_error; }

private:
    pid_t m_pid = -1;
    QString m_name;
    QString m_error;
};
