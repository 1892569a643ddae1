/*
 * Builds a QFont from a LogFont: the face name is read, mapped to a family with its own weight and
 * stretch rules, and combined with the descriptor's style fields. The size comes last, because a
 * positive height is converted by measuring the font, which must already have its family, weight
 * and stretch.
 */
#include "platform/QtFont.h"

#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kDefaultEmPixels = 12;
constexpr std::uint8_t kNonAntialiasedQuality = 3;

// Face, style hint and whether the face is heavy by nature (Impact has no light weight).
struct FaceMapping
{
    QString family;
    QFont::StyleHint hint;
    bool heavy;
    // Impact is far narrower than any free heavy sans: its stand-in is squeezed to match.
    int stretch = QFont::Unstretched;
};

FaceMapping MapFace(const QString& face)
{
    if (face.compare(u"Times New Roman", Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Liberation Serif"), QFont::Serif, false};
    if (face.compare(u"Impact", Qt::CaseInsensitive) == 0)
        return {QStringLiteral("DejaVu Sans Condensed"), QFont::SansSerif, true, 70};
    if (face.compare(u"Microsoft Sans Serif", Qt::CaseInsensitive) == 0
        || face.compare(u"MS Sans Serif", Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Liberation Sans"), QFont::SansSerif, false};
    return {face, QFont::AnyStyle, false};
}

// On a heavy face 400 becomes 700 while 900 stays; on others 0 or less means Normal, and 1200
// becomes 1000.
int WeightOf(const LogFont& lf, bool heavy)
{
    if (heavy)
        return std::max<int>(QFont::Bold, lf.lfWeight);
    if (lf.lfWeight <= 0)
        return QFont::Normal;
    return std::clamp<int>(lf.lfWeight, 1, 1000);
}

}  // namespace

QString FaceName(const LogFont& lf)
{
    int n = 0;
    // The bound ends the scan even when all 32 units are filled without a terminator.
    while (n < 32 && lf.lfFaceName[n])
        ++n;
    return QString::fromUtf16(lf.lfFaceName, n);
}

QFont FontFromLogFont(const LogFont& lf)
{
    const FaceMapping face = MapFace(FaceName(lf));
    QFont font;
    // With an empty face name the font keeps the application's default family.
    if (!face.family.isEmpty())
        font.setFamilies(QStringList{face.family});
    font.setStyleHint(face.hint);
    font.setWeight(static_cast<QFont::Weight>(WeightOf(lf, face.heavy)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    font.setKerning(false);
    font.setStretch(face.stretch);
    if (lf.lfQuality == kNonAntialiasedQuality)
        font.setStyleStrategy(QFont::NoAntialias);

    if (lf.lfHeight < 0) {
        // Negating INT32_MIN would overflow, so that height takes the largest int.
        font.setPixelSize(lf.lfHeight == INT32_MIN ? INT32_MAX : -lf.lfHeight);
    } else if (lf.lfHeight > 0) {
        // A cell height: scale the em so that ascent plus descent come to it.
        constexpr int kProbe = 100;
        font.setPixelSize(kProbe);
        const double cell = QFontMetricsF(font).height();
        // If the 100-pixel probe measures 116, a height of 20 gives 17.24, rounded to 17.
        const double em = cell > 0 ? lf.lfHeight * kProbe / cell : lf.lfHeight;
        // Qt needs a pixel size above zero, so tiny cells still get 1.
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(em))));
    } else {
        font.setPixelSize(kDefaultEmPixels);
    }
    return font;
}
