#pragma once
#include "platform/ColorRef.h"
#include "platform/LogFont.h"

#include <QString>

#include <cstring>
#include <type_traits>

// One run of a tile's text in its own font. Several runs can share a row; the exact text
// "\n " is not drawn but starts a new row.
struct TextLine
{
    QString text;
    COLORREF colour = 0;
    LogFont font;
};

// Whether two runs are in the same font: every field and every character of the face alike.
inline bool SameFont(const LogFont& a, const LogFont& b)
{
    static_assert(std::has_unique_object_representations_v<LogFont>);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Whether a run is the row break "\n ".
inline bool IsRowBreak(const QString& text)
{
    return text == QStringLiteral("\n ");
}
