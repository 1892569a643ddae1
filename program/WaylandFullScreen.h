#pragma once

// verstel on Qt's Wayland platform (qt6-wayland). A Wayland client cannot place itself, and a
// second application in the same process does not show a window there: --fullscreen scales
// the one application before its first window and asks the compositor for the full-screen
// state, which gives the window the whole output.

// True when Qt draws through its Wayland platform.
bool OnWayland();

// Sets Qt's scale factor in the running application to FullScreenFactor for the size the
// compositor gives a full-screen window on the primary screen (FullScreenProbe.h; the output's
// size when it gives none), multiplying any QT_SCALE_FACTOR the user set. Call before any
// window exists.
void ScaleForWaylandFullScreen();
