#pragma once
// Helpers for the dialog tests: taps on tiles through the window's mouse events, the text
// of a tile, and driving a modal dialog that a tap opens in a nested loop.
#include "WaitFor.h"

#include "dialogs/NumPadDlg.h"
#include "platform/SharedFonts.h"
#include "ui/MyStatic.h"
#include "ui/UniButton.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace dlgtest {

// A tap on the tile: pointer moved there (a hovered tile elsewhere lets go of its grab),
// pressed and released over its centre, delivered through the window as real input.
inline void Tap(CUniButton& tile)
{
    QWidget* window = tile.window();
    const QPoint pos = tile.mapTo(window, tile.m_ptCenter);
    QTest::mouseMove(window->windowHandle(), pos);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, pos);
}

// All runs of a tile's text, as they are drawn one after the other.
inline QString Caption(const CUniButton& tile)
{
    QString text;
    for (const TextLine& line : tile.m_lines)
        text += line.text;
    return text;
}

// Runs action on the first shown modal dialog of type T, from the event loop; so a tap that
// runs the dialog in a nested loop can be followed by taps inside it. A dialog that never
// comes up is a failure, and whatever modal dialog stands in its way is cancelled.
template <class T> void WhenModal(std::function<void(T&)> action)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, deadline, action] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = dynamic_cast<T*>(modal);
        if (dialog && dialog->windowHandle() && dialog->windowHandle()->isExposed()) {
            timer->stop();
            timer->deleteLater();
            action(*dialog);
            return;
        }
        if (Clock::now() < deadline)
            return;
        timer->stop();
        timer->deleteLater();
        ADD_FAILURE() << "the expected modal dialog did not come up";
        if (auto* other = qobject_cast<QDialog*>(modal))
            other->reject();
    });
    timer->start();
}

// The keypad key for a tap: "0" to "9", "." and "<" (backspace).
inline CUniButton* KeypadKey(CNumPadDlg& keypad, int nID)
{
    for (CUniButton& key : keypad.m_btnKeys)
        if (key.GetDlgCtrlID() == nID)
            return &key;
    return nullptr;
}

inline int KeypadKeyId(char tap)
{
    if (tap == '<')
        return CNumPadDlg::IDC_KEY_BACK;
    if (tap == '.')
        return CNumPadDlg::IDC_KEY_POINT;
    return CNumPadDlg::IDC_KEY_0 + (tap - '0');
}

// What a keypad showed when it came up.
struct KeypadSeen
{
    QString title;
    QString display;
    bool shown = false;
};

// Taps tile, which must open the keypad; types taps on it and ends it with endKey
// ("Ввод" IDOK or "Сброс" IDCANCEL). during runs just before the end key.
inline KeypadSeen TypeOnKeypad(CUniButton& tile, const std::string& taps, int endKey = IDOK,
                               const std::function<void(CNumPadDlg&)>& during = {})
{
    KeypadSeen seen;
    WhenModal<CNumPadDlg>([&](CNumPadDlg& keypad) {
        seen = {keypad.m_stTitle.GetWindowText(), keypad.m_stDisplay.GetWindowText(), true};
        std::string keys = taps;
        for (char tap : keys)
            Tap(*KeypadKey(keypad, KeypadKeyId(tap)));
        if (during)
            during(keypad);
        Tap(*KeypadKey(keypad, endKey));
    });
    Tap(tile);
    EXPECT_TRUE(seen.shown) << "no keypad came up";
    return seen;
}

// Runs dialog modally with action driving it from inside its loop; returns DoModal's result.
template <class D> int RunModal(D& dialog, std::function<void(D&)> action)
{
    WhenModal<D>(std::move(action));
    return dialog.DoModal();
}

}  // namespace dlgtest
