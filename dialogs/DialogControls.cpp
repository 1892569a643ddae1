/*
 * Makes the labels, displays and tiles that CreateControls reads from a dialog's table, and
 * changes their text afterwards. The makers return false when the control can't be created. The
 * two Show functions need a control that already exists, and repaint it themselves so that callers
 * don't have to.
 */
#include "dialogs/DialogControls.h"

#include "ui/ButtonRegion.h"

namespace {

constexpr int kAllCorners = CORNER_TOPLEFT | CORNER_TOPRIGHT | CORNER_BOTTOMRIGHT | CORNER_BOTTOMLEFT;
constexpr int kDisplayFrame = 3;

}  // namespace

bool MakeGreyLabel(CMyStatic& label, const Rect& rect, int nAlign, const LogFont& font, const QString& text,
                   QWidget* pParent)
{
    return label.CreateLabel(rect, kTileFace, nAlign, text, pParent, &font);
}

bool MakeFramedDisplay(CMyStatic& label, const Rect& rect, const LogFont& font, const QString& text,
                       QWidget* pParent)
{
    if (!label.CreateOnBlack(&font, text, rect.left, rect.top, rect.right, rect.bottom, pParent))
        return false;
    // Set after creation, so the redraw below is what brings the frame onto the screen.
    label.m_nRadius = kDisplayFrame;
    label.m_clrFrame = kTileFace;
    label.RedrawWindow();
    return true;
}

bool MakeTile(CUniButton& tile, int nID, int x, int y, int nRadius, int nHeight, int nWidth, COLORREF face,
              const LogFont& font, const QString& text, QWidget* pParent)
{
    tile.m_nEdge = 1;
    tile.SetFaceColours(face);
    if (!tile.CreateButton(text, MakeButtonRegion(nRadius, nHeight, nWidth, kAllCorners), pParent, nID, x, y))
        return false;
    // CreateButton takes no font; the caption gets its font here.
    tile.SetCaption(text, &font);
    return true;
}

void ShowCaption(CUniButton& tile, const QString& text, const LogFont& font)
{
    tile.SetCaption(text, &font);
    tile.RedrawWindow();
}

void ShowText(CMyStatic& label, const QString& text)
{
    label.SetWindowText(text);
    label.RedrawWindow();
}
