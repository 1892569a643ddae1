#include "ui/ColourScheme.h"

#include "platform/SysColors.h"

#include <algorithm>
#include <cmath>

namespace {

// Linear-light factors of the night's dimming.
constexpr double kNightFrame = 0.15;
constexpr double kNightSystem = 0.09;
constexpr double kNightPattern = 0.3;
// A picture's white comes out at this luminance: darker than a face, so that a label over it
// stays readable.
constexpr double kNightPicture = 0.03;
// The hue of the night's text: a warm white, easy on eyes used to the dark.
constexpr COLORREF kNightInkHue = RGB(255, 240, 214);

double ToLinear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int FromLinear(double linear)
{
    const double l = std::clamp(linear, 0.0, 1.0);
    const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
    return static_cast<int>(std::lround(c * 255.0));
}

// The colour with its light scaled by factor: the same hue and saturation, dimmer.
COLORREF ScaleLight(COLORREF colour, double factor)
{
    return RGB(FromLinear(ToLinear(GetRValue(colour)) * factor),
               FromLinear(ToLinear(GetGValue(colour)) * factor),
               FromLinear(ToLinear(GetBValue(colour)) * factor));
}

// The colour's hue at a relative luminance (below its own).
COLORREF AtLuminance(COLORREF colour, double luminance)
{
    const double own = RelativeLuminance(colour);
    return own <= luminance ? colour : ScaleLight(colour, luminance / own);
}

}  // namespace

double RelativeLuminance(COLORREF colour)
{
    return 0.2126 * ToLinear(GetRValue(colour)) + 0.7152 * ToLinear(GetGValue(colour))
        + 0.0722 * ToLinear(GetBValue(colour));
}

double ContrastRatio(COLORREF a, COLORREF b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

COLORREF SchemeFace(ColourScheme scheme, COLORREF day)
{
    if (scheme == ColourScheme::Day)
        return day;
    return AtLuminance(day, kNightFaceLuminance);
}

COLORREF SchemeInk(ColourScheme scheme, COLORREF day)
{
    if (scheme == ColourScheme::Day)
        return day;
    const double shadow = RelativeLuminance(GetSysColor(COLOR_BTNSHADOW));
    const double darkness = std::clamp(1.0 - RelativeLuminance(day) / shadow, 0.0, 1.0);
    return AtLuminance(kNightInkHue, kNightInkMin + (kNightInkMax - kNightInkMin) * darkness);
}

COLORREF SchemeLabel(ColourScheme scheme, COLORREF day)
{
    return scheme == ColourScheme::Day ? day : AtLuminance(day, kNightLabelMax);
}

COLORREF SchemeFrame(ColourScheme scheme, COLORREF day)
{
    return scheme == ColourScheme::Day ? day : ScaleLight(day, kNightFrame);
}

COLORREF SchemeSysColor(ColourScheme scheme, int index)
{
    const COLORREF day = GetSysColor(index);
    return scheme == ColourScheme::Day ? day : ScaleLight(day, kNightSystem);
}

namespace {

// The picture with its light scaled by factor.
QImage ScaledPicture(const QImage& day, double factor)
{
    // One table for the 256 values a channel can take.
    int table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = FromLinear(ToLinear(i) * factor);
    QImage night = day.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < night.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(night.scanLine(y));
        for (int x = 0; x < night.width(); ++x) {
            const QRgb p = row[x];
            row[x] = qRgba(table[qRed(p)], table[qGreen(p)], table[qBlue(p)], qAlpha(p));
        }
    }
    return night;
}

}  // namespace

QImage SchemePattern(ColourScheme scheme, const QImage& day)
{
    return scheme == ColourScheme::Day || day.isNull() ? day : ScaledPicture(day, kNightPattern);
}

QImage SchemePicture(ColourScheme scheme, const QImage& day)
{
    return scheme == ColourScheme::Day || day.isNull() ? day : ScaledPicture(day, kNightPicture);
}
