// The backlight dimmed at night, on a directory laid out as /sys/class/backlight is.
#include "TestDir.h"

#include "platform/Backlight.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A device directory under root with its two attributes.
std::string Device(const CTestDir& root, const std::string& name, const std::string& max,
                   const std::string& now)
{
    const std::string dir = root.File(name);
    std::filesystem::create_directory(dir);
    WriteFile(dir + "/max_brightness", max + "\n");
    WriteFile(dir + "/brightness", now + "\n");
    return dir + "/brightness";
}

// 30 percent of 937 is 281.1, written as 281. The brightness to return to is the 700 found in the
// file, not the maximum.
TEST(BacklightTest, NightPercentOfMaximumThenTheDaysBrightnessBack)
{
    CTestDir root;
    const std::string brightness = Device(root, "intel_backlight", "937", "700");
    std::vector<std::string> lines;
    {
        // The inner block ends the object's life before the last check of the file, so that its
        // destructor is tested as well.
        CBacklight backlight(root.Path(), 30, [&](const std::string& line) { lines.push_back(line); });
        EXPECT_EQ(backlight.Path(), brightness);
        backlight.SetNight(false);
        EXPECT_EQ(ReadFile(brightness), "700\n") << "by day nothing is written";
        backlight.SetNight(true);
        EXPECT_EQ(ReadFile(brightness), "281\n");
        backlight.SetNight(false);
        EXPECT_EQ(ReadFile(brightness), "700\n");
        // Leaves the display dimmed, so that the destructor has something to give back.
        backlight.SetNight(true);
    }
    EXPECT_EQ(ReadFile(brightness), "700\n") << "given back when it goes";
    EXPECT_TRUE(lines.empty());
}

// A percentage outside the usable range or a maximum that is no positive number leaves the path
// empty, the file as it was and the log silent, even when night is set.
TEST(BacklightTest, LeftAloneWithoutASettingOrADevice)
{
    struct Row
    {
        const char* name;
        int percent;
        const char* max;
    };
    const Row rows[] = {
        {"no setting", 0, "255"},  {"percent above 100", 101, "255"},      {"negative percent", -5, "255"},
        {"maximum of 0", 50, "0"}, {"maximum not a number", 50, "bright"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTestDir root;
        const std::string brightness = Device(root, "acpi_video0", row.max, "200");
        int reports = 0;
        CBacklight backlight(root.Path(), row.percent, [&](const std::string&) { ++reports; });
        backlight.SetNight(true);
        EXPECT_EQ(backlight.Path(), "");
        EXPECT_EQ(ReadFile(brightness), "200\n");
        EXPECT_EQ(reports, 0);
    }
    int reports = 0;
    CBacklight none("/nonexistent/backlight", 50, [&](const std::string&) { ++reports; });
    none.SetNight(true);
    EXPECT_EQ(reports, 0) << "a machine without a backlight is not reported";
}

// a_broken comes first by name but its maximum is no number, so b_panel is taken and set to 10
// percent of 100. The third device is usable too and must stay at 80, as only one is driven.
TEST(BacklightTest, TheFirstUsableDeviceByName)
{
    CTestDir root;
    Device(root, "a_broken", "none", "1");
    const std::string second = Device(root, "b_panel", "100", "80");
    const std::string third = Device(root, "c_other", "100", "80");
    CBacklight backlight(root.Path(), 10, [](const std::string&) {});
    backlight.SetNight(true);
    EXPECT_EQ(ReadFile(second), "10\n");
    EXPECT_EQ(ReadFile(third), "80\n");
}

// Runs body as a user who may write only what everyone may: root may write any file.
template <class Body> void AsUnprivileged(Body body)
{
    // An ordinary user is already bound by the file modes, so the body can run in this process.
    if (geteuid() != 0) {
        EXPECT_EQ(body(), "");
        return;
    }
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // Root's rights are given up in a child, because the test process could not take them back
    // afterwards. The child has its own copy of memory, so its verdict comes back as text through
    // the pipe.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        // The group goes first: once the user id is no longer root's, the process may not change
        // its group.
        const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
        const std::string result = dropped ? body() : std::string("cannot drop root");
        (void)!write(pipeFds[1], result.data(), result.size());
        // Leaves without running destructors or exit handlers, which belong to the parent's copy
        // of the test.
        _exit(0);
    }
    // While the parent holds the write end open, read() never reports the end of the data and the
    // loop below would hang.
    close(pipeFds[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    // Collects the child so that it does not remain as a zombie; the verdict is the text, not the
    // exit status.
    waitpid(child, &status, 0);
    EXPECT_EQ(result, "") << "as an unprivileged user";
}

TEST(BacklightTest, WithoutPermissionOneLineAndNothingElse)
{
    CTestDir root;
    const std::string brightness = Device(root, "intel_backlight", "1000", "600");
    // The directories must be open to other users, or the child could not even find the device.
    // The files stay readable but not writable, so the maximum can be read and only the write
    // fails.
    chmod(root.Path().c_str(), 0755);
    chmod((root.File("intel_backlight")).c_str(), 0755);
    chmod(root.File("intel_backlight/max_brightness").c_str(), 0444);
    chmod(brightness.c_str(), 0444);
    // Returns what went wrong, or "".
    AsUnprivileged([&]() -> std::string {
        std::vector<std::string> lines;
        {
            // Three changes and the destructor all meet the read-only file, yet only one line may
            // be reported. The block ends before the count so that the destructor is included.
            CBacklight backlight(root.Path(), 20, [&](const std::string& line) { lines.push_back(line); });
            backlight.SetNight(true);
            backlight.SetNight(false);
            backlight.SetNight(true);
        }
        if (lines.size() != 1)
            return "reported " + std::to_string(lines.size()) + " lines";
        if (lines[0].find(brightness) == std::string::npos
            || lines[0].find("cannot be written") == std::string::npos)
            return "reported: " + lines[0];
        if (ReadFile(brightness) != "600\n")
            return "the brightness changed";
        return "";
    });
}

}  // namespace
