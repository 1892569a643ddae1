#pragma once
#include "platform/ColorRef.h"
#include "platform/LogFont.h"
#include "ui/ColourScheme.h"
#include "ui/Rect.h"

#include <QBrush>
#include <QFont>
#include <QPoint>
#include <QWidget>

#include <memory>

// Alignments of CMyStatic::m_nAlign; any value but left and right centres.
constexpr int LABEL_LEFT = 0;
constexpr int LABEL_RIGHT = 2;
constexpr int LABEL_CENTER = 6;

// Top-left corner of a label's text of cx x cy in a label of w x h with the given
// alignment and frame width r. Never clipped: a right-aligned text wider than the label
// starts left of it.
QPoint LabelTextOrigin(int nAlign, int r, int w, int h, int cx, int cy);

// A one-line label drawn entirely by itself: its window text in m_font and m_clrText,
// over an optional fill (m_pBrush) and an optional rounded frame m_nRadius pixels wide.
// Without a brush the parent's background shows through. It takes no input. Its colours are
// the day's; at night it is drawn in their night twins (ui/ColourScheme.h).
class CMyStatic : public QWidget
{
    Q_OBJECT

public:
    explicit CMyStatic(QWidget* pParent = nullptr);
    ~CMyStatic() override;

    // Makes the label a visible child of pParent at rect in pParent's client coordinates,
    // with text, colour (text and frame), alignment and font (null: the parent's font,
    // else Times New Roman -18 bold). Returns false when there is no parent to live in.
    bool CreateLabel(const Rect& rect, COLORREF colour, int nAlign, const QString& text, QWidget* pParent,
                     const LogFont* font);

    // The value display: white right-aligned text on black. Callers that want the rounded
    // frame set m_nRadius and m_clrFrame afterwards and redraw the label.
    bool CreateOnBlack(const LogFont* font, const QString& text, int left, int top, int right, int bottom,
                       QWidget* pParent);

    // The text; setting it schedules a repaint.
    void SetWindowText(const QString& text);
    QString GetWindowText() const { return m_strText; }

    // Repaints the label now.
    void RedrawWindow();

    // The colours it is drawn in; a change repaints it with the next paint. A label takes its
    // parent dialog's scheme when it is created.
    void SetColourScheme(ColourScheme scheme);
    ColourScheme GetColourScheme() const { return m_scheme; }

    // Paints the label; what paintEvent does, usable on any painter for w x h.
    void DrawItem(QPainter& painter) const;

    COLORREF m_clrText = 0;
    COLORREF m_clrFrame = 0;
    // Valid once CreateLabel made it; otherwise the widget's font is used.
    QFont m_font;
    bool m_bHasFont = false;
    int m_nAlign = LABEL_CENTER;
    // Frame width and corner radius in pixels; 0: no frame, square corners.
    int m_nRadius = 0;
    // Background fill; null: nothing is painted behind the text.
    std::unique_ptr<QBrush> m_pBrush;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strText;
    ColourScheme m_scheme = ColourScheme::Day;
};
