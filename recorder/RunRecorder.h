#pragma once
#include "app/RmcFeed.h"
#include "recorder/RunLog.h"

// Every run the acceleration meter completes, as a row of the run log: the meter's times and
// altitudes, the precise times of the feed's CPreciseRunTimer, and the time and position of
// the fix the run started at.
class CRunRecorder
{
public:
    explicit CRunRecorder(CRunLog& log);

    // The meter's m_onRunCompleted, with the feed whose fix ended the run: appends its row.
    void OnRunCompleted(const CRmcFeed& feed, const AccelRunResults& results);

private:
    CRunLog& m_log;
};
