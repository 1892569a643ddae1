/*
 * Checks how CProfileFile reads and writes INI-style settings: which value a lookup returns and
 * which exact bytes a write leaves. The table tests put a Verstel.ini into a CTestDir made for the
 * case, call GetString or WriteString on its path, and then look at the disk itself, because a
 * lookup alone would not show changed line endings, encoding, inode or links. The replacement file
 * is expected at the target's path plus ".tmp", so several tests also check that nothing remains
 * under that name. Cases that could hang, need fewer rights or must die in mid-write run in a
 * forked child, which reports through its exit code or through the file it leaves.
 */
#include "platform/ProfileFile.h"

#include "AppTripTestDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <grp.h>
#include <optional>
#include <random>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Puts the byte order mark first, then the high byte of each unit: u"A" gives FE FF 00 41. A
// character beyond U+FFFF is already two units in the input and comes out as its surrogate pair.
std::string Utf16Be(const std::u16string& text)
{
    std::string out = "\xFE\xFF";
    for (char16_t c : text) {
        // The high byte of an ASCII character is 0, so the result holds NUL bytes and must be
        // passed on as a std::string, not as a C string.
        out += static_cast<char>(c >> 8);
        out += static_cast<char>(c & 0xFF);
    }
    return out;
}

struct ReadCase
{
    const char* name;
    // An absent file and an empty one are different cases: nullopt skips the writing, while ""
    // creates a file of zero bytes.
    std::optional<std::string> file;  // nullopt: no file
    const char* section;
    const char* key;
    const char* expected;  // "DEFAULT" when the default text must come back
};

