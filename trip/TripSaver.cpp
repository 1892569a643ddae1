/*
 * Every write goes through Write, which records the attempt, the outcome and the baseline
 * m_written that later calls compare with. Update holds back until kPeriodMs has passed since the
 * last attempt, while Save and SaveIfChanged do not wait.
 */
#include "trip/TripSaver.h"

CTripSaver::CTripSaver(Writer write, Reporter report, const TripRecord& onDisk, std::string told)
    : m_write(std::move(write))
    , m_report(std::move(report))
    , m_written(onDisk)
    , m_strLastFailure(std::move(told))
{}

void CTripSaver::Update(const TripRecord& values, std::int64_t nowMs)
{
    m_bPending = !values.SameTripValues(m_written);
    if (!m_bPending)
        return;
    if (!m_lastAttemptMs || nowMs - *m_lastAttemptMs >= kPeriodMs)
        Write(values, nowMs);
}

void CTripSaver::Save(const TripRecord& values, std::int64_t nowMs)
{
    Write(values, nowMs);
}

void CTripSaver::SaveIfChanged(const TripRecord& values, std::int64_t nowMs)
{
    if (!(values == m_written))
        Write(values, nowMs);
}

std::optional<std::int64_t> CTripSaver::DueAt() const
{
    if (!m_bPending)
        return std::nullopt;
    return m_lastAttemptMs ? *m_lastAttemptMs + kPeriodMs : 0;
}

void CTripSaver::Write(const TripRecord& values, std::int64_t nowMs)
{
    // Set before the outcome is known, so a failed attempt also holds Update back: after one at
    // 5000, the next comes at 15000 or later.
    m_lastAttemptMs = nowMs;
    const std::string failure = m_write(values);
    if (failure.empty()) {
        m_written = values;
        m_bPending = false;
        m_strLastFailure.clear();
        return;
    }
    // A failure that left only the last fix unwritten sets no retry.
    m_bPending = !values.SameTripValues(m_written);
    if (failure != m_strLastFailure && m_report)
        m_report(failure);
    m_strLastFailure = failure;
}
