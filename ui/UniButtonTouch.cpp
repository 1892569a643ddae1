// A touch screen's touch events on a tile. The tile takes them itself (so Qt makes no mouse
// events from them) and runs the same press, move and release handling as a mouse button:
// the press shows the tile down and sends its press command, the release on the tile clicks.
// Only the first finger on a window's tiles presses: a second finger elsewhere, say a palm on
// the next tile, presses nothing until the first has been lifted.
#include "ui/UniButton.h"

#include <QMouseEvent>
#include <QPointer>
#include <QTouchEvent>

#include <algorithm>

namespace {

// Another tile of the window held down by a finger, or null.
CUniButton* TouchedTile(const CUniButton& tile, const QWidget& window, int (*touchId)(const CUniButton&))
{
    const auto tiles = window.findChildren<CUniButton*>();
    const auto found = std::find_if(tiles.begin(), tiles.end(), [&](const CUniButton* other) {
        return other != &tile && touchId(*other) >= 0;
    });
    return found == tiles.end() ? nullptr : *found;
}

QMouseEvent MouseFor(QEvent::Type type, const QEventPoint& point, Qt::MouseButtons buttons,
                     const QTouchEvent& touch)
{
    return QMouseEvent(type, point.position(), point.scenePosition(), point.globalPosition(), Qt::LeftButton,
                       buttons, touch.modifiers());
}

}  // namespace

bool CUniButton::TouchEvent(QTouchEvent* event)
{
    event->accept();
    QPointer<CUniButton> self(this);
    if (event->type() == QEvent::TouchCancel) {
        if (m_nTouchId >= 0) {
            m_nTouchId = -1;
            m_bPressed = false;
            setDown(false);
        }
        return true;
    }
    for (const QEventPoint& point : event->points()) {
        if (!self)
            return true;
        if (m_nTouchId < 0) {
            if (point.state() != QEventPoint::Pressed || !isEnabled())
                continue;
            if (CUniButton* held
                = TouchedTile(*this, *window(), [](const CUniButton& t) { return t.m_nTouchId; })) {
                // Qt gave this tile the focus for the new finger, and the held tile came up
                // with its focus: it is still held.
                if (held->m_bPressed)
                    held->setDown(true);
                continue;
            }
            m_nTouchId = point.id();
            QMouseEvent press = MouseFor(QEvent::MouseButtonPress, point, Qt::LeftButton, *event);
            mousePressEvent(&press);
            continue;
        }
        if (point.id() != m_nTouchId)
            continue;
        if (point.state() == QEventPoint::Released) {
            // Cleared first: the click's handler may run a dialog that takes the next touch.
            m_nTouchId = -1;
            QMouseEvent release = MouseFor(QEvent::MouseButtonRelease, point, Qt::NoButton, *event);
            mouseReleaseEvent(&release);
        } else if (point.state() == QEventPoint::Updated) {
            QMouseEvent move = MouseFor(QEvent::MouseMove, point, Qt::LeftButton, *event);
            mouseMoveEvent(&move);
        }
    }
    return true;
}
