#include "ui/UniButton.h"

#include "platform/SysColors.h"
#include "platform/TileColours.h"
#include "ui/MyDialog.h"
#include "ui/TilePaint.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include <cmath>
#include <cstddef>

namespace {

constexpr qsizetype kMaxPiece = 255;
// Room for 30 characters and the terminator.
constexpr int kFaceRoom = 31;

LogFont CopyFont(const LogFont& font)
{
    LogFont lf = font;
    for (int i = kFaceRoom - 1; i < 32; ++i)
        lf.lfFaceName[i] = 0;
    return lf;
}

}  // namespace

CUniButton::CUniButton(QWidget* pParent)
    : QAbstractButton(pParent)
    , m_clrNormal(GetSysColor(COLOR_BTNFACE))
    , m_clrPressed(GetSysColor(COLOR_BTNFACE))
    , m_clrHover(GetSysColor(COLOR_BTNFACE))
    , m_clrDisabled(GetSysColor(COLOR_BTNFACE))
{
    // The cached picture covers the whole shape: nothing to erase first (see event()).
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    // Touches come as touch events, handled by the tile itself (Qt makes mouse events only
    // from touches that no widget takes).
    setAttribute(Qt::WA_AcceptTouchEvents);
    connect(this, &QAbstractButton::clicked, this, [this] { SendCommand(m_nID); });
}

CUniButton::~CUniButton() = default;

bool CUniButton::CreateButton(const QString& caption, const QRegion& rgn, QWidget* pParent, int nID, int x,
                              int y)
{
    m_hRgn = rgn;
    m_hRgn.translate(-m_hRgn.boundingRect().topLeft());
    const QRect box = m_hRgn.boundingRect();
    m_ptCenter = QPoint(box.left() + box.width() / 2, box.top() + box.height() / 2);
    if (!pParent)
        return false;

    setParent(pParent);
    m_nID = nID;
    if (const auto* dialog = qobject_cast<const CMyDialog*>(pParent))
        m_scheme = dialog->GetColourScheme();
    setText(caption);
    setGeometry(box.translated(x, y));
    setMask(m_hRgn);
    m_bDirty = true;
    show();
    SetCaption(caption, nullptr);
    return true;
}

void CUniButton::SetCaption(const QString& text, const LogFont* font)
{
    m_lines.clear();
    QString piece;
    for (const QChar ch : text) {
        piece += ch;
        if (ch == u' ' || piece.size() == kMaxPiece) {
            m_lines.push_back(MakeTextLine(piece, font));
            piece.clear();
        }
    }
    m_lines.push_back(MakeTextLine(piece, font));
    m_bDirty = true;
}

TextLine CUniButton::MakeTextLine(const QString& text, const LogFont* font) const
{
    TextLine line;
    line.text = text;
    line.colour = 0;
    if (!font)
        font = ParentLogFont(parentWidget());
    line.font = font ? CopyFont(*font) : MakeLogFont(u"Times New Roman", -14, 700);
    return line;
}

bool CUniButton::SetTextLine(int nIndex, const QString& text, const LogFont* font)
{
    const int count = static_cast<int>(m_lines.size());
    if (nIndex < 0 || nIndex == count)
        return false;
    TextLine line = MakeTextLine(text, font);
    if (nIndex > count)
        m_lines.push_back(std::move(line));
    else
        m_lines[static_cast<std::size_t>(nIndex)] = std::move(line);
    m_bDirty = true;
    return true;
}

void CUniButton::SetFaceColours(COLORREF face)
{
    m_clrNormal = face;
    m_clrHover = face;
    m_clrDisabled = face;
    m_clrPressed = kTilePressed;
}

void CUniButton::SetColourScheme(ColourScheme scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    // The screen shows the other scheme's picture.
    m_bNormalOnScreen = false;
    RedrawWindow();
}

void CUniButton::RedrawWindow()
{
    // Scheduled, not painted here: the tiles changed by one event reach the screen together,
    // in one paint of the window and one flush (see CVerstelDlg's handling of a fix). Only the
    // shape: the tile's picture covers it, so the window has nothing to paint under the tile.
    m_rgnAsked += m_hRgn;
    update(m_hRgn);
}

