#pragma once
// The size a Wayland compositor gives a full-screen window, learnt before the dashboard exists.
// A client cannot ask for it: the compositor tells it in a configure, and some tell it only
// once the window has shown a first picture (cage spans a full-screen window over all its
// outputs, 2560 x 720 for two panels of 1280 x 720, and says so after the window is mapped).
// Qt's scale factor must be set while no window exists, so a small black window is shown full
// screen, its size taken from the compositor, and the window destroyed again.
#include <QSize>

#include <chrono>

class QScreen;

// The size, in the units Qt lays windows out in now, that the compositor gave a full-screen
// window on screen; the screen's own size when the compositor gave none within wait.
QSize ProbeFullScreenSize(QScreen& screen, std::chrono::milliseconds wait);
