#pragma once
#include <QtGlobal>

#include <functional>
#include <string>
#include <vector>

// verstel without a display it can draw on says so in one line and ends with status 1, instead
// of Qt's abort: before Qt starts when nothing names a display or a platform, and while Qt
// starts when the display named cannot be reached (or the platform cannot start).

// The line for a missing display, with the ways around it; reason says what is missing.
std::string NoDisplayLine(const std::string& reason);

// Empty when Qt may find a display; otherwise the reason there is none: no "-platform" on the
// command line, no QT_QPA_PLATFORM, and neither DISPLAY nor WAYLAND_DISPLAY set. env is
// getenv (tests give their own).
std::string MissingDisplay(int argc, char** argv, const std::function<const char*(const char*)>& env);

// Lives while QApplication is made: Qt's messages about the platform (qt.qpa.*) are held back,
// and Qt's fatal error that no platform could start prints NoDisplayLine with the first of them
// as the reason and ends the process with status 1. When Qt has started, the held messages are
// printed as Qt would have printed them, and Qt's own handling of messages comes back.
class CDisplayStartGuard
{
public:
    CDisplayStartGuard();
    ~CDisplayStartGuard();
    CDisplayStartGuard(const CDisplayStartGuard&) = delete;
    CDisplayStartGuard& operator=(const CDisplayStartGuard&) = delete;

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

    struct Held
    {
        std::string text;  // the message alone
        std::string line;  // as Qt prints it, with its category
    };

    QtMessageHandler m_previous = nullptr;
    std::vector<Held> m_held;
};
