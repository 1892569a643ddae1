#pragma once
// Waiting in a test that runs Qt's UI thread: for a condition, never for a fixed time when
// something can be waited for.
#include <QCoreApplication>
#include <QEvent>

#include <chrono>
#include <functional>
#include <thread>

// Runs the UI thread's events (deleteLater included) until cond holds; false after the
// time-out, which only keeps a broken test from hanging.
inline bool WaitFor(const std::function<bool()>& cond,
                    std::chrono::steady_clock::duration timeout = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
