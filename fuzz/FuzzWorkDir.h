#pragma once
// A directory of a target's own for the files its code under test writes, made at the first
// input and removed when the fuzzer exits. In memory where there is /dev/shm: the code under
// test flushes every write to the disk, and a fuzzer writes thousands of files a second.
#include "fuzz/FuzzCheck.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

class CFuzzWorkDir
{
public:
    // name goes into the directory's name; subdirectories are made in it.
    explicit CFuzzWorkDir(std::string_view name, std::initializer_list<const char*> subdirectories = {})
    {
        namespace fs = std::filesystem;
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / ("verstel-fuzz-" + std::string(name) + "-XXXXXX")).string();
        FUZZ_REQUIRE(::mkdtemp(pattern.data()) != nullptr);
        m_path = pattern;
        for (const char* subdirectory : subdirectories)
            FUZZ_REQUIRE(fs::create_directory(m_path / subdirectory));
    }
    ~CFuzzWorkDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CFuzzWorkDir(const CFuzzWorkDir&) = delete;
    CFuzzWorkDir& operator=(const CFuzzWorkDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
