#include "app/TripKeeper.h"

#include "app/SettingKeys.h"
#include "platform/ProfileFile.h"
#include "trip/TripComputer.h"

#include <cstdio>

namespace {

void ReportToStderr(const std::string& line)
{
    std::fprintf(stderr, "verstel: trip state: %s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace

CTripKeeper::CTripKeeper(std::string statePath, bool startAtZero, Reporter report)
    : m_file(std::move(statePath))
    , m_bStartAtZero(startAtZero)
    , m_report(report ? std::move(report) : Reporter(ReportToStderr))
{}

bool CTripKeeper::StartAtZeroSetting(const std::string& iniPath)
{
    return CProfileFile(iniPath).GetString(kTripSection, kStartAtZeroKey, "0") == "1";
}

void CTripKeeper::Restore(CTripComputer& trip, std::int64_t nowMs)
{
    // Starting at zero, the file is not read: what it holds stays until this run changes a value.
    bool rewrite = false;
    std::string told;
    if (!m_bStartAtZero) {
        const CTripStateFile::Loaded loaded = m_file.Load();
        if (!loaded.strProblem.empty())
            m_report(loaded.strProblem);
        trip.Restore(loaded.record);
        rewrite = loaded.bKeptAside;
        told = loaded.strProblem;
    }
    m_saver.emplace([this](const TripRecord& record) { return m_file.Write(record); }, m_report,
                    trip.Record(), told);
    // The damaged file is aside: a whole one takes its place before a power cut can come.
    if (rewrite)
        m_saver->Save(trip.Record(), nowMs);
}

void CTripKeeper::OnValues(const CTripComputer& trip, std::int64_t nowMs)
{
    if (m_saver)
        m_saver->Update(trip.Record(), nowMs);
}

void CTripKeeper::OnReset(const CTripComputer& trip, std::int64_t nowMs)
{
    if (m_saver)
        m_saver->Save(trip.Record(), nowMs);
}

void CTripKeeper::OnStop(const CTripComputer& trip, std::int64_t nowMs)
{
    if (m_saver)
        m_saver->SaveIfChanged(trip.Record(), nowMs);
}

std::optional<std::int64_t> CTripKeeper::DueAt() const
{
    return m_saver ? m_saver->DueAt() : std::nullopt;
}
