#pragma once
#include <QSize>
#include <QSizeF>

#include <memory>

class QApplication;
class QWidget;

// Full screen on a car PC's panel. The dashboard keeps its 738 x 333 layout; Qt's high-DPI
// scaling (QT_SCALE_FACTOR, rounding policy PassThrough) enlarges everything Qt draws by one
// factor: fonts, bitmaps, shaped regions and the areas a tap hits alike, in the dashboard and
// in every dialog opened from it.

// The largest factor at which the 738 x 333 dashboard fits a screen of that size.
double FullScreenScale(QSizeF screen);

// The factor verstel --fullscreen gives Qt for a screen of that size: FullScreenScale, or a
// hair below it so that both sides of the screen are whole logical pixels (Qt rounds sizes to
// them; otherwise the window could come out a row or column of pixels short).
double FullScreenFactor(QSize screen);

// Qt reads the scale factor only when an application is made. Takes the size of the screen
// app shows windows on, ends app, and returns a new application made from argc and argv
// with FullScreenFactor for that screen (multiplying any QT_SCALE_FACTOR the user set). On
// Wayland app is kept and scaled in place instead (app/WaylandFullScreen.h).
std::unique_ptr<QApplication> RemakeScaledForFullScreen(std::unique_ptr<QApplication> app, int& argc,
                                                        char** argv);

// Shows window over the whole screen without a frame. The geometry is taken from the screen
// here: without a window manager, the full-screen request alone changes no size.
void ShowFullScreen(QWidget& window);

// True when Qt knows a touch screen: there the pointer is of no use over a full-screen dashboard.
bool HasTouchScreen();
