// The cameras file on the disk: a camera appended to a missing, empty, ordinary, damaged,
// CR LF or UTF-16 file (the lines that cannot be read kept byte for byte), the failures that
// leave everything as it was, reading without blocking, and the store the dashboard keeps.
#include "cameras/CameraFile.h"
#include "cameras/CameraStore.h"

#include "AppTripTestDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Ends in LF, and is what an append puts ahead of the first camera when the file is missing, empty
// or holds only blank lines. The CR LF and UTF-16 cases below spell out their own header because
// their line ends differ.
constexpr const char* kHeader = "X,Y,TYPE,SPEED,DIRTYPE,DIRECTION\n";

// Sets no type and no limit, so those stay at Camera's defaults, which the expected line below
// shows as TYPE 1 and SPEED 0.
Camera Moscow()
{
    Camera c;
    c.dLat = 55.751244;
    c.dLon = 37.618423;
    c.nDirType = Camera::kOneDirection;
    c.fDirection = 90.0f;
    return c;
}

// X is the longitude, so it comes before the latitude; both have six decimals, while a whole
// direction is written without a fraction.
constexpr const char* kMoscowLine = "37.618423,55.751244,1,0,1,90\n";

TEST(CameraFileTest, AppendKeepsEverythingThereAndAddsOneLine)
{
    struct Case
    {
        const char* name;
        // Tells a missing file from an empty one, as both have an empty text before.
        bool exists;
        std::string before;
        std::string after;
    };
    // The bytes FF FE are not valid UTF-8, and here they stand inside a line, not at the file's
    // start where they would mark UTF-16. Rebuilding the file from its parsed cameras would lose
    // the garbage line.
    const std::string damaged = std::string(kHeader) + "1,2,1,0,0,0\ngarbage \xFF\xFE\n3,4,1,500000,0,0\n";
    // A last line without its end gets one first; otherwise the two cameras would run together as
    // "1,2,1,0,0,037.618423,...". The added line ends in LF even after CR LF lines. UTF-8 bytes
    // cannot follow UTF-16 text in one file, so that file alone is converted whole, keeping its CR
    // LF.
    const Case kCases[] = {
        {"missing file", false, "", std::string(kHeader) + kMoscowLine},
        {"empty file", true, "", std::string(kHeader) + kMoscowLine},
        {"blank lines only", true, "\n\n", std::string("\n\n") + kHeader + kMoscowLine},
        {"header and a camera", true, std::string(kHeader) + "1,2,1,0,0,0\n",
         std::string(kHeader) + "1,2,1,0,0,0\n" + kMoscowLine},
        {"last line without its end", true, std::string(kHeader) + "1,2,1,0,0,0",
         std::string(kHeader) + "1,2,1,0,0,0\n" + kMoscowLine},
        {"damaged lines stay as they are", true, damaged, damaged + kMoscowLine},
        {"CR LF lines stay as they are", true, "X,Y,TYPE,SPEED,DIRTYPE,DIRECTION\r\n1,2,1,0,0,0\r\n",
         std::string("X,Y,TYPE,SPEED,DIRTYPE,DIRECTION\r\n1,2,1,0,0,0\r\n") + kMoscowLine},
        {"UTF-16 is written anew as UTF-8", true,
         Utf16Le(u"X,Y,TYPE,SPEED,DIRTYPE,DIRECTION\r\n1,2,1,0,0,0\r\n"),
         std::string("X,Y,TYPE,SPEED,DIRTYPE,DIRECTION\r\n1,2,1,0,0,0\r\n") + kMoscowLine},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so the missing file is really missing and the count of
        // entries below sees this case only.
        CTestDir dir;
        const std::string path = dir.File("cameras.txt");
        if (c.exists)
            WriteBytes(path, c.before);
        EXPECT_EQ(AppendCamera(path, Moscow()), "");
        EXPECT_EQ(ReadBytes(path), c.after);
        // Nothing else is left in the directory (no temporary).
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
        const CameraFileRead read = ReadCameraFile(path);
        // Stops here if nothing was read, since back() on an empty vector is undefined.
        ASSERT_FALSE(read.text.cameras.empty());
        EXPECT_EQ(FormatCameraLine(read.text.cameras.back()), kMoscowLine);
    }
}

TEST(CameraFileTest, AppendThroughALinkWritesItsTarget)
{
    CTestDir dir;
    WriteBytes(dir.File("real.txt"), kHeader);
    // The relative target is resolved from the link's own directory. Renaming a new file over the
    // link's path would turn the link into a plain file and leave real.txt unchanged, so both are
    // checked.
    fs::create_symlink("real.txt", dir.File("cameras.txt"));
    EXPECT_EQ(AppendCamera(dir.File("cameras.txt"), Moscow()), "");
    EXPECT_TRUE(fs::is_symlink(dir.File("cameras.txt")));
    EXPECT_EQ(ReadBytes(dir.File("real.txt")), std::string(kHeader) + kMoscowLine);
}

