#pragma once
#include <cstdint>
#include <string>

struct SimOptions
{
    std::string strDir = ".";
    int nPort = 1;
    int nBaud = 4800;
    int nRate = 1;
    std::string strReplay;
    bool bLoop = false;
    double dDuration = 0.0;  // GPS seconds; 0 = no limit
    double dSpeedUp = 1.0;
    bool bFast = false;
    bool bWait = false;
    bool bStartNow = true;
    std::int64_t nStartMillis = 0;  // when !bStartNow
};

enum class ParseResult {
    Run,
    Help,
    Version,
    UsageError,
};

// Reads the command line; on a usage error strError says what is wrong.
ParseResult ParseOptions(int argc, char* argv[], SimOptions& options, std::string& strError);
const char* UsageText();
