#pragma once
#include <cstdio>
#include <string>

// Reads a receiver log line by line and tells when a new fix (epoch) begins.
class CLogReplay
{
public:
    // Longer lines are no NMEA: they are skipped whole.
    static constexpr size_t kMaxLine = 160;

    CLogReplay() = default;
    ~CLogReplay();
    CLogReplay(const CLogReplay&) = delete;
    CLogReplay& operator=(const CLogReplay&) = delete;

    bool Open(const std::string& path);
    void Rewind();
    // The next line without its line end; *pStep is the seconds since the previous fix when the
    // line starts a new one (an RMC or GGA with a new time), otherwise 0. False at the end.
    bool Next(std::string& line, double* pStep);
    size_t SkippedLines() const { return m_nSkipped; }

private:
    bool ReadLine(std::string& line);
    double EpochStep(double dSecondOfDay);

    std::FILE* m_pFile = nullptr;
    size_t m_nSkipped = 0;
    double m_dLastTime = -1.0;
    double m_dLastStep = 1.0;
};
