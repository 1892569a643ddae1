#pragma once
#include "platform/ColorRef.h"
#include "platform/LogFont.h"
#include "ui/ColourScheme.h"
#include "ui/TextLine.h"
#include "ui/TileFrame.h"
#include "ui/TilePictures.h"
#include "ui/TileText.h"

#include <QAbstractButton>
#include <QImage>
#include <QPoint>
#include <QRegion>

#include <vector>

class QPainter;
class QTouchEvent;

// The shaped tile that shows values and takes taps. Its text is a list of runs, each in
// its own font, laid out in centred rows. Its four looks (normal, pressed, hover,
// disabled) are pictures (TilePictures); a paint is one copy of the chosen picture clipped to
// the shape. A paint that finds m_bDirty set (by setting text) hands the text and colours to
// the pictures and renders the look it shows; each other look is rendered when it is first
// shown. Colours set alone wait for the next text.
//
// Setting the text or the colours repaints nothing by itself. RedrawWindow repaints the whole
// tile; RedrawIfChanged repaints only what a change of text and colours alters on screen: when
// the screen shows the normal look and only text changed, the box around the pixels that
// differ. An owner that gathers the changes of several events into one paint holds each
// tile's change (HoldChange), asks for the parts with RedrawIfChanged and paints them with
// PaintNow.
//
// A tap whose release lies inside the tile reaches the parent as OnCommand(id) when the
// parent is a CMyDialog (and as the clicked() signal in any case). The handler may close
// or delete the dialog: the tile touches nothing of itself afterwards. The tile never grabs
// the pointer: on X11 a grab covers the whole screen and would swallow the next click meant
// for another program. Mouse tracking and leave events tell when the pointer goes, and Qt's
// implicit grab keeps a held press on the tile.
class CUniButton : public QAbstractButton
{
    Q_OBJECT

public:
    using Look = TileLook;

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
    // held down. Like the text, it shows once a repaint is asked for.
    void SetFaceColours(COLORREF face);

    // Repaints the whole tile with the window's next paint, which comes as soon as the event
    // being handled returns (or at once with PaintNow).
    void RedrawWindow();
    // Takes the text and colours set since they were last taken (and a change HoldChange held)
    // and, when the tile looks different, asks the window's next paint for the part of the screen
    // that changes: the box around the pixels that differ when the screen shows the normal
    // look (or hover on the same face) and only text changed, else the whole shape (in a
    // scaled window, the rows of the box from the shape's left edge where the shape is one
    // rectangle across). Returns whether it asked for a paint.
    bool RedrawIfChanged();
    // Paints what RedrawWindow and RedrawIfChanged asked for and no paint has shown yet, now,
    // together with everything else waiting to be painted in the window, in one flush.
    void PaintNow();
    // Takes the text and colours set since they were last taken without asking for a paint: a
    // change is held for the next RedrawIfChanged. Returns whether a change is held.
    bool HoldChange();

    int GetDlgCtrlID() const { return m_nID; }

    // The colours the tile is drawn in; a change repaints it whole with the next paint. A tile
    // takes its parent dialog's scheme when it is created.
    void SetColourScheme(ColourScheme scheme);
    ColourScheme GetColourScheme() const { return m_scheme; }

    // The layout the text is rendered with, for the tile's current size and text.
    TileLayout LayOut() const;

    // The look a paint shows: disabled wins over selected (held down), that over hover.
    Look ChooseLook(bool bSelected, bool bDisabled) const;
    // The look the tile shows now.
    Look ShownLook() const { return ChooseLook(isDown(), !isEnabled()); }

    // Takes the text and colours and renders the four looks into their pictures now.
    void RenderLooks();
    const QImage& LookPicture(Look look) const { return Pictures().Picture(look); }

    // Renders the chosen look first if needed, then copies it clipped to the shape.
    void DrawItem(QPainter& painter, bool bSelected, bool bDisabled);

    // Bevel: 1 or 2 pixels (any other value draws 1); also the pressed text's shift.
    int m_nEdge = 1;
    COLORREF m_clrNormal;
    COLORREF m_clrPressed;
    COLORREF m_clrHover;
    COLORREF m_clrDisabled;
    // Centre of the shape in the tile's coordinates; the text block is centred on it.
    QPoint m_ptCenter;
    // Held down by a press the tile handled, until the release.
    bool m_bPressed = false;
    // The pointer is known to be inside the shape.
    bool m_bHover = false;
    // The shape, also the widget's mask.
    QRegion m_hRgn;
    // Set with the text (and by RenderLooks): the text and colours are to be handed to the
    // pictures.
    bool m_bDirty = true;
    std::vector<TextLine> m_lines;
    // -1: rows centred; otherwise the x at which every row starts.
    int m_nTextX = -1;
    // 0: nothing; otherwise a command sent to the parent at once on a press.
    int m_nCommandId = 0;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TextLine MakeTextLine(const QString& text, const LogFont* font) const;
    // Hands the text and colours to the pictures when they were marked dirty or the tile was
    // resized. Returns whether the pictures took something new (they are to be rendered
    // anew); the same text, colours, shape and size render the same pixels, so the pictures
    // already made are kept.
    bool TakeContentIfChanged();
    // Takes the content if changed and renders the look, noting what changed on screen.
    void EnsureLook(Look look);
    // The part of the tile whose pixels on screen differ from what it is to show (see
    // RedrawIfChanged).
    QRegion ChangedRegion();
    void SendCommand(int nID);
    // A touch screen's touch events (ui/UniButtonTouch.cpp): the finger that lands first on
    // any tile of the window presses and releases as a tap does; other fingers press nothing.
    bool TouchEvent(QTouchEvent* event);
    void TrackHover(QPoint pt);
    TilePictures& Pictures() { return m_pictures[SchemeIndex(m_scheme)]; }
    const TilePictures& Pictures() const { return m_pictures[SchemeIndex(m_scheme)]; }

    int m_nID = 0;
    // The touch point that holds this tile down, or -1.
    int m_nTouchId = -1;
    ColourScheme m_scheme = ColourScheme::Day;
    TilePictures m_pictures[kColourSchemes]
        = {TilePictures(ColourScheme::Day), TilePictures(ColourScheme::Night)};
    // A scheme's pictures have not taken the text and colours set last (they were taken by
    // another scheme's).
    bool m_bBehind[kColourSchemes] = {};
    // The last paint of the tile on screen copied the normal picture; the screen shows it as it
    // is now but in m_rgnUnshown, where the picture changed since.
    bool m_bNormalOnScreen = false;
    QRegion m_rgnUnshown;
    // What RedrawWindow and RedrawIfChanged asked to repaint and no paint has covered yet.
    QRegion m_rgnAsked;
    // HoldChange took a change that RedrawIfChanged has not asked to repaint yet.
    bool m_bChangeHeld = false;
    // Counts the content taken, so that a paint sees whether it took new content itself.
    unsigned m_nContentTaken = 0;
};
