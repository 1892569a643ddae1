// Tiles in a window scaled by a fractional factor, as verstel --fullscreen scales the dashboard
// (the factor comes from QT_SCALE_FACTOR, set for each run of this test). A change of text
// repaints only a part of a tile; the window must then hold the pixels a whole repaint gives.
#include "UiTestSupport.h"

#include "ui/ButtonRegion.h"
#include "ui/UniButton.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace uitest;

namespace {

// Before the QApplication is made: Qt's offscreen platform, and the factor taken as it is, as
// verstel --fullscreen takes it.
const bool kPlatformSet = [] {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough");
    return true;
}();

// Records the regions a widget is asked to paint.
class PaintRegions : public QObject
{
public:
    explicit PaintRegions(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion painted;
};

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// What the window's paints left in its backing store, in device pixels.
QImage Shown(QWidget& window)
{
    QPaintDevice* device = window.backingStore()->paintDevice();
    if (device->devType() != QInternal::Image)
        return {};
    return static_cast<QImage*>(device)->convertToFormat(QImage::Format_RGB32);
}

// The window painted whole, afresh, in device pixels.
QImage Fresh(QWidget& window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The first row (device pixels) in which a and b differ, or -1.
int FirstDifferingRow(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 0;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), static_cast<std::size_t>(a.width()) * 4) != 0)
            return y;
    }
    return -1;
}

struct TileShape
{
    const char* name;
    int corners;
    // A rectangular tile is repainted whole: Qt scales its picture from the clip's corner.
    bool repaintedWhole;
};

// Shaped and rectangular tiles, each at several offsets, so that their edges fall on
// different fractions of a screen pixel. After each change of text the window holds what a
// whole repaint of it shows.
TEST(UniButtonScaledTest, TextChangesRepaintAPartAndLeaveWhatAWholeRepaintShows)
{
    const TileShape shapes[] = {
        {"rounded bottom right", CORNER_BOTTOMRIGHT, false},
        {"rounded all round", CORNER_TOPLEFT | CORNER_TOPRIGHT | CORNER_BOTTOMRIGHT | CORNER_BOTTOMLEFT,
         false},
        {"rectangular", 0, true},
    };
    constexpr int kWidth = 170;
    constexpr int kHeight = 126;
    const LogFont title = Times(-18);
    const LogFont value = Times(-32);
    // Digits in one place, in several places, a longer and a shorter text.
    const char* const values[][2] = {
        {"55°45.124'", "37°37.456'"}, {"55°45.199'", "37°37.401'"}, {"55°46.000'", "37°38.000'"},
        {"5°4.1'", "137°137.999'"},   {"55°45.123'", "37°37.456'"},
    };
    for (int offset = 0; offset < 6; ++offset) {
        SCOPED_TRACE(offset);
        // One window per offset, within the offscreen platform's screen at either factor.
        CMyDialog dialog(IDD_MYDIALOG);
        dialog.resize(kWidth + 26, 3 * (kHeight + 3) + 40);
        std::vector<std::unique_ptr<CUniButton>> tiles;
        for (const TileShape& shape : shapes) {
            auto tile = std::make_unique<CUniButton>();
            tile->m_nEdge = 1;
            tile->SetFaceColours(kTileFace);
            // From y = 30 the first tile's values cover the window's row 125, on whose edge the
            // centre of a screen row falls at the factor 1.084: the row either method may place
            // differently.
            const int y = 30 + static_cast<int>(tiles.size()) * (kHeight + 3) + offset;
            tile->CreateButton(QString(), MakeButtonRegion(10, kHeight, kWidth, shape.corners), &dialog,
                               1000 + static_cast<int>(tiles.size()), 10 + offset, y);
            tile->SetTextLine(0, QStringLiteral("Широта"), &title);
            tile->SetTextLine(1, QStringLiteral("55°45.123'"), &value);
            tile->SetTextLine(2, QStringLiteral("Долгота"), &title);
            tile->SetTextLine(3, QStringLiteral("37°37.456'"), &value);
            tiles.push_back(std::move(tile));
        }
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_NE(dialog.devicePixelRatioF(), std::floor(dialog.devicePixelRatioF()))
            << "run with QT_SCALE_FACTOR set";
        Settle();
        ASSERT_EQ(FirstDifferingRow(Shown(dialog), Fresh(dialog)), -1) << "the first paint";

        for (const auto& pair : values) {
            SCOPED_TRACE(pair[0]);
            std::vector<std::unique_ptr<PaintRegions>> spies;
            for (auto& tile : tiles) {
                spies.push_back(std::make_unique<PaintRegions>(*tile));
                tile->SetTextLine(1, QString::fromUtf8(pair[0]), &value);
                tile->SetTextLine(3, QString::fromUtf8(pair[1]), &value);
                tile->RedrawIfChanged();
            }
            Settle();
            for (std::size_t i = 0; i < tiles.size(); ++i) {
                SCOPED_TRACE(shapes[i].name);
                const QRegion& painted = spies[i]->painted;
                if (shapes[i].repaintedWhole) {
                    EXPECT_TRUE(tiles[i]->m_hRgn.subtracted(painted).isEmpty());
                } else {
                    EXPECT_FALSE(painted.isEmpty());
                    EXPECT_FALSE(painted.contains(QRect(0, 0, kWidth, 1))) << "the top rim is not repainted";
                }
            }
            EXPECT_EQ(FirstDifferingRow(Shown(dialog), Fresh(dialog)), -1);
        }
    }
}

}  // namespace
