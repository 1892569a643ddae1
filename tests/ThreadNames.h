#pragma once
// The names this process's threads go by in top -H and /proc.
#include <filesystem>
#include <fstream>
#include <string>

// How many of this process's threads are named name (/proc/self/task/*/comm).
inline int CountThreadsNamed(const std::string& name)
{
    int count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            ++count;
    }
    return count;
}