bool CUniButton::RedrawIfChanged()
{
    const bool taken = TakeContentIfChanged();
    if (!taken && !m_bChangeHeld)
        return false;
    m_bChangeHeld = false;
    const QRegion part = ChangedRegion();
    if (part.isEmpty())
        return false;
    m_rgnAsked += part;
    update(part);
    return true;
}

void CUniButton::PaintNow()
{
    if (!m_rgnAsked.isEmpty())
        repaint(m_rgnAsked);
}

bool CUniButton::HoldChange()
{
    if (TakeContentIfChanged())
        m_bChangeHeld = true;
    return m_bChangeHeld;
}

QRegion CUniButton::ChangedRegion()
{
    TakeContentIfChanged();
    if (!m_bNormalOnScreen || !Pictures().ShowsNormal(ShownLook()) || Pictures().Frame().size != size())
        return m_hRgn;
    // The look is rendered now instead of in the paint, so that the paint covers no more than
    // the pixels that change.
    EnsureLook(Look::Normal);
    if (!m_bNormalOnScreen)
        return m_hRgn;
    if (devicePixelRatioF() == 1.0 || m_rgnUnshown.isEmpty())
        return m_rgnUnshown;
    return ScaledRepaintPart(m_hRgn, m_rgnUnshown, width());
}

TileLayout CUniButton::LayOut() const
{
    return LayOutTextLines(m_lines, width(), m_ptCenter, m_nTextX);
}

CUniButton::Look CUniButton::ChooseLook(bool bSelected, bool bDisabled) const
{
    if (bDisabled)
        return Look::Disabled;
    if (bSelected)
        return Look::Pressed;
    if (m_bHover)
        return Look::Hover;
    return Look::Normal;
}

bool CUniButton::TakeContentIfChanged()
{
    bool& behind = m_bBehind[SchemeIndex(m_scheme)];
    if (!m_bDirty && !behind && Pictures().Frame().size == size())
        return false;
    // The other scheme's pictures take what was set when the tile is next shown in it.
    if (m_bDirty) {
        for (bool& b : m_bBehind)
            b = true;
    }
    m_bDirty = false;
    behind = false;
    TileFrame frame;
    frame.faces[static_cast<int>(Look::Normal)] = m_clrNormal;
    frame.faces[static_cast<int>(Look::Pressed)] = m_clrPressed;
    frame.faces[static_cast<int>(Look::Hover)] = m_clrHover;
    frame.faces[static_cast<int>(Look::Disabled)] = m_clrDisabled;
    frame.edge = m_nEdge;
    frame.textX = m_nTextX;
    frame.shape = m_hRgn;
    frame.size = size();
    frame.centre = m_ptCenter;
    const TilePictures::Change change = Pictures().Take(m_lines, frame);
    if (change == TilePictures::Change::None)
        return false;
    // A new frame renders the normal picture anew: the screen no longer shows it. (A new text
    // alone is drawn over it, and the screen differs only where that changes, see EnsureLook.)
    if (change == TilePictures::Change::Frame)
        m_bNormalOnScreen = false;
    ++m_nContentTaken;
    return true;
}

void CUniButton::EnsureLook(Look look)
{
    TakeContentIfChanged();
    const TilePictures::NormalChange change = Pictures().Render(look);
    // Until a paint of the tile copies it to the screen (see paintEvent).
    if (change.renderedAnew)
        m_bNormalOnScreen = false;
    else if (!change.changed.isEmpty())
        m_rgnUnshown += m_hRgn.intersected(change.changed);
}

void CUniButton::RenderLooks()
{
    m_bDirty = true;
    for (Look look : {Look::Normal, Look::Pressed, Look::Hover, Look::Disabled})
        EnsureLook(look);
}

