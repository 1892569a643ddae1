#pragma once
#include "platform/ColorRef.h"

#include <QImage>

// The two sets of colours every window is drawn in: the day's, as the windows were made, and
// the night's, derived from them by the rules below so that any colour a window uses has its
// night twin. At night the faces are dark and keep their hue (speed control's green, yellow and
// red stay recognisable), the text is light but dimmed, and everything stays readable: a text's
// contrast with its face is at least 5:1 by construction (relative luminance of a face at most
// kNightFaceLuminance, of a text at least kNightInkMin).
enum class ColourScheme {
    Day,
    Night
};

constexpr int kColourSchemes = 2;

constexpr int SchemeIndex(ColourScheme scheme)
{
    return static_cast<int>(scheme);
}

constexpr double kNightFaceLuminance = 0.04;
constexpr double kNightInkMin = 0.40;
constexpr double kNightInkMax = 0.58;
constexpr double kNightLabelMax = 0.36;

// A tile's face: at night of no more than kNightFaceLuminance, in the day's hue.
COLORREF SchemeFace(ColourScheme scheme, COLORREF day);
// A run of text on a tile's face: at night a warm light grey, the lighter the darker the day's
// ink (black gives kNightInkMax, the shadow grey of a faded or disabled text kNightInkMin).
COLORREF SchemeInk(ColourScheme scheme, COLORREF day);
// A label's text on the window's dark background, and the value display's: at night of no more
// than kNightLabelMax.
COLORREF SchemeLabel(ColourScheme scheme, COLORREF day);
// A label's frame, a line around a text: darker than the text.
COLORREF SchemeFrame(ColourScheme scheme, COLORREF day);
// A system colour by index (the bevel, the embossed text's under-copy).
COLORREF SchemeSysColor(ColourScheme scheme, int index);
// The window's background pattern: at night dimmed.
QImage SchemePattern(ColourScheme scheme, const QImage& day);
// A picture the window shows (the camera picture): at night its white as dark as a dark face,
// so that a label drawn over it stays readable.
QImage SchemePicture(ColourScheme scheme, const QImage& day);

// The relative luminance of a colour, 0 (black) to 1 (white), as the contrast of text is
// reckoned: (lighter + 0.05) / (darker + 0.05).
double RelativeLuminance(COLORREF colour);
double ContrastRatio(COLORREF a, COLORREF b);
