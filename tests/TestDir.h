#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

// A fresh directory under /tmp, removed with everything in it when the test ends.
class CTestDir
{
public:
    CTestDir()
    {
        char tmpl[] = "/tmp/verstel-test-XXXXXX";
        if (mkdtemp(tmpl) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = tmpl;
    }
    ~CTestDir()
    {
        std::error_code ec;
        // A test may have taken the write permission away.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    CTestDir(const CTestDir&) = delete;
    CTestDir& operator=(const CTestDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};
