/*
 * Checks which path DataFilePath picks when a file may lie in the working directory, the installed
 * one, both or neither, and where InstalledDataDir gets its answer. The tests build the situation
 * with real files in CTestDir directories and compare the returned path as text. One test also
 * writes to the current directory and another sets an environment variable, and both undo that at
 * their end.
 */
#include "platform/DataFile.h"

#include "tests/TestDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The temporary stream closes at the end of the statement, so the file is on disk when this
// returns.
void Touch(const std::string& path)
{
    std::ofstream(path) << "x";
}

// Which copy of Warnung1.wav is taken, by where it exists.
TEST(DataFileTest, TakesTheWorkingDirectoryFileFirstThenTheInstalledOne)
{
    struct Case
    {
        const char* name;
        bool bLocal;
        bool bInstalled;
        bool bExpectInstalled;
    };
    static constexpr Case kCases[] = {
        {"in both: the working directory's", true, true, false},
        {"only in the working directory", true, false, false},
        {"only installed", false, true, true},
        {"nowhere: the working directory's path", false, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CTestDir work;
        CTestDir installed;
        if (c.bLocal)
            Touch(work.File("Warnung1.wav"));
        if (c.bInstalled)
            Touch(installed.File("Warnung1.wav"));
        // With no copy anywhere the expected path is still the working directory's, though no file
        // is there.
        const std::string expected = (c.bExpectInstalled ? installed : work).File("Warnung1.wav");
        EXPECT_EQ(DataFilePath(work.Path(), "Warnung1.wav", installed.Path()), expected);
    }
}

TEST(DataFileTest, ADirectoryOfTheNameIsNotAFile)
{
    CTestDir work;
    CTestDir installed;
    // A test for mere existence would stop at this directory and never reach the installed file.
    std::filesystem::create_directory(work.File("tada.wav"));
    Touch(installed.File("tada.wav"));
    EXPECT_EQ(DataFilePath(work.Path(), "tada.wav", installed.Path()), installed.File("tada.wav"));
}

TEST(DataFileTest, AnEmptyWorkingDirectoryMeansTheCurrentOne)
{
    CTestDir installed;
    const std::string name = "verstel-datafile-test.png";
    Touch(installed.File(name));
    EXPECT_EQ(DataFilePath("", name, installed.Path()), installed.File(name));
    // The relative name lands in the current directory, outside both helpers' care, hence the
    // removal below; a leftover would fail the check above on the next run.
    Touch(name);
    EXPECT_EQ(DataFilePath("", name, installed.Path()), name);
    std::remove(name.c_str());
}

TEST(DataFileTest, TheEnvironmentOverridesTheInstalledDirectory)
{
    CTestDir work;
    CTestDir installed;
    Touch(installed.File("Warnung2.wav"));
    // The last argument, 1, replaces a value that is already set.
    ASSERT_EQ(setenv("VERSTEL_DATA_DIR", installed.Path().c_str(), 1), 0);
    EXPECT_EQ(InstalledDataDir(), installed.Path());
    EXPECT_EQ(DataFilePath(work.Path(), "Warnung2.wav"), installed.File("Warnung2.wav"));
    // Unset before the last check, which needs the built-in directory.
    ASSERT_EQ(unsetenv("VERSTEL_DATA_DIR"), 0);
    // Without it, the directory the build installs to.
    EXPECT_TRUE(InstalledDataDir().ends_with("/verstel")) << InstalledDataDir();
}

}  // namespace
