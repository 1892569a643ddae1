/*
 * Tells, before and while Qt starts, that there is no display to draw on. MissingDisplay gives a
 * reason or an empty string, and NoDisplayLine wraps a reason into the message for stderr. The
 * guard's constructor, Handle and destructor share g_guard, so the code counts on one guard living
 * at a time, around the making of QApplication.
 */
#include "app/DisplayCheck.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The guard whose handler is installed: Qt's handler is a plain function.
CDisplayStartGuard* g_guard = nullptr;

bool IsSet(const char* value)
{
    return value != nullptr && value[0] != '\0';
}

}  // namespace

std::string NoDisplayLine(const std::string& reason)
{
    return "verstel: no display to show the dashboard on (" + reason
        + "): start it in a graphical session, add -platform offscreen to run without a screen, or "
          "on a console without X or Wayland use --fullscreen -platform linuxfb (or eglfs)\n";
}

std::string MissingDisplay(int argc, char** argv, const std::function<const char*(const char*)>& env)
{
    // The lengths 10 and 11 take in the "=", so "-platformtheme" does not pass for "-platform".
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0
            || std::strcmp(argv[i], "--platform") == 0 || std::strncmp(argv[i], "--platform=", 11) == 0)
            return {};
    }
    // A variable set to an empty string counts as not set.
    if (IsSet(env("QT_QPA_PLATFORM")) || IsSet(env("DISPLAY")) || IsSet(env("WAYLAND_DISPLAY")))
        return {};
    return "DISPLAY and WAYLAND_DISPLAY are not set";
}

CDisplayStartGuard::CDisplayStartGuard()
{
    // Set before the handler goes in, so that the first message already finds the guard.
    g_guard = this;
    m_previous = qInstallMessageHandler(&CDisplayStartGuard::Handle);
}

CDisplayStartGuard::~CDisplayStartGuard()
{
    qInstallMessageHandler(m_previous);
    g_guard = nullptr;
    for (const Held& held : m_held)
        std::fprintf(stderr, "%s\n", held.line.c_str());
}

void CDisplayStartGuard::Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Formatted here because the context is at hand only during this call; the destructor prints
    // the finished line.
    const std::string line = qFormatLogMessage(type, context, text).toStdString();
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        // "could not connect to display :1" says more than Qt's closing advice.
        const std::string reason = g_guard != nullptr && !g_guard->m_held.empty()
            ? g_guard->m_held.front().text
            : text.toStdString();
        std::fputs(NoDisplayLine(reason).c_str(), stderr);
        // _Exit neither flushes streams nor runs destructors, so the flush comes first and held
        // lines stay unprinted.
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (type != QtFatalMsg && g_guard != nullptr && context.category != nullptr
        && std::strncmp(context.category, "qt.qpa", 6) == 0) {
        g_guard->m_held.push_back({text.toStdString(), line});
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    if (type == QtFatalMsg)
        std::abort();
}
