#pragma once
#include "platform/ColorRef.h"
#include "platform/LogFont.h"
#include "platform/SharedFonts.h"
#include "platform/TileColours.h"
#include "ui/MyStatic.h"
#include "ui/Rect.h"
#include "ui/UniButton.h"

#include <QWidget>

#include <cstddef>

// A grey label at rect.
bool MakeGreyLabel(CMyStatic& label, const Rect& rect, int nAlign, const LogFont& font, const QString& text,
                   QWidget* pParent);
// A black value display at rect with the rounded grey frame 3 pixels wide, drawn at once.
bool MakeFramedDisplay(CMyStatic& label, const Rect& rect, const LogFont& font, const QString& text,
                       QWidget* pParent);
// A tile with all corners rounded at (x, y) with bevel 1, face colour face (normal, hover,
// disabled) and the pressed face; the caption set again in font after creation.
bool MakeTile(CUniButton& tile, int nID, int x, int y, int nRadius, int nHeight, int nWidth, COLORREF face,
              const LogFont& font, const QString& text, QWidget* pParent);

// Sets the caption in font and repaints the tile now.
void ShowCaption(CUniButton& tile, const QString& text, const LogFont& font);
// Sets the text and repaints the label now.
void ShowText(CMyStatic& label, const QString& text);

enum class ControlKind {
    Label,
    Display,
    Tile
};

// One control of a dialog's table, bound to the dialog member it creates. Labels and
// displays take rect as edges; a tile stands at (rect.left, rect.top) with the size of rect.
template <class D> struct DialogControl
{
    ControlKind kind;
    CMyStatic D::*label;
    CUniButton D::*tile;
    int nID;
    Rect rect;
    int nAlignOrRadius;  // label alignment, or tile corner radius
    LogFont SharedFonts::*font;
    const char* text;  // UTF-8
    COLORREF face;
};

template <class D>
constexpr DialogControl<D> Label(CMyStatic D::*member, Rect rect, int nAlign, LogFont SharedFonts::*font,
                                 const char* text)
{
    return {ControlKind::Label, member, nullptr, 0, rect, nAlign, font, text, kTileFace};
}

template <class D>
constexpr DialogControl<D> Display(CMyStatic D::*member, Rect rect, LogFont SharedFonts::*font,
                                   const char* text)
{
    return {ControlKind::Display, member, nullptr, 0, rect, LABEL_RIGHT, font, text, 0};
}

// A tile at (x, y) with region radius, height and width.
template <class D>
constexpr DialogControl<D> Tile(CUniButton D::*member, int nID, int x, int y, int nRadius, int nHeight,
                                int nWidth, LogFont SharedFonts::*font, const char* text,
                                COLORREF face = kTileFace)
{
    return {ControlKind::Tile, nullptr, member, nID, {x, y, x + nWidth, y + nHeight},
            nRadius,           font,    text,   face};
}

// Creates the controls of a dialog in the order of its table, as children of dialog, each
// in its font of fonts.
template <class D, std::size_t N>
void CreateControls(D& dialog, const SharedFonts& fonts, const DialogControl<D> (&table)[N])
{
    for (const DialogControl<D>& c : table) {
        const LogFont& font = fonts.*c.font;
        const QString text = QString::fromUtf8(c.text);
        switch (c.kind) {
        case ControlKind::Label:
            MakeGreyLabel(dialog.*c.label, c.rect, c.nAlignOrRadius, font, text, &dialog);
            break;
        case ControlKind::Display: MakeFramedDisplay(dialog.*c.label, c.rect, font, text, &dialog); break;
        case ControlKind::Tile:
            MakeTile(dialog.*c.tile, c.nID, c.rect.left, c.rect.top, c.nAlignOrRadius, c.rect.Height(),
                     c.rect.Width(), c.face, font, text, &dialog);
            break;
        }
    }
}
