#pragma once
#include "gps/GpsReceiver.h"
#include "trip/GeoPoint.h"
#include "trip/PreciseRunTimer.h"
#include "trip/RunLog.h"
#include "trip/TripComputer.h"

#include <optional>

// Every run the acceleration meter completes, as a row of the run log: the meter's times and
// altitudes, the precise times of a CPreciseRunTimer fed the same valid fixes, and the time and
// position of the fix the run started at.
class CRunRecorder
{
public:
    explicit CRunRecorder(CRunLog& log);

    // In place of FeedTripRmc: the precise timer and the trip computer take the RMC, in that
    // order, with the meter's current targets; a run that starts at this fix keeps its position.
    void FeedRmc(CTripComputer& trip, const GpsSnapshot& gps);
    // The meter's m_onRunCompleted, with the meter that ended the run: appends its row.
    void OnRunCompleted(const CAccelMeter& meter, const AccelRunResults& results);

    const CPreciseRunTimer& Precise() const { return m_precise; }

private:
    CRunLog& m_log;
    CPreciseRunTimer m_precise;
    SystemTime m_stFix;                       // the RMC being fed
    std::optional<GeoPoint> m_fixWhere;       // its position
    std::optional<GeoPoint> m_runStartWhere;  // of the fix the running run started at
};
