#pragma once
// Figures of light taken from pictures of windows: the mean relative luminance, and the text
// of an area against its face (the colour most of the area has).
#include "platform/ColorQt.h"
#include "ui/ColourScheme.h"

#include <QImage>
#include <QRegion>

#include <map>

namespace lighttest {

inline double MeanLuminance(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[row[x] | 0xFF000000u];
    }
    double sum = 0.0;
    for (const auto& [rgbValue, count] : counts)
        sum += RelativeLuminance(FromQColor(QColor(rgbValue))) * count;
    return sum / (static_cast<double>(rgb.width()) * rgb.height());
}

struct InkOnFace
{
    COLORREF face = 0;   // the colour most pixels of the area have
    COLORREF ink = 0;    // the pixel of the area that stands out most from the face
    int nInkPixels = 0;  // pixels of exactly the ink's colour
    double Contrast() const { return ContrastRatio(ink, face); }
};

// The text of the area of the picture (in its coordinates) against its face.
inline InkOnFace TextOnFace(const QImage& picture, const QRegion& area)
{
    std::map<COLORREF, int> counts;
    for (const QRect& r : area.intersected(picture.rect())) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ++counts[FromQColor(picture.pixelColor(x, y))];
    }
    InkOnFace found;
    int most = 0;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            most = count;
            found.face = colour;
        }
    }
    double best = 0.0;
    for (const auto& [colour, count] : counts) {
        const double contrast = ContrastRatio(colour, found.face);
        if (contrast > best) {
            best = contrast;
            found.ink = colour;
            found.nInkPixels = count;
        }
    }
    return found;
}

// The colour of the lightest pixel of the area.
inline COLORREF LightestIn(const QImage& picture, const QRegion& area)
{
    COLORREF lightest = 0;
    for (const QRect& r : area.intersected(picture.rect())) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const COLORREF c = FromQColor(picture.pixelColor(x, y));
                if (RelativeLuminance(c) > RelativeLuminance(lightest))
                    lightest = c;
            }
    }
    return lightest;
}

}  // namespace lighttest
