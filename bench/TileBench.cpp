// Rendering the four looks of a dashboard tile (once per value change) and painting one
// (on every paint request).
#include "bench/QtBenchmarkMain.h"
#include "platform/SharedFonts.h"
#include "platform/TileColours.h"
#include "ui/ButtonRegion.h"
#include "ui/MyDialog.h"
#include "ui/UniButton.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// The dashboard's 154 x 80 highest-speed tile.
struct MaximumTile
{
    MaximumTile()
        : dialog(IDD_VERSTEL_DIALOG)
    {
        tile.SetFaceColours(kTileFace);
        tile.CreateButton(QStringLiteral("0.0"), MakeButtonRegion(10, 80, 154, CORNER_BOTTOMRIGHT), &dialog,
                          1010, 165, 56);
        tile.SetCaption(QStringLiteral("Максимум \n  \n 0.0"), &fonts.m_lfTimes8);
        tile.SetTextLine(0, QStringLiteral("Максимум"), &fonts.m_lfTimes18);
        tile.SetTextLine(4, QStringLiteral("0.0"), &fonts.m_lfTimes32);
    }

    SharedFonts fonts = MakeSharedFonts();
    CMyDialog dialog;
    CUniButton tile;
};

// Paints the tile's normal look where the window has it, as a paint of the window does.
void PaintIntoWindow(CUniButton& tile, QImage& screen)
{
    QPainter painter(&screen);
    painter.translate(tile.pos());
    tile.DrawItem(painter, false, false);
}

void BM_RenderFourLooks(benchmark::State& state)
{
    MaximumTile t;
    int value = 0;
    for (auto _ : state) {
        t.tile.SetTextLine(4, QString::number(++value % 200) + QStringLiteral(".0"), &t.fonts.m_lfTimes32);
        t.tile.RenderLooks();
        benchmark::DoNotOptimize(t.tile.LookPicture(CUniButton::Look::Disabled).constBits());
    }
}
BENCHMARK(BM_RenderFourLooks)->Unit(benchmark::kMicrosecond);

void BM_PaintOne(benchmark::State& state)
{
    MaximumTile t;
    t.tile.RenderLooks();
    QImage screen(738, 333, QImage::Format_RGB32);
    for (auto _ : state) {
        PaintIntoWindow(t.tile, screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_PaintOne)->Unit(benchmark::kMicrosecond);

// The dashboard's 715 x 45 status tile, which shows each sentence as it comes.
struct StatusTile
{
    StatusTile()
        : dialog(IDD_VERSTEL_DIALOG)
    {
        tile.SetFaceColours(kTileFace);
        tile.CreateButton(QString(), MakeButtonRegion(10, 45, 715, 15), &dialog, 1015, 10, 278);
    }

    SharedFonts fonts = MakeSharedFonts();
    CMyDialog dialog;
    CUniButton tile;
};

// A new sentence on the status tile: its layout, the normal look and the copy to the window.
void BM_StatusNewSentence(benchmark::State& state)
{
    StatusTile t;
    QImage screen(738, 333, QImage::Format_RGB32);
    int tenths = 0;
    for (auto _ : state) {
        const QString time = QStringLiteral("%1%2.%3")
                                 .arg(12)
                                 .arg(tenths / 10 % 6000, 4, 10, QLatin1Char('0'))
                                 .arg(tenths % 10);
        ++tenths;
        t.tile.SetCaption(QStringLiteral("$GPRMC,") + time
                              + QStringLiteral(",A,5545.0720,N,03737.0000,E,20.500,45.0,151226,,,A*5B"),
                          &t.fonts.m_lfTimes18);
        PaintIntoWindow(t.tile, screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_StatusNewSentence)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
