#pragma once
#include "platform/ColorRef.h"
#include "platform/LogFont.h"
#include "ui/TextLine.h"
#include "ui/TileText.h"

#include <QAbstractButton>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>

#include <cstddef>
#include <vector>

class QPainter;
class QTouchEvent;

// The shaped tile that shows values and takes taps. Its text is a list of runs, each in
// its own font, laid out in centred rows. Its four looks (normal, pressed, hover,
// disabled) are pictures; a paint is one copy of the chosen picture clipped to the shape.
// A paint that finds m_bDirty set takes the content (text, layout, colours) and renders the
// look it shows; each other look is rendered from that same content when it is first shown
// (hover shares the normal picture while its face is the same), until the content changes.
// When only the text changes, the normal picture is drawn over where the old and new runs'
// ink can differ, and only that part of the screen is repainted (ChangedRegion).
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

    // Repaints the tile with the window's next paint, which comes as soon as the event being
    // handled returns (or at once when its handler flushes the window).
    void RedrawWindow();
    // Like RedrawWindow, but only when the tile would look different: its text, colours, shape
    // or size differ from what its pictures show (or are about to show). For values set anew
    // on every fix that mostly stay the same. Returns whether a paint was asked for.
    // Only the part that changes is repainted (see ChangedRegion).
    bool RedrawIfChanged();
    // Takes the text and colours set since the last paint and repaints, with the window's next
    // paint, the part of the tile that they change (ChangedRegion). Returns that part.
    QRegion RedrawChange();
    // Paints what the last RedrawChange asked for now, together with everything else waiting
    // to be painted in the window, and flushes it to the screen in one go.
    void PaintNow();
    // Takes the text and colours set since the last paint; returns the part of the tile whose
    // pixels on screen they change. When the screen shows the normal look (or a hover look on
    // the same face) and only text changed since, the normal picture is drawn over now, and
    // that part is the box around the pixels that differ from the screen's (empty when none
    // do; in a scaled window, the rows around it from the shape's left edge where the shape is
    // one rectangle across, or else the whole shape); otherwise it is the whole shape.
    QRegion ChangedRegion();
    // Takes the text and colours set since the last paint or call; returns whether the tile
    // now looks different from what its pictures show, so that a paint is due. The owner
    // decides when to ask for it (RedrawWindow).
    bool TakeLookChange() { return TakeContentIfChanged(); }

    int GetDlgCtrlID() const { return m_nID; }

    // The layout the text is rendered with, for the tile's current size and text.
    TileLayout LayOut() const;

    // Takes the content and renders the four looks into their pictures now; clears m_bDirty.
    void RenderLooks();
    // The look a paint shows: disabled wins over selected (held down), that over hover.
    Look ChooseLook(bool bSelected, bool bDisabled) const;
    const QImage& LookPicture(Look look) const;

    // Renders the chosen look first if needed, then copies it clipped to the shape.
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
    bool event(QEvent* event) override;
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
    // What the pictures are rendered from, taken when m_bDirty is consumed: a look rendered
    // later shows the same text and colours as the ones rendered at once.
    struct Content
    {
        std::vector<TextLine> lines;
        TileLayout layout;                  // of lines, made by the first render after the content was taken
        std::vector<TextLine> layoutLines;  // the lines layout was made from
        bool laidOut = false;
        COLORREF faces[4] = {};  // by Look
        int edge = 1;
        QSize size;
        int textX = -1;
        // The shape and what the pictures fill from it, worked out once per shape.
        QRegion shape;
        QRegion outside;
        QRegion rims[4];  // bevel rims one and two pixels deep: up-left 1, down-right 1, 2, -2
        // The pictures' backgrounds (outside and face, no text) of the faces last rendered,
        // kept while the shape and size stay.
        struct Background
        {
            COLORREF face = 0;
            QImage picture;
        };
        Background backgrounds[4];
        std::size_t nextBackground = 0;
    };

    TextLine MakeTextLine(const QString& text, const LogFont* font) const;
    // Takes the content anew when it was marked dirty or the tile was resized; drops the
    // pictures only when what they are rendered from differs (same text, colours, shape and
    // size render the same pixels, so the ones already made are kept).
    // Returns whether it took new content (the pictures are to be rendered anew).
    bool TakeContentIfChanged();
    void EnsureLook(Look look);
    // Lays out the content's text unless it is laid out.
    void LayOutContent();
    // Whether the look's picture is the normal one (hover shares it on the same face).
    bool ShowsNormalPicture(Look look) const;
    // Brings the normal picture from the text it shows (m_normalText) to the content's, drawing
    // only where the two can differ; returns the box around the pixels that changed.
    QRect RedrawChangedText();
    QImage& Picture(Look look);
    void SendCommand(int nID);
    // A touch screen's touch events (ui/UniButtonTouch.cpp): the finger that lands first on
    // any tile of the window presses and releases as a tap does; other fingers press nothing.
    bool TouchEvent(QTouchEvent* event);
    void TrackHover(QPoint pt);
    void TakeCapture();
    void DropCapture();
    QImage RenderLook(Look look);
    QImage Background(COLORREF face);
    void DrawBevel(QPainter& painter, bool bSunken) const;

    int m_nID = 0;
    // The touch point that holds this tile down, or -1.
    int m_nTouchId = -1;
    Content m_content;
    bool m_bRendered[4] = {};  // by Look: the picture shows m_content
    // The text the normal picture shows, laid out. Valid while the picture has the content's
    // face, bevel, shape and size, so that a change of text alone is drawn over the old one.
    struct PictureText
    {
        bool valid = false;
        std::vector<TextLine> lines;
        TileLayout layout;
    };
    PictureText m_normalText;
    // The last paint of the tile on screen copied the normal picture; the screen shows it as it
    // is now but in m_rgnUnshown, where the picture changed since.
    bool m_bNormalOnScreen = false;
    QRegion m_rgnUnshown;
    // What the last RedrawChange asked to repaint.
    QRegion m_rgnAsked;
    // Counts the content taken, so that a paint sees whether it took new content itself.
    unsigned m_nContentTaken = 0;
};
