#include "LogReplay.h"

#include <cstdlib>
#include <cstring>

namespace {
// Longest believable pause between two fixes of one drive; a bigger jump is a clock reset.
constexpr double kMaxGapSeconds = 600.0;

// Seconds of the day from an RMC's or GGA's time field, or -1 for any other line.
double FixTime(const std::string& line)
{
    if (line.size() < 14 || line[0] != '$')
        return -1.0;
    const std::string type = line.substr(3, 3);
    if (type != "RMC" && type != "GGA")
        return -1.0;
    const size_t nComma = line.find(',');
    if (nComma != 6 || line.size() < nComma + 7)
        return -1.0;
    const char* p = line.c_str() + nComma + 1;
    for (int i = 0; i < 6; ++i)
        if (p[i] < '0' || p[i] > '9')
            return -1.0;
    const int h = (p[0] - '0') * 10 + (p[1] - '0');
    const int m = (p[2] - '0') * 10 + (p[3] - '0');
    const double s = std::strtod(std::string(p + 4, std::strcspn(p + 4, ",*")).c_str(), nullptr);
    return h * 3600.0 + m * 60.0 + s;
}
}  // namespace

CLogReplay::~CLogReplay()
{
    if (m_pFile != nullptr)
        std::fclose(m_pFile);
}

bool CLogReplay::Open(const std::string& path)
{
    m_pFile = std::fopen(path.c_str(), "rb");
    return m_pFile != nullptr;
}

void CLogReplay::Rewind()
{
    if (m_pFile != nullptr)
        std::rewind(m_pFile);
}

bool CLogReplay::ReadLine(std::string& line)
{
    line.clear();
    bool bTooLong = false;
    int c = 0;
    while ((c = std::fgetc(m_pFile)) != EOF && c != '\n') {
        if (line.size() < kMaxLine)
            line += static_cast<char>(c);
        else
            bTooLong = true;
    }
    if (c == EOF && line.empty())
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (bTooLong) {
        ++m_nSkipped;
        line.clear();
    }
    return true;
}

bool CLogReplay::Next(std::string& line, double* pStep)
{
    *pStep = 0.0;
    do {
        if (m_pFile == nullptr || !ReadLine(line))
            return false;
    } while (line.empty() || line[0] == '#');  // comment headers of some loggers
    const double dTime = FixTime(line);
    if (dTime >= 0.0 && dTime != m_dLastTime)
        *pStep = EpochStep(dTime);
    return true;
}

double CLogReplay::EpochStep(double dSecondOfDay)
{
    const double dPrevious = m_dLastTime;
    m_dLastTime = dSecondOfDay;
    if (dPrevious < 0.0)
        return 0.0;
    double dStep = dSecondOfDay - dPrevious;
    if (dStep < -43200.0)
        dStep += 86400.0;  // past midnight
    // Time going back or jumping far (a receiver's clock being set) counts as one usual step.
    if (dStep <= 0.0 || dStep > kMaxGapSeconds)
        return m_dLastStep;
    m_dLastStep = dStep;
    return dStep;
}
