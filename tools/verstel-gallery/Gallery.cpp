/*
 * Draws sample tiles, button regions, labels and an empty dialog, and saves each as a PNG in
 * m_dir. WriteAll runs the groups in turn and every picture goes through Save, which records
 * either the name in m_written or the failed path in m_failed. Tiles supply their own pictures
 * through LookPicture, while labels and the background are grabbed from a Canvas that is never
 * shown. The widgets need a QApplication to exist first.
 */
#include "tools/verstel-gallery/Gallery.h"

#include "platform/SharedFonts.h"
#include "platform/TileColours.h"
#include "ui/ButtonRegion.h"
#include "ui/MyDialog.h"
#include "ui/MyStatic.h"
#include "ui/UniButton.h"

#include <QImage>
#include <QPixmap>

namespace {

// A dialog the size of the picture, with the background and whatever the caller adds.
class Canvas : public CMyDialog
{
public:
    // The size set here is the area that grab() later captures.
    Canvas(int w, int h)
        : CMyDialog(IDD_MYDIALOG)
    {
        resize(w, h);
    }
};

}  // namespace

// && stops at the first group that fails. Pictures saved before that stay in the folder and in
// m_written.
bool Gallery::WriteAll()
{
    return WriteTileLooks() && WriteRegions() && WriteEdges() && WriteLabels() && WriteBackground();
}

bool Gallery::Save(const QImage& image, const QString& name)
{
    // The two records differ: m_failed gets the full path for a message, m_written only the name
    // within the folder.
    if (!image.save(m_dir.filePath(name), "PNG")) {
        m_failed = m_dir.filePath(name);
        return false;
    }
    m_written << name;
    return true;
}

bool Gallery::WriteTileLooks()
{
    // Declared before the tile, which is given pointers to these fonts: locals are destroyed in
    // reverse order, so the fonts outlast it.
    const SharedFonts fonts = MakeSharedFonts();
    // The dashboard's highest-speed tile.
    Canvas canvas(154, 80);
    CUniButton tile;
    tile.SetFaceColours(kTileFace);
    // MakeButtonRegion takes the height before the width: 80 and 154 for a canvas 154 wide and 80
    // high.
    tile.CreateButton(QStringLiteral("0.0"), MakeButtonRegion(10, 80, 154, CORNER_BOTTOMRIGHT), &canvas, 1010,
                      0, 0);
    tile.SetCaption(QStringLiteral("Максимум \n  \n 0.0"), &fonts.m_lfTimes8);
    tile.SetTextLine(0, QStringLiteral("Максимум"), &fonts.m_lfTimes18);
    tile.SetTextLine(4, QStringLiteral("0.0"), &fonts.m_lfTimes32);
    // Comes after the colours, region and text are set, and before LookPicture is asked for the
    // results.
    tile.RenderLooks();
    using Look = CUniButton::Look;
    return Save(tile.LookPicture(Look::Normal), QStringLiteral("tile-normal.png"))
        && Save(tile.LookPicture(Look::Pressed), QStringLiteral("tile-pressed.png"))
        && Save(tile.LookPicture(Look::Hover), QStringLiteral("tile-hover.png"))
        && Save(tile.LookPicture(Look::Disabled), QStringLiteral("tile-disabled.png"));
}

bool Gallery::WriteRegions()
{
    // corners is a set of four bits, so 0 to 15 covers each combination, from no corner to all
    // four.
    for (int corners = 0; corners < 16; ++corners) {
        QImage image(90, 55, QImage::Format_RGB32);
        image.fill(Qt::black);
        // Paints the region white on black, one rectangle at a time. QRect's bottom() and right()
        // are the last pixels inside, hence <=: a rectangle from row 0 with height 55 ends at row
        // 54, the last row of the image.
        for (const QRect& r : MakeButtonRegion(10, 55, 90, corners))
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    image.setPixel(x, y, qRgb(255, 255, 255));
        // Padded to two digits, so 7 gives region-07.png and the names sort in number order.
        if (!Save(image, QStringLiteral("region-%1.png").arg(corners, 2, 10, QLatin1Char('0'))))
            return false;
    }
    return true;
}

bool Gallery::WriteEdges()
{
    const SharedFonts fonts = MakeSharedFonts();
    for (int edge = 1; edge <= 2; ++edge) {
        Canvas canvas(130, 70);
        CUniButton tile;
        tile.SetFaceColours(kTileFace);
        // Set before the looks are rendered. The two values give four files, edge1-raised.png and
        // edge1-sunken.png and the same pair for edge2.
        tile.m_nEdge = edge;
        tile.CreateButton(QString(), MakeButtonRegion(10, 70, 130, 15), &canvas, 1012, 0, 0);
        tile.SetCaption(QStringLiteral("0.000"), &fonts.m_lfTimes32);
        tile.RenderLooks();
        const QString base = QStringLiteral("edge%1-").arg(edge);
        if (!Save(tile.LookPicture(CUniButton::Look::Normal), base + QStringLiteral("raised.png"))
            || !Save(tile.LookPicture(CUniButton::Look::Pressed), base + QStringLiteral("sunken.png")))
            return false;
    }
    return true;
}

bool Gallery::WriteLabels()
{
    const SharedFonts fonts = MakeSharedFonts();
    struct Kind
    {
        const char* file;
        bool black;
        int radius;
    };
    const Kind kinds[] = {
        {"label-plain.png", false, 0},
        {"label-display.png", true, 3},
        {"label-framed.png", false, 3},
    };
    for (const Kind& kind : kinds) {
        // A new canvas for each kind, so no earlier label shows in the picture.
        Canvas canvas(300, 75);
        CMyStatic label;
        if (kind.black)
            label.CreateOnBlack(&fonts.m_lfImpact38, QStringLiteral("100.000"), 10, 10, 290, 65, &canvas);
        else
            label.CreateLabel({10, 10, 290, 65}, kTileFace, LABEL_CENTER,
                              QStringLiteral("Разгон до скорости"), &canvas, &fonts.m_lfImpact24);
        // Set after creation but still in time: grab() paints the label only when it is called
        // below.
        label.m_nRadius = kind.radius;
        label.m_clrFrame = kTileFace;
        if (!Save(canvas.grab().toImage(), QString::fromLatin1(kind.file)))
            return false;
    }
    return true;
}

bool Gallery::WriteBackground()
{
    // Nothing is placed on the canvas, so the picture shows only what the dialog paints itself.
    Canvas canvas(120, 80);
    return Save(canvas.grab().toImage(), QStringLiteral("dialog-background.png"));
}
