/*
 * Paints one run as a chart of speed over time. PaintRunPlot has FrameOf fit the axes to the fixes
 * and the target speed, then passes that Frame to the helpers, which turn seconds and km/h into
 * pixels through it. Standing starts get the precise and the meter's times side by side; braking
 * and rolling runs get a start and an end mark. The curve and the dots go on last, over the grid
 * and the marks. DrawRunPlot does the same painting into an image.
 */
#include "RunPlot.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The plot area inside the picture: the header above it, the axis labels left and below.
const QRectF kArea(90, 110, 870, 420);

// An axis from lo to hi in steps of 1, 2 or 5 times a power of ten, about `ticks` of them;
// hi goes up to the next step, lo stays where it is.
struct Axis
{
    double lo, hi, step;
    // The first multiple of step at or above lo. The small tolerance keeps a lo that is itself a
    // multiple from being skipped through rounding.
    double FirstTick() const { return std::ceil(lo / step - 1e-9) * step; }
};

// For lo -0.24, hi 12 and 10 ticks, raw is 1.224 and magnitude 1; 1 is too small, so step is 2 and
// hi stays 12.
Axis NiceAxis(double lo, double hi, int ticks)
{
    // The lower bound keeps log10 away from zero when the range is empty.
    const double raw = std::max(hi - lo, 1e-6) / ticks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    // Stands when even 5 times the magnitude is too small: a raw step of 6 gives 10.
    double step = 10 * magnitude;
    for (const double m : {1.0, 2.0, 5.0})
        if (m * magnitude >= raw) {
            step = m * magnitude;
            break;
        }
    return {lo, std::ceil(hi / step - 1e-9) * step, step};
}

// Maps seconds and km/h to picture pixels. Y counts up from the bottom edge because the painter's
// y grows downwards. Nothing is clamped: a value beyond an axis lands outside kArea.
struct Frame
{
    Axis x, y;
    double X(double t) const { return kArea.left() + (t - x.lo) / (x.hi - x.lo) * kArea.width(); }
    double Y(double v) const { return kArea.bottom() - (v - y.lo) / (y.hi - y.lo) * kArea.height(); }
};

// The dashboard writes numbers with a decimal point; so does the picture.
QString Number(double value, int decimals)
{
    return QString::asprintf("%.*f", decimals, value);
}

// A time that was not reached or not worked out shows as a dash.
QString Seconds(const std::optional<double>& s)
{
    return s ? Number(*s, 3) + " с" : QStringLiteral("—");
}

QFont Font(int pixels, bool bold = false)
{
    // Sized in pixels, not points, so the text fits the fixed layout whatever the resolution of
    // the paint device.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The time range starts as 0 to 1 s and only grows, so the run's zero is on the axis and the range
// is never empty. Fixes from 0 to 12 s with a 100 km/h target and no higher speed give a left edge
// of -0.24 s; the top of 105 is rounded up to 120, in steps of 20. The marks do not widen the
// frame.
Frame FrameOf(const RunPlotData& d)
{
    double t0 = 0.0;
    double t1 = 1.0;
    double top = d.dTargetSpeed;
    for (const RunPlotData::Point& p : d.fixes) {
        t0 = std::min(t0, p.t);
        t1 = std::max(t1, p.t);
        top = std::max(top, p.kmh);
    }
    // A little room left of the fix at rest, so that its dot is not cut by the frame.
    return {NiceAxis(t0 - (t1 - t0) * 0.02, t1, 10), NiceAxis(0.0, top * 1.05, 8)};
}

void DrawAxes(QPainter& p, const Frame& f)
{
    p.save();
    p.setFont(Font(14));
    // Enough decimals to tell neighbouring ticks apart: steps of 0.5 and 0.2 need one, whole steps
    // none.
    const int xDecimals = f.x.step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(f.x.step)));
    // Adding step again and again gathers rounding errors; the half step of slack keeps the last
    // tick at hi from being lost.
    for (double t = f.x.FirstTick(); t <= f.x.hi + f.x.step / 2; t += f.x.step) {
        const double x = std::round(f.X(t));
        p.setPen(QColor(225, 225, 225));
        p.drawLine(QPointF(x, kArea.top()), QPointF(x, kArea.bottom()));
        p.setPen(Qt::black);
        p.drawLine(QPointF(x, kArea.bottom()), QPointF(x, kArea.bottom() + 6));
        // A tick meant to be zero can come out as -0 or a tiny remainder, which would print with a
        // minus sign.
        p.drawText(QRectF(x - 40, kArea.bottom() + 8, 80, 20), Qt::AlignHCenter | Qt::AlignTop,
                   Number(std::abs(t) < f.x.step / 1e6 ? 0.0 : t, xDecimals));
    }
    for (double v = f.y.FirstTick(); v <= f.y.hi + f.y.step / 2; v += f.y.step) {
        const double y = std::round(f.Y(v));
        p.setPen(QColor(225, 225, 225));
        p.drawLine(QPointF(kArea.left(), y), QPointF(kArea.right(), y));
        p.setPen(Qt::black);
        p.drawLine(QPointF(kArea.left() - 6, y), QPointF(kArea.left(), y));
        p.drawText(QRectF(kArea.left() - 60, y - 10, 50, 20), Qt::AlignRight | Qt::AlignVCenter,
                   Number(v, 0));
    }
    // Drawn after the grid, so that the pale lines do not cover the frame.
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(kArea);
    p.setFont(Font(16));
    p.drawText(QRectF(kArea.left(), kArea.bottom() + 32, kArea.width(), 24), Qt::AlignHCenter,
               QStringLiteral("Время, с"));
    // Move first, then turn, so that the shift is in picture pixels. The text then runs upwards,
    // and its box is as wide as the plot area is high.
    p.translate(24, kArea.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-kArea.height() / 2, -12, kArea.height(), 24), Qt::AlignCenter,
               QStringLiteral("Скорость, км/ч"));
    p.restore();
}

