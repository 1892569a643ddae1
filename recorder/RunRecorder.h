#pragma once
#include "app/RmcFeed.h"
#include "recorder/RunLog.h"

// Every run completed, as a row of the run log: a standing start the acceleration meter
// completes with the meter's times and altitudes, the precise times, trap speed and fix quality
// of the feed's CPreciseRunTimer, and the time and position of the fix the run started at; a
// braking or rolling run of the feed with its own figures.
class CRunRecorder
{
public:
    explicit CRunRecorder(CRunLog& log);

    // The meter's m_onRunCompleted, with the feed whose fix ended the run: appends its row.
    void OnRunCompleted(const CRmcFeed& feed, const AccelRunResults& results);
    // The feed's m_onTimedRun: appends its row.
    void OnTimedRun(const TimedRun& run);

private:
    CRunLog& m_log;
};