TEST(CameraFileTest, FailuresAreToldAndChangeNothing)
{
    struct Case
    {
        const char* name;
        std::function<std::string(const CTestDir&)> setUp;  // the path to write
        const char* reason;
        bool readable;  // a read finds no file there, which is no error
    };
    const Case kCases[] = {
        {"missing directory", [](const CTestDir& d) { return d.File("gone/cameras.txt"); },
         "No such file or directory", true},
        {"a directory of that name",
         [](const CTestDir& d) {
             fs::create_directory(d.File("cameras.txt"));
             return d.File("cameras.txt");
         },
         "Is a directory", false},
        {"a FIFO of that name",
         [](const CTestDir& d) {
             // Nobody opens the other end, so a plain blocking open would hang the test instead of
             // failing it.
             mkfifo(d.File("cameras.txt").c_str(), 0600);
             return d.File("cameras.txt");
         },
         "not a regular file", false},
        {"a link loop",
         [](const CTestDir& d) {
             // The link names itself, so following it never reaches a file.
             fs::create_symlink("cameras.txt", d.File("cameras.txt"));
             return d.File("cameras.txt");
         },
         "Too many levels of symbolic links", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CTestDir dir;
        const std::string path = c.setUp(dir);
        // Looks at the path itself without following links, so the loop has a type too, and a
        // missing path gives not_found instead of throwing.
        const auto before = fs::symlink_status(path).type();
        EXPECT_EQ(AppendCamera(path, Moscow()), path + ": " + c.reason);
        EXPECT_EQ(fs::symlink_status(path).type(), before);
        EXPECT_EQ(ReadCameraFile(path).strError, c.readable ? "" : path + ": " + c.reason);
    }
}

TEST(CameraFileTest, ReadingTellsMissingFromUnreadable)
{
    CTestDir dir;
    const CameraFileRead missing = ReadCameraFile(dir.File("cameras.txt"));
    EXPECT_EQ(missing.strError, "");
    EXPECT_TRUE(missing.text.cameras.empty());

    WriteBytes(dir.File("cameras.txt"),
               Utf16Le(u"X,Y,TYPE,SPEED,DIRTYPE,DIRECTION\r\n1,2,1,0,0,0\r\nbad\r\n"));
    const CameraFileRead utf16 = ReadCameraFile(dir.File("cameras.txt"));
    EXPECT_EQ(utf16.strError, "");
    EXPECT_EQ(utf16.text.cameras.size(), 1u);
    // Lines count from 1 with the header included: header 1, camera 2, "bad" 3.
    EXPECT_EQ(utf16.text.nFirstBadLine, 3);
}

TEST(CameraFileTest, StoreLoadsSaysWhatItSkippedAndNeverRewritesTheFile)
{
    CTestDir dir;
    const std::string path = dir.File("cameras.txt");
    const std::string text = std::string(kHeader) + "1,2,1,0,0,0\nbroken one\n3,4,1,0,0,0\nbroken two\n";
    WriteBytes(path, text);
    // The word struct is needed because the function stat has the same name.
    struct stat before = {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    CCameraStore store;
    EXPECT_EQ(
        store.Load(path),
        std::vector<std::string>{path + ": 2 lines cannot be read and are skipped, the first is line 3"});
    EXPECT_EQ(store.Index().Size(), 2u);
    struct stat after = {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // A file replaced by renaming would have another inode, and one rewritten in place another
    // modification time, so together these catch a rewrite even with identical bytes.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(ReadBytes(path), text);

    // A camera added goes to the file's end and into the index; the damaged lines stay.
    EXPECT_EQ(store.Add(Moscow()), "");
    EXPECT_EQ(ReadBytes(path), text + kMoscowLine);
    EXPECT_EQ(store.Index().Size(), 3u);

    // A file that cannot be written keeps the index as it was.
    fs::remove(path);
    // A directory in the file's place makes the write fail. The index must then stay at 3, so a
    // camera counts only once it is on the disk.
    fs::create_directory(path);
    EXPECT_EQ(store.Add(Moscow()), path + ": Is a directory");
    EXPECT_EQ(store.Index().Size(), 3u);
    // Unlike a failed Add, a failed Load drops the cameras held before: the index goes from 3 to
    // 0.
    EXPECT_EQ(store.Load(path), std::vector<std::string>{path + ": Is a directory"});
    EXPECT_EQ(store.Index().Size(), 0u);
}

TEST(CameraFileTest, StoreOfAMissingFileIsEmptyAndSilent)
{
    CTestDir dir;
    CCameraStore store;
    // A missing file gives no message, and loading does not create it.
    EXPECT_TRUE(store.Load(dir.File("cameras.txt")).empty());
    EXPECT_EQ(store.Index().Size(), 0u);
    EXPECT_FALSE(fs::exists(dir.File("cameras.txt")));
}

}  // namespace