// A label beside a vertical line at x: to its right, or to its left near the right edge.
void DrawLabel(QPainter& p, double x, double y, const QString& text, QRgb colour)
{
    // Measures with the font the caller has set. It also changes the pen, which DrawMark restores.
    // The area ends at 960: a label 60 wide at x = 930 would reach 994, so it goes to the left and
    // starts at 866.
    const QFontMetricsF metrics(p.font());
    const double w = metrics.horizontalAdvance(text) + 8;
    const double left = x + 4 + w <= kArea.right() ? x + 4 : x - 4 - w;
    const QRectF box(left, y, w, metrics.height() + 2);
    // Nearly opaque white keeps the text readable where it crosses lines.
    p.fillRect(box, QColor(255, 255, 255, 220));
    p.setPen(QColor(colour));
    p.drawText(box, Qt::AlignCenter, text);
}

// A crossing: solid for the precise moment, dashed for the meter's; row places the label.
void DrawMark(QPainter& p, const Frame& f, double t, QRgb colour, bool precise, const QString& text, int row)
{
    p.save();
    const double x = std::round(f.X(t));
    p.setPen(QPen(QColor(colour), precise ? 2 : 1, precise ? Qt::SolidLine : Qt::DashLine, Qt::FlatCap));
    p.drawLine(QPointF(x, kArea.top()), QPointF(x, kArea.bottom()));
    p.setFont(Font(14, precise));
    // Precise labels stack down from the top (y 114, then 136), the meter's up from the bottom
    // (504, then 482). Marks close together in time therefore keep their labels apart.
    const double y = precise ? kArea.top() + 4 + row * 22 : kArea.bottom() - 26 - row * 22;
    DrawLabel(p, x, y, text, colour);
    p.restore();
}

