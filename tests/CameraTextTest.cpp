// The cameras file's text: which lines read as cameras and what they hold, the line written for
// a camera, the header, blank lines, line ends and byte-order mark, and the count and first
// number of the lines that cannot be read.
#include "cameras/CameraText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

Camera Make(double lat, double lon, int type, int speed, int dirType, float direction)
{
    Camera c;
    c.dLat = lat;
    c.dLon = lon;
    c.nType = static_cast<std::uint8_t>(type);
    c.nSpeed = static_cast<std::uint16_t>(speed);
    c.nDirType = static_cast<std::uint8_t>(dirType);
    c.fDirection = direction;
    return c;
}

TEST(CameraTextTest, LinesThatReadAsCameras)
{
    struct Case
    {
        const char* name;
        const char* line;
        Camera expected;
    };
    const Case kCases[] = {
        {"plain", "37.618423,55.751244,1,60,1,90", Make(55.751244, 37.618423, 1, 60, 1, 90.0f)},
        {"blanks around fields", " 37.5 ,\t55.25 , 2 , 0 , 0 , 0 ", Make(55.25, 37.5, 2, 0, 0, 0.0f)},
        {"west and south, integers", "-70,-33,3,40,2,180", Make(-33.0, -70.0, 3, 40, 2, 180.0f)},
        {"section camera, fractional direction", "11.5,48.1,4,120,1,359.5",
         Make(48.1, 11.5, 4, 120, 1, 359.5f)},
        {"direction 360 is north", "11.5,48.1,1,0,1,360", Make(48.1, 11.5, 1, 0, 1, 0.0f)},
        {"the edges of the ranges", "180,-90,1,999,0,0", Make(-90.0, 180.0, 1, 999, 0, 0.0f)},
        {"CR of a CR LF line", "11.5,48.1,1,50,0,0\r", Make(48.1, 11.5, 1, 50, 0, 0.0f)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Camera camera;
        ASSERT_TRUE(ParseCameraLine(c.line, camera));
        EXPECT_DOUBLE_EQ(camera.dLat, c.expected.dLat);
        EXPECT_DOUBLE_EQ(camera.dLon, c.expected.dLon);
        EXPECT_EQ(camera.nType, c.expected.nType);
        EXPECT_EQ(camera.nSpeed, c.expected.nSpeed);
        EXPECT_EQ(camera.nDirType, c.expected.nDirType);
        EXPECT_FLOAT_EQ(camera.fDirection, c.expected.fDirection);
    }
}

TEST(CameraTextTest, LinesThatCannotBeRead)
{
    struct Case
    {
        const char* name;
        const char* line;
    };
    const Case kCases[] = {
        {"five fields", "37.6,55.7,1,60,1"},
        {"seven fields", "37.6,55.7,1,60,1,90,5"},
        {"empty field", "37.6,,1,60,1,90"},
        {"longitude beyond 180", "180.5,55.7,1,60,1,90"},
        {"latitude beyond 90", "37.6,-90.1,1,60,1,90"},
        {"type 0", "37.6,55.7,0,60,1,90"},
        {"type 5", "37.6,55.7,5,60,1,90"},
        {"negative limit", "37.6,55.7,1,-1,1,90"},
        {"limit 1000", "37.6,55.7,1,1000,1,90"},
        {"fractional limit", "37.6,55.7,1,60.5,1,90"},
        {"dirtype 3", "37.6,55.7,1,60,3,90"},
        {"direction beyond 360", "37.6,55.7,1,60,1,361"},
        {"negative direction", "37.6,55.7,1,60,1,-10"},
        {"exponent", "3.76e1,55.7,1,60,1,90"},
        {"not a number", "nan,55.7,1,60,1,90"},
        {"decimal comma", "37,6;55,7;1;60;1;90"},
        {"words", "the camera on the corner"},
        {"trailing garbage", "37.6,55.7,1,60,1,90x"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Camera camera = Make(1.0, 2.0, 3, 4, 2, 5.0f);
        EXPECT_FALSE(ParseCameraLine(c.line, camera));
        // Left as it was.
        EXPECT_EQ(camera, Make(1.0, 2.0, 3, 4, 2, 5.0f));
    }
}

TEST(CameraTextTest, WrittenLinesReadBackAsTheSameCamera)
{
    struct Case
    {
        const char* name;
        Camera camera;
        const char* line;
    };
    const Case kCases[] = {
        {"Moscow", Make(55.751244, 37.618423, 1, 60, 1, 90.0f), "37.618423,55.751244,1,60,1,90\n"},
        {"south-west, both ways", Make(-33.4489, -70.6693, 2, 0, 2, 270.0f),
         "-70.669300,-33.448900,2,0,2,270\n"},
        {"direction rounded to a degree", Make(48.1, 11.5, 1, 50, 1, 44.6f),
         "11.500000,48.100000,1,50,1,45\n"},
        {"359.7 rounds to north", Make(48.1, 11.5, 1, 50, 1, 359.7f), "11.500000,48.100000,1,50,1,0\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string line = FormatCameraLine(c.camera);
        EXPECT_EQ(line, c.line);
        Camera back;
        ASSERT_TRUE(ParseCameraLine(line.substr(0, line.size() - 1), back));
        // Six decimals: within a tenth of a metre.
        EXPECT_NEAR(back.dLat, c.camera.dLat, 5e-7);
        EXPECT_NEAR(back.dLon, c.camera.dLon, 5e-7);
        EXPECT_EQ(back.nType, c.camera.nType);
        EXPECT_EQ(back.nSpeed, c.camera.nSpeed);
        EXPECT_EQ(back.nDirType, c.camera.nDirType);
    }
}

TEST(CameraTextTest, FileTextCountsTheLinesSkipped)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::size_t cameras;
        int bad;
        int firstBad;
    };
    const Case kCases[] = {
        {"header and two cameras", "X,Y,TYPE,SPEED,DIRTYPE,DIRECTION\n1,2,1,0,0,0\n3,4,1,0,0,0\n", 2, 0, 0},
        {"lower-case header with blanks, CR LF", " x, y ,type,speed,dirtype,direction\r\n1,2,1,0,0,0\r\n", 1,
         0, 0},
        {"no header", "1,2,1,0,0,0\n", 1, 0, 0},
        {"byte-order mark before the header", "\xEF\xBB\xBFX,Y,TYPE,SPEED,DIRTYPE,DIRECTION\n1,2,1,0,0,0\n",
         1, 0, 0},
        {"byte-order mark before a camera",
         "\xEF\xBB\xBF"
         "1,2,1,0,0,0\n",
         1, 0, 0},
        {"blank lines anywhere", "\n\nX,Y,TYPE,SPEED,DIRTYPE,DIRECTION\n\n1,2,1,0,0,0\n  \n", 1, 0, 0},
        {"last line without its end", "X,Y,TYPE,SPEED,DIRTYPE,DIRECTION\n1,2,1,0,0,0\n3,4,1,0,0,0", 2, 0, 0},
        {"damaged lines counted from the first",
         "X,Y,TYPE,SPEED,DIRTYPE,DIRECTION\n1,2,1,0,0,0\nbroken\n3,4,9,0,0,0\n5,6,1,0,0,0\n", 2, 2, 3},
        {"a second header is damage", "X,Y,TYPE,SPEED,DIRTYPE,DIRECTION\nX,Y,TYPE,SPEED,DIRTYPE,DIRECTION\n",
         0, 1, 2},
        {"a header after a camera is damage", "1,2,1,0,0,0\nX,Y,TYPE,SPEED,DIRTYPE,DIRECTION\n", 1, 1, 2},
        {"a first line that is no header", "cameras of Bavaria\n1,2,1,0,0,0\n", 1, 1, 1},
        {"a cut last line", "X,Y,TYPE,SPEED,DIRTYPE,DIRECTION\n1,2,1,0,0,0\n3,4,1,", 1, 1, 3},
        {"NUL bytes", "1,2,1,0,0,0\n\0\0\0\n3,4,1,0,0,0\n"s, 2, 1, 2},
        {"empty", "", 0, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const CameraText text = ParseCameraText(c.text);
        EXPECT_EQ(text.cameras.size(), c.cameras);
        EXPECT_EQ(text.nBadLines, c.bad);
        EXPECT_EQ(text.nFirstBadLine, c.firstBad);
    }
}

TEST(CameraTextTest, CamerasComeInTheFilesOrder)
{
    const CameraText text = ParseCameraText(
        "X,Y,TYPE,SPEED,DIRTYPE,DIRECTION\n30,10,1,0,0,0\n10,30,2,90,1,45\n20,20,3,0,2,0\n");
    ASSERT_EQ(text.cameras.size(), 3u);
    EXPECT_EQ(text.cameras[0], Make(10, 30, 1, 0, 0, 0));
    EXPECT_EQ(text.cameras[1], Make(30, 10, 2, 90, 1, 45));
    EXPECT_EQ(text.cameras[2], Make(20, 20, 3, 0, 2, 0));
}

TEST(CameraTextTest, ScanGivesEveryLineAsItStands)
{
    const std::string text = "\xEF\xBB\xBFX,Y,TYPE,SPEED,DIRTYPE,DIRECTION\r\n\nbad\n1,2,1,0,0,0";
    std::vector<std::string> lines;
    std::vector<CameraLineKind> kinds;
    std::vector<int> numbers;
    ScanCameraText(text, [&](const CameraLine& line) {
        lines.emplace_back(line.text);
        kinds.push_back(line.kind);
        numbers.push_back(line.nNumber);
    });
    // Put together again, the lines are the text byte for byte.
    std::string joined;
    for (const std::string& line : lines)
        joined += line;
    EXPECT_EQ(joined, text);
    EXPECT_EQ(kinds,
              (std::vector<CameraLineKind>{CameraLineKind::Header, CameraLineKind::Blank, CameraLineKind::Bad,
                                           CameraLineKind::Camera}));
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4}));
}

TEST(CameraTextTest, OneStderrLineForTheLinesSkipped)
{
    CameraText text;
    EXPECT_EQ(SkippedLinesMessage("cameras.txt", text), "");
    text.nBadLines = 1;
    text.nFirstBadLine = 4;
    EXPECT_EQ(SkippedLinesMessage("cameras.txt", text), "cameras.txt: line 4 cannot be read and is skipped");
    text.nBadLines = 3;
    text.nFirstBadLine = 7;
    EXPECT_EQ(SkippedLinesMessage("/home/u/cameras.txt", text),
              "/home/u/cameras.txt: 3 lines cannot be read and are skipped, the first is line 7");
}

}  // namespace
