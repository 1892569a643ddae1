#include "ui/UniButton.h"

#include "platform/ColorQt.h"
#include "platform/SysColors.h"
#include "platform/TileColours.h"
#include "ui/MyDialog.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace {

constexpr qsizetype kMaxPiece = 255;
// Rows of the picture copied by one drawImage in a paint (see DrawItem).
constexpr int kPaintBand = 48;
// Room for 30 characters and the terminator.
constexpr int kFaceRoom = 31;

LogFont CopyFont(const LogFont& font)
{
    LogFont lf = font;
    for (int i = kFaceRoom - 1; i < 32; ++i)
        lf.lfFaceName[i] = 0;
    return lf;
}

bool SameLines(const std::vector<TextLine>& a, const std::vector<TextLine>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TextLine& x, const TextLine& y) {
        return x.colour == y.colour && x.text == y.text && SameFont(x.font, y.font);
    });
}

// The box around the pixels of after, from at on, that differ from before (of before's size).
QRect DifferingPixels(const QImage& before, const QImage& after, QPoint at)
{
    int top = -1;
    int bottom = -1;
    int left = before.width();
    int right = -1;
    for (int y = 0; y < before.height(); ++y) {
        const auto* old = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* now = reinterpret_cast<const QRgb*>(after.constScanLine(at.y() + y)) + at.x();
        if (std::equal(old, old + before.width(), now))
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        int x = 0;
        while (old[x] == now[x])
            ++x;
        left = std::min(left, x);
        x = before.width() - 1;
        while (old[x] == now[x])
            --x;
        right = std::max(right, x);
    }
    if (top < 0)
        return {};
    return QRect(QPoint(left, top) + at, QPoint(right, bottom) + at);
}

