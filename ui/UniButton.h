#pragma once
#include "platform/ColorRef.h"
#include "platform/LogFont.h"
#include "ui/TextLine.h"
#include "ui/TileText.h"

#include <QAbstractButton>
#include <QImage>
#include <QPoint>
#include <QRegion>

#include <vector>

class QPainter;

// The shaped tile that shows values and takes taps. Its text is a list of runs, each in
// its own font, laid out in centred rows. Its four looks (normal, pressed, hover,
// disabled) are rendered into pictures only when m_bDirty is set; a paint is one copy of
// the chosen picture clipped to the shape.
//
// A tap whose release lies inside the tile reaches the parent as OnCommand(id) when the
// parent is a CMyDialog (and as the clicked() signal in any case). The handler may close
// or delete the dialog: the tile touches nothing of itself afterwards. Setting the text
// or the colours does not repaint: call RedrawWindow() after it.
class CUniButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Look {
        Normal,
        Pressed,
        Hover,
        Disabled
    };

    explicit CUniButton(QWidget* pParent = nullptr);
    ~CUniButton() override;

    // Makes the tile a visible child of pParent with the shape of rgn (a copy, moved so
    // that its box starts at (0, 0)) at (x, y) in pParent's client coordinates, control ID
    // nID and the caption in the parent's font. Returns false when there is no parent.
    bool CreateButton(const QString& caption, const QRegion& rgn, QWidget* pParent, int nID, int x, int y);

    // Replaces all text: one run per piece of caption, a piece ending after each space
    // (U+0020) or at 255 characters; the last piece is kept even when empty.
    void SetCaption(const QString& text, const LogFont* font);

    // Sets run nIndex (0 to count - 1) or, for an index above the count, appends one.
    // An index equal to the count or negative is rejected: false, nothing changes.
    // A null font takes the parent's font, else Times New Roman -14 bold.
    bool SetTextLine(int nIndex, const QString& text, const LogFont* font);

    // The normal, hover and disabled looks in face, the pressed look in the blue of a tile
    // held down. Like the text, it shows at the next RedrawWindow().
    void SetFaceColours(COLORREF face);

    // Repaints the tile now.
    void RedrawWindow();

    int GetDlgCtrlID() const { return m_nID; }

    // The layout the text is rendered with, for the tile's current size and text.
    TileLayout LayOut() const;

    // Renders the four looks into their pictures and clears m_bDirty.
    void RenderLooks();
    // The look a paint shows: disabled wins over selected (held down), that over hover.
    Look ChooseLook(bool bSelected, bool bDisabled) const;
    const QImage& LookPicture(Look look) const;

    // Renders first if needed, then copies the chosen picture clipped to the shape.
    void DrawItem(QPainter& painter, bool bSelected, bool bDisabled);

    // Bevel: 1 or 2 pixels (any other value draws 1); also the pressed text's shift.
    int m_nEdge = 1;
    COLORREF m_clrNormal;
    COLORREF m_clrPressed;
    COLORREF m_clrHover;
    COLORREF m_clrDisabled;
    QImage m_bmpNormal;
    QImage m_bmpPressed;
    QImage m_bmpHover;
    QImage m_bmpDisabled;
    // Centre of the shape in the tile's coordinates; the text block is centred on it.
    QPoint m_ptCenter;
    // Held down by a press the tile handled, until the release.
    bool m_bPressed = false;
    // The pointer is known to be inside the shape.
    bool m_bHover = false;
    // The tile follows the pointer (after a press or a tap) until it leaves the shape.
    bool m_bCaptured = false;
    // The shape, also the widget's mask.
    QRegion m_hRgn;
    bool m_bDirty = true;
    std::vector<TextLine> m_lines;
    // -1: rows centred; otherwise the x at which every row starts.
    int m_nTextX = -1;
    // 0: nothing; otherwise a command sent to the parent at once on a press.
    int m_nCommandId = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TextLine MakeTextLine(const QString& text, const LogFont* font) const;
    void SendCommand(int nID);
    void TrackHover(QPoint pt);
    void TakeCapture();
    void DropCapture();
    QImage RenderLook(COLORREF face, bool bEmbossed, bool bSunken) const;
    void DrawBevel(QPainter& painter, bool bSunken) const;

    int m_nID = 0;
};
