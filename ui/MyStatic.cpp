/*
 * Holds a label's text, font and the day's colours, and draws them with QPainter. CreateLabel
 * attaches the widget to a parent and takes its scheme and, if none is given, its font; paintEvent
 * hands over to DrawItem, which works everything out from the fields at each paint. Writing a
 * public field directly therefore shows only after a repaint, which SetWindowText and
 * SetColourScheme request themselves.
 */
#include "ui/MyStatic.h"

#include "platform/ColorQt.h"
#include "platform/QtFont.h"
#include "ui/ButtonRegion.h"
#include "ui/MyDialog.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

void FillRegion(QPainter& painter, const QRegion& region, const QBrush& brush)
{
    for (const QRect& r : region)
        painter.fillRect(r, brush);
}

}  // namespace

QPoint LabelTextOrigin(int nAlign, int r, int w, int h, int cx, int cy)
{
    const int y = (h - cy) / 2;
    if (nAlign == LABEL_LEFT)
        return {2 * r, y};
    // With w = 100, r = 3 and cx = 40 the text starts at 100 - 6 - 40 = 54.
    if (nAlign == LABEL_RIGHT)
        return {w - 2 * r - cx, y};
    // Each half is rounded down by itself: w = 100 and cx = 41 give 50 - 20 = 30, where (w - cx) /
    // 2 would give 29.
    return {w / 2 - cx / 2, y};
}

CMyStatic::CMyStatic(QWidget* pParent)
    : QWidget(pParent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

CMyStatic::~CMyStatic() = default;

bool CMyStatic::CreateLabel(const Rect& rect, COLORREF colour, int nAlign, const QString& text,
                            QWidget* pParent, const LogFont* font)
{
    m_clrText = colour;
    m_clrFrame = colour;
    // Without a parent the colours and alignment are still stored, but text, place and font stay
    // as they were.
    const bool created = pParent != nullptr;
    if (created) {
        setParent(pParent);
        if (const auto* dialog = qobject_cast<const CMyDialog*>(pParent))
            m_scheme = dialog->GetColourScheme();
        setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
        m_strText = text;
        // Qt hides a widget when setParent is called, so it must be shown again.
        show();
    }
    m_nAlign = nAlign;
    if (!created)
        return false;
    if (!font)
        font = ParentLogFont(pParent);
    m_font = FontFromLogFont(font ? *font : MakeLogFont(u"Times New Roman", -18, 700));
    m_bHasFont = true;
    return true;
}

bool CMyStatic::CreateOnBlack(const LogFont* font, const QString& text, int left, int top, int right,
                              int bottom, QWidget* pParent)
{
    m_pBrush = std::make_unique<QBrush>(Qt::black);
    return CreateLabel({left, top, right, bottom}, RGB(255, 255, 255), LABEL_RIGHT, text, pParent, font);
}

void CMyStatic::SetWindowText(const QString& text)
{
    m_strText = text;
    update();
}

void CMyStatic::SetColourScheme(ColourScheme scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    update();
}

void CMyStatic::RedrawWindow()
{
    repaint();
}

void CMyStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawItem(painter);
}

void CMyStatic::DrawItem(QPainter& painter) const
{
    const int w = width();
    const int h = height();
    const int r = m_nRadius;
    painter.save();
    const QFont font = m_bHasFont ? m_font : this->font();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int cx = metrics.horizontalAdvance(m_strText);
    const int cy = metrics.height();

    if (m_pBrush) {
        // A copy is recoloured, so m_pBrush keeps the day's colour for the next change of scheme.
        QBrush fill = *m_pBrush;
        // A plain fill (the display's black) as a tile's face would be at night.
        if (fill.style() == Qt::SolidPattern)
            fill.setColor(ToQColor(SchemeFace(m_scheme, FromQColor(fill.color()))));
        FillRegion(painter, RoundRectRegion(0, 0, w, h, 2 * r, 2 * r), fill);
    }
    if (r != 0) {
        const QRegion outer = RoundRectRegion(0, 0, w, h, 2 * r, 2 * r);
        // Inset by r on every side, so the exclusive-or with the outer shape leaves just the
        // frame's band.
        const QRegion inner = RoundRectRegion(r, r, w - r, h - r, r, r);
        FillRegion(painter, outer.xored(inner), QBrush(ToQColor(SchemeFrame(m_scheme, m_clrFrame))));
    }
    if (!m_strText.isEmpty()) {
        const QPoint topLeft = LabelTextOrigin(m_nAlign, r, w, h, cx, cy);
        painter.setPen(ToQColor(SchemeLabel(m_scheme, m_clrText)));
        // drawText places the baseline, hence the ascent added to the top.
        painter.drawText(QPoint(topLeft.x(), topLeft.y() + metrics.ascent()), m_strText);
    }
    painter.restore();
}
