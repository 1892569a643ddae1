// picture-diff [--at X,Y] A.png B.png [MAX_PIXELS [MAX_STEP]]: compares two pictures pixel by
// pixel and says how many pixels differ and by how much at most (in steps of one 8-bit colour
// channel). With --at, B is compared with the part of A of B's size at X,Y (a window in a
// picture of the whole screen). Exit status 0 when both have the same size and at most MAX_PIXELS pixels (default 0) differ
// by more than MAX_STEP (default 0) in a channel, 1 otherwise, 2 for a bad command line or a
// picture that cannot be read. The arm64 package's smoke test compares its dashboard with this.
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool ReadCount(const char* text, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= 0;
}

int ChannelStep(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

}  // namespace

int main(int argc, char** argv)
{
    long maxPixels = 0;
    long maxStep = 0;
    QPoint at;
    bool cropped = false;
    if (argc > 2 && std::strcmp(argv[1], "--at") == 0) {
        long x = -1;
        long y = -1;
        const char* comma = std::strchr(argv[2], ',');
        if (comma == nullptr
            || !ReadCount(std::string(argv[2], static_cast<std::size_t>(comma - argv[2])).c_str(), x)
            || !ReadCount(comma + 1, y)) {
            std::fputs("usage: picture-diff [--at X,Y] A.png B.png [MAX_PIXELS [MAX_STEP]]\n", stderr);
            return 2;
        }
        at = QPoint(static_cast<int>(x), static_cast<int>(y));
        cropped = true;
        argc -= 2;
        argv += 2;
    }
    if (argc < 3 || argc > 5 || (argc > 3 && !ReadCount(argv[3], maxPixels))
        || (argc > 4 && !ReadCount(argv[4], maxStep))) {
        std::fputs("usage: picture-diff [--at X,Y] A.png B.png [MAX_PIXELS [MAX_STEP]]\n", stderr);
        return 2;
    }
    QImage pictures[2];
    for (int i = 0; i < 2; ++i) {
        pictures[i] = QImage(QString::fromLocal8Bit(argv[i + 1])).convertToFormat(QImage::Format_ARGB32);
        if (pictures[i].isNull()) {
            std::fprintf(stderr, "picture-diff: cannot read %s\n", argv[i + 1]);
            return 2;
        }
    }
    if (cropped) {
        if (!pictures[0].rect().contains(QRect(at, pictures[1].size()))) {
            std::printf("%dx%d at %d,%d lies outside %dx%d\n", pictures[1].width(), pictures[1].height(),
                        at.x(), at.y(), pictures[0].width(), pictures[0].height());
            return 1;
        }
        pictures[0] = pictures[0].copy(QRect(at, pictures[1].size()));
    }
    const QImage& a = pictures[0];
    const QImage& b = pictures[1];
    if (a.size() != b.size()) {
        std::printf("sizes differ: %dx%d and %dx%d\n", a.width(), a.height(), b.width(), b.height());
        return 1;
    }
    long differing = 0;
    long beyond = 0;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int step = ChannelStep(rowA[x], rowB[x]);
            differing += step > 0 ? 1 : 0;
            beyond += step > maxStep ? 1 : 0;
            largest = std::max(largest, step);
        }
    }
    std::printf("%dx%d: %ld pixels differ, %ld by more than %ld, largest channel difference %d\n", a.width(),
                a.height(), differing, beyond, maxStep, largest);
    return beyond <= maxPixels ? 0 : 1;
}
