// picture-diff, run as a program on pictures made here: what it counts and its exit status.
#include "TestDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

// exitCode stays -1 when popen fails and is -1 again when the command is ended by a signal, a
// value apart from the program's own 0, 1 and 2.
struct DiffRun
{
    int exitCode = -1;
    std::string output;
};

// Standard error is merged into the output, because the usage and cannot-read messages go there
// and the tests search one text. The shell splits args at spaces into file names and limits.
DiffRun RunDiff(const std::string& args)
{
    DiffRun run;
    FILE* pipe = popen((std::string("'" PICTURE_DIFF "' ") + args + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buf[512];
    // Reads to the end before pclose; closing earlier could break the pipe while the program still
    // writes.
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;)
        run.output.append(buf, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct DiffCase
{
    const char* name;
    // Changes made to the second picture: pixels set to the colour, from the top-left corner.
    int changedPixels;
    // Its distance from the fill 10, 20, 30 sets the step: blue 33 is 3 away and within a limit of
    // 3, blue 34 is 4 away and beyond it. With alpha 0 the step is 255, just above 254.
    QRgb colour;
    QSize size;
    // MAX_PIXELS and then MAX_STEP as command line text, or empty for the defaults. "4 3" allows
    // four pixels beyond a step of 3, so five fail.
    const char* limits;
    int exitCode;
    const char* report;
};

// clang-format off
const DiffCase kCases[] = {
    {"same",                 0, 0,                 {40, 20}, "",      0, "0 pixels differ, 0 by more than 0, largest channel difference 0"},
    {"one_pixel_no_limit",   1, qRgb(10, 20, 31),  {40, 20}, "",      1, "1 pixels differ, 1 by more than 0, largest channel difference 1"},
    {"one_pixel_allowed",    1, qRgb(10, 20, 31),  {40, 20}, "1",     0, "1 pixels differ, 1 by more than 0"},
    {"step_within",          5, qRgb(10, 20, 33),  {40, 20}, "0 3",   0, "5 pixels differ, 0 by more than 3, largest channel difference 3"},
    {"step_beyond",          5, qRgb(10, 20, 34),  {40, 20}, "4 3",   1, "5 pixels differ, 5 by more than 3, largest channel difference 4"},
    {"alpha_counts",         2, qRgba(10, 20, 30, 0), {40, 20}, "1 254", 1, "2 pixels differ, 2 by more than 254"},
    {"size_differs",         0, 0,                 {40, 21}, "100 255", 1, "sizes differ: 40x20 and 40x21"},
};
// clang-format on

class PictureDiffTest : public ::testing::TestWithParam<DiffCase>
{};

TEST_P(PictureDiffTest, CountsAndJudges)
{
    const DiffCase& c = GetParam();
    CTestDir dir;
    QImage a(40, 20, QImage::Format_ARGB32);
    a.fill(qRgb(10, 20, 30));
    QImage b(c.size, QImage::Format_ARGB32);
    b.fill(qRgb(10, 20, 30));
    // Goes row by row, so a count above the width would continue in the next row.
    for (int i = 0; i < c.changedPixels; ++i)
        b.setPixel(i % b.width(), i / b.width(), c.colour);
    const std::string first = dir.File("a.png");
    const std::string second = dir.File("b.png");
    // PNG is lossless and keeps alpha, so the program sees exactly the pixels set above.
    ASSERT_TRUE(a.save(QString::fromStdString(first)));
    ASSERT_TRUE(b.save(QString::fromStdString(second)));
    const DiffRun run = RunDiff(first + " " + second + " " + c.limits);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(c.report), std::string::npos) << run.output;
}

// The case names become part of the test names, where gtest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PictureDiffTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DiffCase>& info) {
                             return std::string(info.param.name);
                         });

// A window in a picture of the whole screen: equal at its place, not one pixel off, and a
// window reaching past the screen's edge is a difference.
TEST(PictureDiffCommandTest, ComparesAWindowWithItsPlaceOnTheScreen)
{
    CTestDir dir;
    QImage screen(60, 40, QImage::Format_ARGB32);
    screen.fill(Qt::black);
    QImage window(20, 10, QImage::Format_ARGB32);
    window.fill(qRgb(200, 100, 50));
    // A corner pixel of its own colour makes a shifted comparison differ even within the plain
    // area of the window.
    window.setPixel(0, 0, qRgb(1, 2, 3));
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x)
            screen.setPixel(7 + x, 5 + y, window.pixel(x, y));
    const std::string screenFile = dir.File("screen.png");
    const std::string windowFile = dir.File("window.png");
    ASSERT_TRUE(screen.save(QString::fromStdString(screenFile)));
    ASSERT_TRUE(window.save(QString::fromStdString(windowFile)));
    // At 8,5 the cut-out starts one column late and takes in a black column at its right. At 41,5
    // the right end would be 41 + 20 = 61 on a screen 60 wide, which counts as a difference, 1,
    // while a place without a comma is a bad command line, 2.
    const struct
    {
        const char* name;
        const char* at;
        int exitCode;
        const char* report;
    } cases[] = {
        {"its place", "7,5", 0, "20x10: 0 pixels differ"},
        {"a pixel to the right", "8,5", 1, "20x10: "},
        {"past the edge", "41,5", 1, "20x10 at 41,5 lies outside 60x40"},
        {"no comma", "7", 2, "usage: picture-diff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DiffRun run = RunDiff(std::string("--at ") + c.at + " " + screenFile + " " + windowFile);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.report), std::string::npos) << run.output;
    }
}

TEST(PictureDiffCommandTest, RefusesBadCommandLinesAndUnreadablePictures)
{
    CTestDir dir;
    QImage a(4, 4, QImage::Format_ARGB32);
    a.fill(Qt::white);
    const std::string picture = dir.File("a.png");
    ASSERT_TRUE(a.save(QString::fromStdString(picture)));
    // The command line is judged before a picture is opened, so the limit cases fail although both
    // pictures can be read. -1 parses as a number but is refused for being negative.
    const struct
    {
        const char* name;
        std::string args;
        const char* message;
    } cases[] = {
        {"one picture", picture, "usage: picture-diff"},
        {"limit not a number", picture + " " + picture + " many", "usage: picture-diff"},
        {"negative limit", picture + " " + picture + " -1", "usage: picture-diff"},
        {"missing picture", picture + " " + dir.File("none.png"), "cannot read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DiffRun run = RunDiff(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

}  // namespace
