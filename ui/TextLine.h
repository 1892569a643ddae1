#pragma once
#include "platform/ColorRef.h"
#include "platform/LogFont.h"

#include <QString>

// One run of a tile's text in its own font. Several runs can share a row; the exact text
// "\n " is not drawn but starts a new row.
struct TextLine
{
    QString text;
    COLORREF colour = 0;
    LogFont font;
};

// Whether a run is the row break "\n ".
inline bool IsRowBreak(const QString& text)
{
    return text == QStringLiteral("\n ");
}