void FillRegion(QPainter& painter, const QRegion& region, COLORREF colour)
{
    const QColor c = ToQColor(colour);
    for (const QRect& r : region)
        painter.fillRect(r, c);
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
    setText(caption);
    setGeometry(box.translated(x, y));
    setMask(m_hRgn);
    m_bDirty = true;
    // A modal dialog over our window must end the hover tracking, as it does on other systems.
    pParent->window()->installEventFilter(this);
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

void CUniButton::RedrawWindow()
{
    // Scheduled, not painted here: the tiles changed by one event reach the screen together,
    // in one paint of the window and one flush (see CVerstelDlg's handling of a fix). Only the
    // shape: the tile's picture covers it, so the window has nothing to paint under the tile.
    update(m_hRgn);
}

bool CUniButton::RedrawIfChanged()
{
    if (!TakeContentIfChanged())
        return false;
    RedrawChange();
    return true;
}

QRegion CUniButton::RedrawChange()
{
    m_rgnAsked = ChangedRegion();
    if (!m_rgnAsked.isEmpty())
        update(m_rgnAsked);
    return m_rgnAsked;
}

void CUniButton::PaintNow()
{
    if (!m_rgnAsked.isEmpty())
        repaint(m_rgnAsked);
}

QRegion CUniButton::ChangedRegion()
{
    TakeContentIfChanged();
    if (!m_bNormalOnScreen || !ShowsNormalPicture(ChooseLook(isDown(), !isEnabled()))
        || m_content.size != size())
        return m_hRgn;
    // The look is rendered now instead of in the paint, so that the paint covers no more than
    // the pixels that change.
    EnsureLook(Look::Normal);
    if (!m_bNormalOnScreen)
        return m_hRgn;
    if (devicePixelRatioF() == 1.0 || m_rgnUnshown.isEmpty())
        return m_rgnUnshown;
    // Scaled (the full-screen dashboard), a screen row or column can take its pixels from
    // either of two rows or columns of the picture, and which one Qt's raster engine picks
    // depends on where the clip lets a run of pixels start. So a part is repainted only where
    // that comes out as in a repaint of the whole shape: on a shaped tile (drawn by the general
    // method, see DrawItem), the rows of the change and one more above and below, from the
    // shape's left edge, where the shape is one rectangle across (its rounded corners are not),
    // so that each screen row's run starts where it starts in the whole repaint. A rectangular
    // tile, whose picture Qt scales from the clip's corner, and a change near the corners are
    // repainted whole.
    if (m_hRgn.rectCount() <= 1)
        return m_hRgn;
    const QRect box = m_rgnUnshown.boundingRect();
    const QRect rows(0, box.top() - 1, width(), box.height() + 2);
    if (m_hRgn.intersected(rows.adjusted(0, -1, 0, 1)).rectCount() != 1)
        return m_hRgn;
    // A row's pixels depend on where its run starts, not on where it ends.
    return m_hRgn.intersected(rows.adjusted(0, 0, box.right() + 2 - width(), 0));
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

const QImage& CUniButton::LookPicture(Look look) const
{
    switch (look) {
    case Look::Pressed: return m_bmpPressed;
    case Look::Hover: return m_bmpHover;
    case Look::Disabled: return m_bmpDisabled;
    case Look::Normal: break;
    }
    return m_bmpNormal;
}

QImage& CUniButton::Picture(Look look)
{
    return const_cast<QImage&>(LookPicture(look));
}

bool CUniButton::TakeContentIfChanged()
{
    if (!m_bDirty && m_content.size == size())
        return false;
    m_bDirty = false;
    const COLORREF faces[4] = {m_clrNormal, m_clrPressed, m_clrHover, m_clrDisabled};
    const bool sameShape = m_content.shape == m_hRgn;
    const bool sameAllButText = sameShape && m_content.size == size() && m_content.edge == m_nEdge
        && m_content.textX == m_nTextX
        && std::equal(std::begin(faces), std::end(faces), std::begin(m_content.faces));
    if (sameAllButText && SameLines(m_content.lines, m_lines))
        return false;
    if (!sameAllButText) {
        // The normal picture's text can be drawn over only on the same face, bevel and shape.
        m_normalText.valid = false;
        m_bNormalOnScreen = false;
    }
    ++m_nContentTaken;
    if (!sameShape || m_content.size != size()) {
        m_content.outside = QRegion(QRect(QPoint(0, 0), size())).subtracted(m_hRgn);
        for (Content::Background& made : m_content.backgrounds)
            made = {};
    }
    m_content.lines = m_lines;
    // Laid out when a look is rendered: text set several times between two paints (the
    // status of each sentence) is laid out once.
    m_content.laidOut = false;
    std::copy(std::begin(faces), std::end(faces), std::begin(m_content.faces));
    m_content.edge = m_nEdge;
    m_content.size = size();
    m_content.textX = m_nTextX;
    if (!sameShape) {
        m_content.shape = m_hRgn;
        const auto rim = [this](int d) { return m_hRgn.subtracted(m_hRgn.translated(d, d)); };
        m_content.rims[0] = rim(1);
        m_content.rims[1] = rim(-1);
        m_content.rims[2] = rim(2);
        m_content.rims[3] = rim(-2);
    }
    for (bool& rendered : m_bRendered)
        rendered = false;
    return true;
}

void CUniButton::EnsureLook(Look look)
{
    TakeContentIfChanged();
    const int index = static_cast<int>(look);
    if (m_bRendered[index])
        return;
    // Hover differs from normal only by its face: with the same face it is the same picture.
    const int normal = static_cast<int>(Look::Normal);
    if (look == Look::Hover && m_content.faces[index] == m_content.faces[normal]) {
        EnsureLook(Look::Normal);
        m_bmpHover = m_bmpNormal;
    } else {
        LayOutContent();
        if (look == Look::Normal && m_normalText.valid && m_bmpNormal.size() == m_content.size) {
            m_rgnUnshown += m_hRgn.intersected(RedrawChangedText());
        } else {
            Picture(look) = RenderLook(look);
            // Until a paint of the tile copies it to the screen (see paintEvent).
            if (look == Look::Normal)
                m_bNormalOnScreen = false;
        }
        if (look == Look::Normal)
            m_normalText = {true, m_content.lines, m_content.layout};
    }
    m_bRendered[index] = true;
}

void CUniButton::LayOutContent()
{
    if (m_content.laidOut)
        return;
    m_content.layout = LayOutTextLines(m_content.lines, m_content.size.width(), m_ptCenter, m_content.textX,
                                       m_content.layoutLines, m_content.layout);
    m_content.layoutLines = m_content.lines;
    m_content.laidOut = true;
}

bool CUniButton::ShowsNormalPicture(Look look) const
{
    const int normal = static_cast<int>(Look::Normal);
    return look == Look::Normal
        || (look == Look::Hover && m_content.faces[static_cast<int>(Look::Hover)] == m_content.faces[normal]);
}

QRect CUniButton::RedrawChangedText()
{
    // Only the runs whose text, font, colour or place changed are drawn anew, over the face;
    // outside their ink boxes the old and new pictures are the same.
    const QRect box
        = ChangedTextBox(m_normalText.lines, m_normalText.layout, m_content.lines, m_content.layout)
        & QRect(QPoint(0, 0), m_content.size);
    if (box.isEmpty())
        return {};
    // A hover picture sharing the normal one's pixels is stale now (it is rendered when next
    // shown); dropping it keeps the painter below from copying the whole picture first.
    if (m_bmpHover.cacheKey() == m_bmpNormal.cacheKey())
        m_bmpHover = QImage();
    const QImage before = m_bmpNormal.copy(box);
    QPainter painter(&m_bmpNormal);
    painter.setClipRect(box);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(box.topLeft(), Background(m_content.faces[static_cast<int>(Look::Normal)]), box);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    DrawTextLines(painter, m_content.lines, m_content.layout, false, 0, box);
    DrawBevel(painter, false);
    painter.end();
    return DifferingPixels(before, m_bmpNormal, box.topLeft());
}

void CUniButton::RenderLooks()
{
    m_bDirty = true;
    for (Look look : {Look::Normal, Look::Pressed, Look::Hover, Look::Disabled})
        EnsureLook(look);
}

QImage CUniButton::RenderLook(Look look)
{
    const QSize size = m_content.size;
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    const bool bSunken = look == Look::Pressed;
    QImage picture = Background(m_content.faces[static_cast<int>(look)]);
    QPainter painter(&picture);
    DrawTextLines(painter, m_content.lines, m_content.layout, look == Look::Disabled,
                  bSunken ? m_content.edge : 0);
    DrawBevel(painter, bSunken);
    return picture;
}

QImage CUniButton::Background(COLORREF face)
{
    // Black outside the shape (never shown), the face inside it; the same for every text, so
    // made once per face and copied.
    for (const Content::Background& made : m_content.backgrounds) {
        if (made.face == face && !made.picture.isNull())
            return made.picture;
    }
    QImage picture(m_content.size, QImage::Format_RGB32);
    QPainter painter(&picture);
    FillRegion(painter, m_content.outside, RGB(0, 0, 0));
    FillRegion(painter, m_hRgn, face);
    painter.end();
    m_content.backgrounds[m_content.nextBackground] = {face, picture};
    m_content.nextBackground = (m_content.nextBackground + 1) % std::size(m_content.backgrounds);
    return picture;
}

void CUniButton::DrawBevel(QPainter& painter, bool bSunken) const
{
    const QRegion* rims = m_content.rims;
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF light = GetSysColor(COLOR_3DLIGHT);
    if (m_content.edge == 2) {
        FillRegion(painter, rims[2], bSunken ? dark : highlight);
        FillRegion(painter, rims[3], bSunken ? light : shadow);
        FillRegion(painter, rims[0], bSunken ? shadow : light);
        FillRegion(painter, rims[1], bSunken ? highlight : dark);
    } else {
        FillRegion(painter, rims[0], bSunken ? dark : highlight);
        FillRegion(painter, rims[1], bSunken ? highlight : dark);
    }
}

void CUniButton::DrawItem(QPainter& painter, bool bSelected, bool bDisabled)
{
    const Look look = ChooseLook(bSelected, bDisabled);
    EnsureLook(look);
    const QImage& picture = LookPicture(look);
    // A scaled window is drawn in one piece, as scaling samples across band edges, and
    // clipped to the scaled shape.
    if (painter.deviceTransform().type() > QTransform::TxTranslate) {
        painter.save();
        painter.setClipRegion(m_hRgn);
        // Qt's raster engine scales a picture by one of two methods, chosen by whether the clip
        // comes to one rectangle, and at a fractional scale they can pick different rows of
        // the picture for a screen row. A shaped tile's whole paint (clipped to its shape)
        // takes the general one; a repaint of a part of it, clipped to a rectangle, must take
        // it too, or its rows would not meet the rows around them. SourceAtop keeps to the
        // general method and, over the opaque window, gives the pixels SourceOver gives.
        // (A rectangular tile keeps the rectangle method: it is repainted whole, see
        // ChangedRegion.)
        if (m_hRgn.rectCount() > 1)
            painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.drawImage(QPoint(0, 0), picture);
        painter.restore();
        return;
    }
    // Unscaled, the paint's own clip already keeps to the shape (Qt clips a widget's paint to
    // its mask); a painter of another device, as in a picture of the window, is clipped here.
    const bool clip = painter.device() != this;
    if (clip) {
        painter.save();
        painter.setClipRegion(m_hRgn);
    }
    // Qt's raster engine hands a copy through a shaped clip to its thread pool once the copy
    // covers about 96 rows; in bands of fewer rows it stays on this thread (same pixels).
    for (int y = 0; y < picture.height(); y += kPaintBand)
        painter.drawImage(QPoint(0, y), picture, QRect(0, y, picture.width(), kPaintBand));
    if (clip)
        painter.restore();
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
            m_bNormalOnScreen = ShowsNormalPicture(ChooseLook(isDown(), !isEnabled()));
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
    if (!m_bCaptured)
        TakeCapture();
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
    // Stop following the pointer before the click: its handler may run a modal dialog.
    DropCapture();
    QPointer<CUniButton> self(this);
    QAbstractButton::mouseReleaseEvent(event);
    if (!self)
        return;
    m_bPressed = false;
    DropCapture();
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

void CUniButton::hideEvent(QHideEvent* event)
{
    DropCapture();
    QAbstractButton::hideEvent(event);
}

void CUniButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        DropCapture();
    QAbstractButton::changeEvent(event);
}

bool CUniButton::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowBlocked && watched == window())
        DropCapture();
    return QAbstractButton::eventFilter(watched, event);
}

void CUniButton::TrackHover(QPoint pt)
{
    const bool inside = rect().contains(pt) && m_hRgn.contains(pt);
    if (inside) {
        if (!m_bCaptured)
            TakeCapture();
        if (m_bHover)
            return;
        m_bHover = true;
        RedrawWindow();
        return;
    }
    DropCapture();
    m_bHover = false;
    RedrawWindow();
}

// The tile never grabs the pointer itself: on X11 a grab covers the whole screen and would
// swallow the next click meant for another program. Mouse tracking and leave events tell
// when the pointer goes, and Qt's implicit grab keeps a held press on the tile.
void CUniButton::TakeCapture()
{
    if (!isVisible())
        return;
    m_bCaptured = true;
}

void CUniButton::DropCapture()
{
    m_bCaptured = false;
}
