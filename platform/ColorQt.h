#pragma once
#include "platform/ColorRef.h"

#include <QColor>

// A COLORREF (0x00BBGGRR) as an opaque QColor.
inline QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The red, green and blue of a QColor as a COLORREF; alpha is dropped.
inline COLORREF FromQColor(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return RGB(rgb.red(), rgb.green(), rgb.blue());
}