TEST(ProfileFileTest, ReadsValuesAsTheWin32FunctionsDo)
{
    // Each row isolates one parsing rule. Where names repeat, the first match wins: with A=1 and
    // A=2 in two [Config] sections, the answer is 1. A key present with nothing after its equals
    // sign gives an empty string, not the default.
    const ReadCase cases[] = {
        {"no file", std::nullopt, "Config", "GPS", "DEFAULT"},
        {"empty file", "", "Config", "GPS", "DEFAULT"},
        {"missing section", "[Other]\nGPS=3,9600\n", "Config", "GPS", "DEFAULT"},
        {"missing key", "[Config]\nCity=60,120\n", "Config", "GPS", "DEFAULT"},
        {"plain LF", "[Config]\nGPS=3,9600\n", "Config", "GPS", "3,9600"},
        {"CRLF", "[Config]\r\nGPS=3,9600\r\n", "Config", "GPS", "3,9600"},
        {"CR only", "; old Mac\r[Config]\rCity=1,2\rGPS=3,9600\r", "Config", "GPS", "3,9600"},
        {"CR only, key in the next section", "[Config]\rCity=1,2\r[Next]\rGPS=9,9\r", "Config", "GPS",
         "DEFAULT"},
        {"last line without newline", "[Config]\nGPS=3,9600", "Config", "GPS", "3,9600"},
        {"mixed case names", "[cONFIG]\r\ngps=7,4800\r\n", "Config", "GPS", "7,4800"},
        {"blanks around name and value", "  [ Config ]\n  GPS \t=  3 , 9600  \n", "Config", "GPS",
         "3 , 9600"},
        {"UTF-8 BOM", "\xEF\xBB\xBF[Config]\r\nGPS=4,19200\r\n", "Config", "GPS", "4,19200"},
        {"UTF-16LE BOM", Utf16Le(u"; настройки\r\n[Config]\r\nGPS=6,38400\r\n"), "Config", "GPS", "6,38400"},
        {"UTF-16BE BOM", Utf16Be(u"[Config]\nA=1\n"), "Config", "A", "1"},
        {"Windows-1251 comment", "; \xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8\r\n[Config]\r\nGPS=2,9600\r\n",
         "Config", "GPS", "2,9600"},
        {"same key in an earlier section", "[Other]\nGPS=9,9\n[Config]\nGPS=1,1\n", "Config", "GPS", "1,1"},
        {"key in the next section", "[Config]\nCity=1,2\n[Next]\nGPS=9,9\n", "Config", "GPS", "DEFAULT"},
        {"first of two keys", "[Config]\nGPS=1,1\nGPS=2,2\n", "Config", "GPS", "1,1"},
        {"first of two sections", "[Config]\nA=1\n[Config]\nA=2\nGPS=5\n", "Config", "A", "1"},
        {"commented key", "[Config]\n;GPS=7,7\n#GPS=8,8\n", "Config", "GPS", "DEFAULT"},
        {"quoted value", "[Config]\nGPS=\"3,9600\"\n", "Config", "GPS", "3,9600"},
        {"empty value", "[Config]\nGPS=\n", "Config", "GPS", ""},
        {"value with equals sign", "[Config]\nK=a=b\n", "Config", "K", "a=b"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDir dir;
        const std::string path = dir.File("Verstel.ini");
        if (c.file)
            WriteBytes(path, *c.file);
        // The default 1,4800 occurs in none of the files above, so getting it back proves that the
        // key was not found. "DEFAULT" in a row is only a marker for it.
        const std::string expected = std::string(c.expected) == "DEFAULT" ? "1,4800" : c.expected;
        EXPECT_EQ(CProfileFile(path).GetString(c.section, c.key, "1,4800"), expected);
    }
}

struct WriteCase
{
    const char* name;
    std::optional<std::string> before;
    const char* key;
    const char* value;
    // The whole file as it must be afterwards, byte for byte, so the lines around the key, the
    // byte order mark and the line endings are checked too.
    std::string after;
};

TEST(ProfileFileTest, WriteChangesOnlyItsKey)
{
    // A replaced line is written anew with the caller's spelling and no blanks, but keeps its
    // place and its line ending: "gPs = 1,4800" with CRLF becomes "GPS=3,9600" with CRLF. The
    // section header keeps its own spelling. A new key goes after the last non-blank line of its
    // section, so the blank line before [Other] still separates the two.
    const WriteCase cases[] = {
        {"new file", std::nullopt, "GPS", "3,9600", "[Config]\nGPS=3,9600\n"},
        {"replace in LF file", "[Config]\nGPS=1,4800\nCity=60,120\n", "GPS", "3,9600",
         "[Config]\nGPS=3,9600\nCity=60,120\n"},
        {"mixed-case key keeps its place", "[config]\r\n; port\r\ngPs = 1,4800\r\nCity=1,2\r\n", "GPS",
         "3,9600", "[config]\r\n; port\r\nGPS=3,9600\r\nCity=1,2\r\n"},
        {"new key before the blank line of a section",
         "\xEF\xBB\xBF[Config]\r\nCity=60,120\r\n\r\n[Other]\r\nX=1\r\n", "Odometr", "1.025000",
         "\xEF\xBB\xBF[Config]\r\nCity=60,120\r\nOdometr=1.025000\r\n\r\n[Other]\r\nX=1\r\n"},
        {"CR-only file keeps CR", "[Config]\rCity=60,120\r\r[Other]\rX=1\r", "GPS", "3,9600",
         "[Config]\rCity=60,120\rGPS=3,9600\r\r[Other]\rX=1\r"},
        {"CR-only first line: a new key before an empty LF line ends with CRLF",
         "; mac\r[Config]\nCity=1\n\n", "GPS", "3,9600", "; mac\r[Config]\nCity=1\nGPS=3,9600\r\n\n"},
        {"new section after a last line without newline", "; mine\r\n[Other]\r\nX=1", "GPS", "3,9600",
         "; mine\r\n[Other]\r\nX=1\r\n[Config]\r\nGPS=3,9600\r\n"},
        {"UTF-16LE file stays UTF-16LE",
         Utf16Le(
             u"; Настройки "
             u"Верстель\r\n[Display]\r\nTheme=ночь\r\n\r\n[CONFIG]\r\nodometr=1.0\r\nAccel=100,402,3000\r\n"),
         "Odometr", "1.025000",
         Utf16Le(u"; Настройки "
                 u"Верстель\r\n[Display]\r\nTheme=ночь\r\n\r\n[CONFIG]\r\nOdometr=1.025000\r\nAccel=100,402,"
                 u"3000\r\n")},
        {"Windows-1251 bytes survive",
         "; \xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8 \x98\xFF\n[Config]\nGPS=1,4800\n", "GPS", "2,2",
         "; \xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8 \x98\xFF\n[Config]\nGPS=2,2\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDir dir;
        const std::string path = dir.File("Verstel.ini");
        if (c.before)
            WriteBytes(path, *c.before);
        EXPECT_TRUE(CProfileFile(path).WriteString("Config", c.key, c.value));
        EXPECT_EQ(ReadBytes(path), c.after);
        // A new object does the reading, so the value must come from the disk and not from
        // anything the writing object might hold.
        EXPECT_EQ(CProfileFile(path).GetString("Config", c.key, "none"), c.value);
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
}

// Runs fn in a child that is killed after a few seconds; the child's exit code, or -1 when it hung.
template <class Fn> int RunWithWatchdog(Fn fn)
{
    // A blocking open in this process would stall the whole test run; in a child it costs at most
    // the alarm time.
    const pid_t pid = fork();
    if (pid == 0) {
        // SIGALRM's default action ends the process, so a hung child counts as killed by a signal,
        // WIFEXITED is false and the caller gets -1.
        alarm(5);
        // _exit keeps the child from returning into the copied test runner and from flushing
        // output buffers inherited from the parent. Only the low 8 bits of the code arrive, so fn
        // must return 0 to 255.
        _exit(fn());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A FIFO or a device under the settings name is neither read nor written, and nothing blocks
// on it: start-up must never hang on a stray special file.
TEST(ProfileFileTest, OnlyRegularFilesAreReadOrWritten)
{
    struct Case
    {
        const char* name;
        // Creates the special file at the path and returns 0 on success, as the system calls do.
        // The lambdas capture nothing, which lets them convert to this plain function pointer.
        int (*make)(const char* path);
        // The type that stat reports after following links, so a link to a FIFO is listed as
        // S_IFIFO.
        mode_t type;
    };
    const Case cases[] = {
        {"FIFO", [](const char* p) { return mkfifo(p, 0666); }, S_IFIFO},
        {"link to a FIFO",
         [](const char* p) {
             // The single | makes both calls run and gives 0 only when both returned 0. Their
             // order does not matter, since a link may be made before its target exists. The
             // relative target is looked up in the link's own directory, where the FIFO lies.
             return mkfifo((std::string(p) + ".fifo").c_str(), 0666) | symlink("Verstel.ini.fifo", p);
         },
         S_IFIFO},
        {"link to /dev/null", [](const char* p) { return symlink("/dev/null", p); }, S_IFCHR},
        {"directory", [](const char* p) { return mkdir(p, 0755); }, S_IFDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDir dir;
        const std::string path = dir.File("Verstel.ini");
        ASSERT_EQ(c.make(path.c_str()), 0);
        const int rc = RunWithWatchdog([&] {
            const CProfileFile file(path);
            const bool readDefault = file.GetString("Config", "GPS", "1,4800") == "1,4800";
            const bool written = file.WriteString("Config", "GPS", "3,9600");
            // The child's gtest failures would not reach the parent, so both conditions are folded
            // into the exit code.
            return readDefault && !written ? 0 : 1;
        });
        EXPECT_EQ(rc, 0) << "-1: hung, 1: read something or reported a write";
        struct stat st = {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // A write that renamed a regular file over the name would show up here as S_IFREG.
        EXPECT_EQ(st.st_mode & S_IFMT, c.type);
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
}

// A write would have to change the bytes the decoding replaced, so it fails and leaves the file
// as it was; reading still finds the keys.
TEST(ProfileFileTest, DamagedUtf16IsReadButNotWritten)
{
    // The text ends inside the value of Name, so the damaged bytes added below fall into that
    // value and leave the GPS line intact.
    const std::string good = Utf16Le(u"[Config]\r\nGPS=1,4800\r\nName=");
    const struct
    {
        const char* name;
        // The tails are built with an explicit length because they contain NUL bytes, at which a C
        // string would end. The first one is the six bytes 00 D8, 0D 00, 0A 00: the unit D800
        // followed by CR and LF.
        std::string bytes;
    } cases[] = {
        {"lone high surrogate", good + std::string("\x00\xD8\r\x00\n\x00", 6)},
        {"lone low surrogate", good + std::string("\x00\xDCx\x00\r\x00\n\x00", 8)},
        {"high surrogate without its low one", good + std::string("\x3D\xD8\x41\x00\r\x00\n\x00", 8)},
        {"odd last byte", good + std::string("A\x00\r\x00\n\x00\x42", 7)},
        {"UTF-16BE, odd last byte", Utf16Be(u"[Config]\nGPS=1,4800\n") + "\x42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDir dir;
        const std::string path = dir.File("Verstel.ini");
        WriteBytes(path, c.bytes);
        const CProfileFile file(path);
        EXPECT_EQ(file.GetString("Config", "GPS", "none"), "1,4800");
        EXPECT_FALSE(file.WriteString("Config", "GPS", "3,9600"));
        // A refused write must leave even the damaged bytes alone, not put replacement characters
        // in their place.
        EXPECT_EQ(ReadBytes(path), c.bytes);
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
}

// The encoding is told from the content, so a write must not leave bytes that read as other text.
TEST(ProfileFileTest, WindowsCp1251FileKeepsItsText)
{
    // "Сё" in Windows-1251 is D1 B8, which is also valid UTF-8 (U+0478); "порт" (EF EE F0 F2) is not.
    const struct
    {
        const char* name;
        std::string before;
        // In the first row EF EE F0 F2 stays in Name, so the file still cannot be UTF-8 and keeps
        // its encoding. In the second the write removes the only such bytes, and the remaining D1
        // B8 would read as U+0478; the file therefore becomes UTF-8 with a byte order mark, and
        // the name turns into D0 A1 D1 91. In the third only ASCII is left, which is the same in
        // both encodings, so no mark is needed.
        std::string after;
    } cases[] = {
        {"other bytes still mark it",
         "[Config]\nName=\xD1\xB8 \xEF\xEE\xF0\xF2\nGPS=1,4800 \xEF\xEE\xF0\xF2\n",
         "[Config]\nName=\xD1\xB8 \xEF\xEE\xF0\xF2\nGPS=3,9600\n"},
        {"last marking bytes replaced", "[Config]\nName=\xD1\xB8\nGPS=1,4800 \xEF\xEE\xF0\xF2\n",
         "\xEF\xBB\xBF[Config]\nName=\xD0\xA1\xD1\x91\nGPS=3,9600\n"},
        {"no letters left", "[Config]\nName=x\nGPS=1,4800 \xEF\xEE\xF0\xF2\n",
         "[Config]\nName=x\nGPS=3,9600\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDir dir;
        const std::string path = dir.File("Verstel.ini");
        WriteBytes(path, c.before);
        const CProfileFile file(path);
        // Taken before the write for comparison afterwards: the bytes of Name may change with the
        // encoding, the text may not.
        const std::string name = file.GetString("Config", "Name", "none");
        EXPECT_TRUE(file.WriteString("Config", "GPS", "3,9600"));
        EXPECT_EQ(ReadBytes(path), c.after);
        EXPECT_EQ(file.GetString("Config", "Name", "none"), name);
        EXPECT_EQ(file.GetString("Config", "GPS", "none"), "3,9600");
    }
}

// Written as it stands, this value would take up two lines, and the second would open a section of
// its own.
TEST(ProfileFileTest, ValueWithLineBreakIsRefused)
{
    CTestDir dir;
    const std::string path = dir.File("Verstel.ini");
    EXPECT_FALSE(CProfileFile(path).WriteString("Config", "GPS", "1\n[Evil]"));
    // The refusal must come before the file is created, as no file existed at the start.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ProfileFileTest, ReadOnlyFileIsNotWritten)
{
    CTestDir dir;
    const std::string path = dir.File("Verstel.ini");
    const std::string before = "[Config]\nGPS=1,4800\n";
    WriteBytes(path, before);
    // The directory stays writable, so renaming a new file over this one would succeed in spite of
    // 0444. The write has to look at the file's mode itself.
    chmod(path.c_str(), 0444);
    // Refused by the mode bits, so this holds for root too.
    EXPECT_FALSE(CProfileFile(path).WriteString("Config", "GPS", "3,9600"));
    EXPECT_EQ(ReadBytes(path), before);
}

// Runs fn in a child that cannot write the directory: as root, as the user nobody.
// Returns the child's exit code: 99 when root could not be dropped.
template <class Fn> int RunWithoutDirectoryWrite(const std::string& dirPath, Fn fn)
{
    // Others keep read and search permission with 0555, so the child can still open files here
    // after changing its user.
    chmod(dirPath.c_str(), 0555);
    const pid_t pid = fork();
    if (pid == 0) {
        // The order matters: once setuid has given up root, setgroups and setgid would be refused.
        // A process that is not root skips all three calls.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(99);
        // Confirms that the directory is really closed to this process; otherwise the test would
        // exercise the ordinary temporary-file path and prove nothing.
        if (access(dirPath.c_str(), W_OK) == 0)
            _exit(99);
        _exit(fn());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Restores the owner's write permission, without which entries of the directory could not be
    // removed later.
    chmod(dirPath.c_str(), 0755);
    // 98 stands for a child ended by a signal, kept apart from 99 and from the results of fn.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// No temporary file can be made in a directory the user cannot write, so a file the user can
// write is written in place (the same file, changed); one the user cannot write, or a file that
// would have to be created, is not, and the write says so.
TEST(ProfileFileTest, ReadOnlyDirectoryWritesTheFileInPlace)
{
    const std::string before = "; mine\r\n[Config]\r\nGPS=1,4800\r\nOdometr=1.000000\r\n";
    const std::string after = "; mine\r\n[Config]\r\nGPS=3,9600\r\nOdometr=1.000000\r\n";
    const struct
    {
        const char* name;
        // The child may be a different user from the file's owner, so 0666 is what lets it write
        // the file, and 0444 denies that to everyone.
        std::optional<mode_t> mode;  // nullopt: no file
        // The parent puts the leftover there beforehand. The child cannot delete it, because
        // deleting needs write permission on the directory, and the write must succeed all the
        // same.
        bool staleTemporary;
        bool written;
    } cases[] = {
        {"writable file", 0666, false, true},
        {"writable file beside a stale temporary", 0666, true, true},
        {"read-only file", 0444, false, false},
        {"no file", std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDir dir;
        const std::string path = dir.File("Verstel.ini");
        struct stat st = {};
        if (c.mode) {
            WriteBytes(path, before);
            chmod(path.c_str(), *c.mode);
            // Remembers inode and mode, which are compared after the child has finished.
            stat(path.c_str(), &st);
        }
        if (c.staleTemporary)
            WriteBytes(path + ".tmp", "junk");
        const int rc = RunWithoutDirectoryWrite(dir.Path(), [&] {
            const CProfileFile file(path);
            const bool ok = file.WriteString("Config", "GPS", "3,9600");
            // Separates three outcomes: 0 for a refused write, 1 for a write that reads back, 2
            // for one that claims success but does not read back.
            return ok && file.GetString("Config", "GPS", "none") == "3,9600" ? 1 : ok ? 2 : 0;
        });
        // GTEST_SKIP returns from the test function, so the remaining rows are skipped as well.
        if (rc == 99)
            GTEST_SKIP() << "cannot take the directory's write permission away: running as root without "
                            "the right to change to uid 65534";
        EXPECT_EQ(rc, c.written ? 1 : 0) << "1: written, 0: refused, 2: written but not read back";
        if (!c.mode) {
            EXPECT_FALSE(std::filesystem::exists(path));
            continue;
        }
        EXPECT_EQ(ReadBytes(path), c.written ? after : before);
        struct stat now = {};
        ASSERT_EQ(stat(path.c_str(), &now), 0);
        // The same inode proves that the existing file was changed; a rename would have put
        // another inode under this name.
        EXPECT_EQ(now.st_ino, st.st_ino);
        EXPECT_EQ(now.st_mode, st.st_mode);
    }
}

// A link to the settings file (kept on another partition, say) stays a link; its final target is
// replaced atomically in its own directory, keeping its mode.
TEST(ProfileFileTest, WritesThroughSymbolicLinks)
{
    const std::string before = "[Config]\nGPS=1,4800\n";
    const struct
    {
        const char* name;
        // A relative target counts from the directory of the link that holds it: other/link with
        // target real.ini leads to other/real.ini.
        std::vector<std::pair<const char*, const char*>> links;  // name in the directory -> target
        const char* target;                                      // nullptr: the write must fail
        bool targetExists;
    } cases[] = {
        {"relative link into another directory", {{"Verstel.ini", "other/real.ini"}}, "other/real.ini", true},
        {"absolute link", {{"Verstel.ini", "ABS/other/real.ini"}}, "other/real.ini", true},
        {"chain of links, the second relative to its own directory",
         {{"Verstel.ini", "other/link"}, {"other/link", "real.ini"}},
         "other/real.ini",
         true},
        {"dangling link creates its target", {{"Verstel.ini", "other/real.ini"}}, "other/real.ini", false},
        {"link loop", {{"Verstel.ini", "loop"}, {"loop", "Verstel.ini"}}, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDir dir;
        const std::string path = dir.File("Verstel.ini");
        std::filesystem::create_directory(dir.File("other"));
        std::vector<std::pair<std::string, std::string>> links;
        for (const auto& [name, to] : c.links) {
            std::string target = to;
            // The test directory is known only at run time, so "ABS/" marks where its path goes:
            // "ABS/other/real.ini" loses four characters and becomes the full path of
            // other/real.ini.
            if (target.starts_with("ABS/"))
                target = dir.File(target.substr(4));
            links.emplace_back(dir.File(name), target);
            // symlink does not check its target, which is why the dangling link and the loop can
            // be made, and why the real file may follow later.
            ASSERT_EQ(symlink(target.c_str(), dir.File(name).c_str()), 0);
        }
        const std::string target = c.target ? dir.File(c.target) : "";
        if (c.targetExists) {
            WriteBytes(target, before);
            // An unusual mode, so that a replacement created with default permissions would be
            // noticed.
            chmod(target.c_str(), 0640);
        }
        const CProfileFile file(path);
        // Only the loop has no final target, so it is the one row in which the write must report
        // failure.
        EXPECT_EQ(file.WriteString("Config", "GPS", "3,9600"), c.target != nullptr);
        for (const auto& [link, to] : links) {
            std::error_code ec;
            EXPECT_TRUE(std::filesystem::is_symlink(link, ec)) << link;
            // Compares the stored link text, not the file it leads to, so a link that was replaced
            // or rewritten fails here.
            EXPECT_EQ(std::filesystem::read_symlink(link, ec).string(), to);
        }
        if (c.target) {
            EXPECT_EQ(ReadBytes(target), "[Config]\nGPS=3,9600\n");
            EXPECT_EQ(file.GetString("Config", "GPS", "none"), "3,9600");
            struct stat st = {};
            stat(target.c_str(), &st);
            // Behind a dangling link there was no earlier file and so no mode to keep.
            if (c.targetExists) {
                EXPECT_EQ(st.st_mode & 07777, 0640u);
            }
        }
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
        // The temporary belongs beside the final target, since a rename is atomic only within one
        // file system; so both directories are checked for leftovers.
        EXPECT_FALSE(std::filesystem::exists(dir.File("other/real.ini.tmp")));
    }
}

// A temporary file left by a write that was killed is removed by the next write, whatever it is.
TEST(ProfileFileTest, StaleTemporaryIsRemoved)
{
    const struct
    {
        const char* name;
        // Puts the leftover at tmp. The bystander is a second file, which only the link case uses
        // as its target.
        void (*make)(const std::string& tmp, const std::string& bystander);
    } cases[] = {
        {"half-written file",
         [](const std::string& tmp, const std::string&) { WriteBytes(tmp, "[Config]\nGP"); }},
        {"read-only file",
         [](const std::string& tmp, const std::string&) {
             WriteBytes(tmp, "x");
             // Opening this file for writing would fail for an ordinary user, but removing it
             // depends on the directory's permissions, so the next write can still get rid of it.
             chmod(tmp.c_str(), 0400);
         }},
        {"link to another file",
         [](const std::string& tmp, const std::string& bystander) {
             // Writing through this link would overwrite the bystander. The ASSERT leaves only
             // this lambda, not the test around it.
             ASSERT_EQ(symlink(bystander.c_str(), tmp.c_str()), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDir dir;
        const std::string path = dir.File("Verstel.ini");
        const std::string bystander = dir.File("bystander");
        WriteBytes(path, "[Config]\nGPS=1,4800\n");
        WriteBytes(bystander, "untouched");
        c.make(path + ".tmp", bystander);
        EXPECT_TRUE(CProfileFile(path).WriteString("Config", "GPS", "3,9600"));
        EXPECT_EQ(ReadBytes(path), "[Config]\nGPS=3,9600\n");
        EXPECT_EQ(ReadBytes(bystander), "untouched");
        std::error_code ec;
        // symlink_status looks at the name itself, so a link left there counts as existing even if
        // its target is gone.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + ".tmp", ec)));
        // Had the leftover link been renamed into place, the settings file would now be a link to
        // the bystander.
        EXPECT_FALSE(std::filesystem::is_symlink(path, ec));
    }
}

// A power cut at any moment must leave the old or the new file, never a broken one.
TEST(ProfileFileTest, KilledWriteLeavesOldOrNewFile)
{
    // One directory serves all rounds, so a temporary left by a killed child is still there when
    // the next child writes.
    CTestDir dir;
    const std::string path = dir.File("Verstel.ini");
    const std::string head
        = "; written on Windows\r\n[Other]\r\nName=x\r\n\r\n[Config]\r\nGPS=1,4800\r\nOdometr=";
    const std::string tail = "\r\nAccel=100,402,3000\r\n";
    // Two different values, so that the file shows whether the old or the new version survived.
    const std::string valueA = "1.000000", valueB = "2.000000";
    // The fixed seed repeats the sequence of delays, though the point at which the kill lands
    // still depends on scheduling.
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The previous child has been reaped by now, so nobody else is writing when the file is
        // reset to valueA.
        WriteBytes(path, head + valueA + tail);
        const pid_t pid = fork();
        if (pid == 0) {
            const CProfileFile file(path);
            // The loop ends only with the kill. It starts with valueB and alternates, so a
            // completed write always changes the content.
            for (unsigned i = 0;; ++i)
                file.WriteString("Config", "Odometr", i % 2 == 0 ? valueB : valueA);
        }
        // Waits 0 to 4000 microseconds, so the kill may come before the first write, within one or
        // after many.
        usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(random));
        kill(pid, SIGKILL);
        // kill only sends the signal; waiting makes sure that the child is gone before the file is
        // read.
        waitpid(pid, nullptr, 0);
        const std::string after = ReadBytes(path);
        // A shortened or mixed file equals neither text. Both values are accepted because the
        // number of finished writes is unknown.
        ASSERT_TRUE(after == head + valueA + tail || after == head + valueB + tail) << after;
    }
    // A temporary left by a killed write is reused, not piled up.
    EXPECT_TRUE(CProfileFile(path).WriteString("Config", "GPS", "3,9600"));
    // The write above ran to its end, so it must also have removed whatever the last killed child
    // left.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

}  // namespace