void DrawSpeedLine(QPainter& p, const Frame& f, double kmh)
{
    p.save();
    const double y = std::round(f.Y(kmh));
    p.setPen(QPen(QColor(kRunPlotTarget), 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(kArea.left(), y), QPointF(kArea.right(), y));
    p.setFont(Font(14, true));
    // The text box ends 2 pixels above the line, at the left edge.
    p.drawText(QRectF(kArea.left() + 6, y - 22, 200, 20), Qt::AlignLeft | Qt::AlignBottom,
               Number(kmh, 0) + " км/ч");
    p.restore();
}

QString TimedTitle(const RunPlotData& d)
{
    // The braking title has its final 0 written in and does not use dToKmh.
    return d.kind == RunPlotData::Kind::Braking
        ? QStringLiteral("Торможение %1–0 км/ч").arg(Number(d.dFromKmh, 0))
        : QStringLiteral("Разгон %1–%2 км/ч").arg(Number(d.dFromKmh, 0), Number(d.dToKmh, 0));
}

// A braking or rolling run's header, speed lines and marks.
void DrawTimedRun(QPainter& p, const Frame& f, const RunPlotData& d)
{
    p.save();
    p.setPen(Qt::black);
    p.setFont(Font(20, true));
    p.drawText(QPointF(kArea.left(), 30), QStringLiteral("Заезд %1, %2").arg(d.nRun).arg(d.strWhen));
    p.setFont(Font(16, true));
    p.setPen(QColor(kRunPlotSpeedMark));
    p.drawText(QPointF(kArea.left(), 56),
               TimedTitle(d)
                   + QStringLiteral(": %1 с, %2 м").arg(Number(d.dSeconds, 3), Number(d.dMetres, 1)));
    p.setFont(Font(13));
    p.setPen(QColor(90, 90, 90));
    p.drawText(QPointF(kArea.left(), 100),
               QStringLiteral("Точки: отметки GPS; линия: расчётная скорость; вертикали: начало и конец"));
    p.restore();
    // A zero speed gets no line, as it would only cover the bottom edge of the frame. Braking from
    // 100 to 0 therefore shows one line, a rolling run two.
    for (const double kmh : {d.dFromKmh, d.dToKmh})
        if (kmh > 0.0)
            DrawSpeedLine(p, f, kmh);
    // Times count from the start of the run, so the marks stand at 0 and at its duration.
    DrawMark(p, f, 0.0, kRunPlotSpeedMark, true, QStringLiteral("0.000 с"), 0);
    DrawMark(p, f, d.dSeconds, kRunPlotSpeedMark, true, Number(d.dSeconds, 3) + " с", 1);
}

void DrawSpeeds(QPainter& p, const Frame& f, const RunPlotData& d)
{
    p.save();
    // Cuts off any curve or dot that would run over the axis labels. The restore below lifts the
    // clip and the smoothing again.
    p.setClipRect(kArea);
    p.setRenderHint(QPainter::Antialiasing);
    if (!d.model.empty()) {
        // Starts the path at the first sample; a default path would draw a line from the picture's
        // corner.
        QPainterPath path(QPointF(f.X(d.model.front().t), f.Y(d.model.front().kmh)));
        for (const RunPlotData::Point& m : d.model)
            path.lineTo(f.X(m.t), f.Y(m.kmh));
        p.setPen(QPen(QColor(40, 40, 40), 2));
        p.drawPath(path);
    }
    p.setPen(QPen(QColor(60, 60, 60), 1));
    // Set only after the curve is drawn, because drawPath would fill the area under the curve with
    // it.
    p.setBrush(QColor(245, 150, 20));
    for (const RunPlotData::Point& fix : d.fixes)
        p.drawEllipse(QPointF(f.X(fix.t), f.Y(fix.kmh)), 4.5, 4.5);
    p.restore();
}

void DrawHeader(QPainter& p, const RunPlotData& d)
{
    p.save();
    p.setPen(Qt::black);
    p.setFont(Font(20, true));
    QString title = QStringLiteral("Заезд %1, %2").arg(d.nRun).arg(d.strWhen);
    if (d.bRollout)
        title += QStringLiteral(", без первых 0.3 м");
    p.drawText(QPointF(kArea.left(), 30), title);
    p.setFont(Font(16, true));
    p.setPen(QColor(kRunPlotSpeedMark));
    // The precise time has three decimals or a dash, the meter's in brackets one.
    p.drawText(QPointF(kArea.left(), 56),
               QStringLiteral("0–%1 км/ч: %2 (прибор: %3 с)")
                   .arg(Number(d.dTargetSpeed, 0), Seconds(d.preciseSpeed), Number(d.dMeterSpeed, 1)));
    p.setPen(QColor(kRunPlotDistanceMark));
    p.drawText(
        QPointF(kArea.left(), 78),
        QStringLiteral("%1 м: %2 (прибор: %3 с)")
            .arg(Number(d.dTargetDistance, 0), Seconds(d.preciseDistance), Number(d.dMeterDistance, 1)));
    p.setFont(Font(13));
    p.setPen(QColor(90, 90, 90));
    p.drawText(QPointF(kArea.left(), 100),
               QStringLiteral("Точки: отметки GPS; линия: расчётная скорость; сплошные вертикали: точное "
                              "время, пунктир: время прибора"));
    p.restore();
}

}  // namespace

void PaintRunPlot(QPainter& p, const RunPlotData& d)
{
    // Covers the whole picture first: DrawRunPlot's new image has undefined pixels until something
    // is painted.
    p.fillRect(QRect(0, 0, kRunPlotWidth, kRunPlotHeight), QColor(kRunPlotBackground));
    const Frame f = FrameOf(d);
    // Braking and rolling runs have a header of their own in DrawTimedRun, and no meter times to
    // compare.
    if (d.kind != RunPlotData::Kind::Standing) {
        DrawAxes(p, f);
        DrawTimedRun(p, f, d);
        DrawSpeeds(p, f, d);
        return;
    }
    DrawHeader(p, d);
    DrawAxes(p, f);
    DrawSpeedLine(p, f, d.dTargetSpeed);
    // Without a precise time there is no solid mark; the header shows the dash instead.
    if (d.preciseSpeed)
        DrawMark(p, f, *d.preciseSpeed, kRunPlotSpeedMark, true, Seconds(d.preciseSpeed), 0);
    if (d.preciseDistance)
        DrawMark(p, f, *d.preciseDistance, kRunPlotDistanceMark, true, Seconds(d.preciseDistance), 1);
    // The meter's time counts from its own start, which need not be the chart's zero. With a start
    // at 0.3 s and a time of 9.8 s the mark stands at 10.1 but reads 9.8.
    DrawMark(p, f, d.dMeterStart + d.dMeterSpeed, kRunPlotSpeedMark, false,
             "прибор " + Number(d.dMeterSpeed, 1) + " с", 0);
    DrawMark(p, f, d.dMeterStart + d.dMeterDistance, kRunPlotDistanceMark, false,
             "прибор " + Number(d.dMeterDistance, 1) + " с", 1);
    DrawSpeeds(p, f, d);
}

QImage DrawRunPlot(const RunPlotData& d)
{
    QImage image(kRunPlotWidth, kRunPlotHeight, QImage::Format_RGB32);
    QPainter p(&image);
    PaintRunPlot(p, d);
    // Ends the painting here, so that no painter is active on the image when it is returned.
    p.end();
    return image;
}