void CUniButton::DrawItem(QPainter& painter, bool bSelected, bool bDisabled)
{
    const Look look = ChooseLook(bSelected, bDisabled);
    EnsureLook(look);
    // Unscaled, the paint's own clip already keeps to the shape (Qt clips a widget's paint to
    // its mask); a painter of another device, as in a picture of the window, is clipped.
    PaintTilePicture(painter, Pictures().Picture(look), m_hRgn, painter.device() != this);
}

bool CUniButton::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: return TouchEvent(static_cast<QTouchEvent*>(event));
    default: break;
    }
    const bool handled = QAbstractButton::event(event);
    // Styles that draw buttons themselves (Fusion among them) clear the attribute when they
    // polish a button; set it again so that the window paints nothing under a repainted tile.
    // Only at whole-pixel scales: at a fractional one (a full-screen dashboard) the copy
    // clipped to the scaled shape and Qt's scaled shape part a row here and there, and
    // the window's background must show there.
    if (event->type() == QEvent::Polish || event->type() == QEvent::ScreenChangeInternal) {
        const qreal ratio = devicePixelRatioF();
        setAttribute(Qt::WA_OpaquePaintEvent, ratio == std::floor(ratio));
        // On another screen the window is painted anew, maybe at another scale.
        m_bNormalOnScreen = false;
    }
    return handled;
}

void CUniButton::paintEvent(QPaintEvent* event)
{
    const unsigned taken = m_nContentTaken;
    {
        QPainter painter(this);
        DrawItem(painter, isDown(), !isEnabled());
        // A paint into the window's backing store reaches the screen; one redirected elsewhere
        // (a grab of the window) does not. A closed window has no platform window, and Qt's
        // Wayland backing store then has no paint device to ask for.
        QBackingStore* store = backingStore();
        const QWindow* shown = window()->windowHandle();
        if (store && shown != nullptr && shown->handle() != nullptr
            && redirected(nullptr) == store->paintDevice()) {
            // What the paint did not cover still shows what it showed before.
            m_rgnUnshown = m_bNormalOnScreen ? m_rgnUnshown.subtracted(event->region())
                                             : m_hRgn.subtracted(event->region());
            m_rgnAsked -= event->region();
            m_bNormalOnScreen = Pictures().ShowsNormal(ShownLook());
        }
    }
    // Content this paint took itself (set with no repaint asked for it) may lie outside what
    // the paint covers, as a repaint of only a changed part does: show it all with the next.
    if (m_nContentTaken != taken && !m_hRgn.subtracted(event->region()).isEmpty())
        update(m_hRgn);
}

void CUniButton::SendCommand(int nID)
{
    if (auto* dialog = qobject_cast<CMyDialog*>(parentWidget()))
        dialog->OnCommand(nID);
}

void CUniButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    m_bPressed = true;
    QPointer<CUniButton> self(this);
    QAbstractButton::mousePressEvent(event);
    if (self && m_nCommandId != 0)
        SendCommand(m_nCommandId);
}

void CUniButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractButton::mouseReleaseEvent(event);
        return;
    }
    const QPoint pt = event->position().toPoint();
    // The click's handler may close or delete the dialog, and the tile with it.
    QPointer<CUniButton> self(this);
    QAbstractButton::mouseReleaseEvent(event);
    if (!self)
        return;
    m_bPressed = false;
    TrackHover(pt);
}

void CUniButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bPressed)
        TrackHover(event->position().toPoint());
    QAbstractButton::mouseMoveEvent(event);
}

void CUniButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second tap is a second press of the button, not a double click.
    if (event->button() == Qt::LeftButton)
        QAbstractButton::mousePressEvent(event);
    else
        QAbstractButton::mouseDoubleClickEvent(event);
}

void CUniButton::leaveEvent(QEvent* event)
{
    if (!m_bPressed)
        TrackHover(QPoint(-1, -1));
    QAbstractButton::leaveEvent(event);
}

void CUniButton::TrackHover(QPoint pt)
{
    const bool inside = rect().contains(pt) && m_hRgn.contains(pt);
    if (inside) {
        if (m_bHover)
            return;
        m_bHover = true;
        RedrawWindow();
        return;
    }
    m_bHover = false;
    RedrawWindow();
}
