#pragma once
#include "platform/DirectoryPlace.h"
#include "platform/SystemTime.h"
#include "trip/GeoPoint.h"
#include "trip/RunQuality.h"

#include <functional>
#include <optional>
#include <string>

// One completed run as runs.csv keeps it. A standing start fills the first eleven columns as
// they always were; a braking or rolling run leaves its targets, the meter's and precise times
// and the altitudes empty there and has its speeds, time and distance in the columns after them.
struct RunRow
{
    enum class Kind {
        Standing,
        Braking,
        Rolling
    };

    Kind kind = Kind::Standing;
    SystemTime stStart;                 // UTC of the fix the run started at (braking, rolling: of the start)
    std::optional<GeoPoint> where;      // position at that fix; none before the first position
    double dTargetSpeed = 0.0;          // km/h
    double dTargetDistance = 0.0;       // m
    std::optional<double> timeToSpeed;  // s, the meter's
    std::optional<double> timeToDistance;     // s, the meter's
    std::optional<double> preciseToSpeed;     // s, between fixes
    std::optional<double> preciseToDistance;  // s, between fixes
    int nAltMin = 0;                          // m relative to the start
    int nAltMax = 0;
    double dFromKmh = 0.0;  // braking and rolling runs
    double dToKmh = 0.0;
    double dSeconds = 0.0;
    double dMetres = 0.0;
    std::optional<double> trapSpeed;  // km/h, standing starts
    RunQualityFigures quality;
};

// DIR/runs.csv: one line per completed run, appended whole on an O_APPEND descriptor
// and flushed to the disk at once, so that a power cut leaves whole rows only. On opening, a
// last row cut short (no final newline) is cut away, and a new or empty file gets the header.
// A failure is reported once through the report function and ends the log. A directory that
// was removed, replaced or unmounted since (see CDirectoryPlace) takes no row: the next row
// goes into a new runs.csv of the directory once one is there again, and a row that comes
// while none is there is reported, once, as not kept.
class CRunLog
{
public:
    // "<path>: <reason>", without a newline.
    using Report = std::function<void(const std::string&)>;
    static constexpr const char kFileName[] = "runs.csv";
    // The columns of the first files, a prefix of the header's; such a file is brought up to the
    // header when it is opened.
    static constexpr const char kFirstHeader[]
        = "start_utc,lat_deg,lon_deg,target_speed_kmh,target_distance_m,time_to_speed_s,time_to_distance_s,"
          "precise_time_to_speed_s,precise_time_to_distance_s,alt_min_m,alt_max_m\n";
    static constexpr const char kHeader[]
        = "start_utc,lat_deg,lon_deg,target_speed_kmh,target_distance_m,time_to_speed_s,time_to_distance_s,"
          "precise_time_to_speed_s,precise_time_to_distance_s,alt_min_m,alt_max_m,"
          "run_kind,from_kmh,to_kmh,run_time_s,run_distance_m,trap_speed_kmh,min_satellites,max_hdop,"
          "slope_pct,weak_fix\n";

    explicit CRunLog(Report report);
    ~CRunLog();
    CRunLog(const CRunLog&) = delete;
    CRunLog& operator=(const CRunLog&) = delete;

    // Opens or makes dir/runs.csv (dir must exist); false, reported, when it cannot be used.
    bool Open(const std::string& dir);
    // False, reported, when the row could not be kept whole; the file is left without it.
    bool Append(const RunRow& row);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Path() const { return m_strPath; }

    // The row's line with its newline: times in seconds with 3 decimals, empty when not reached;
    // run_kind "standing", "braking" or "rolling"; weak_fix 1 or 0, empty when the receiver gave
    // neither satellites nor HDOP.
    static std::string FormatRow(const RunRow& row);

private:
    // Whether a row can go into the file: reopens it in a directory that came back.
    bool ReadyForRow();
    bool CutPartialRow();
    // A file of the first columns gets the header, and its rows the new columns, empty.
    bool UpgradeFirstColumns();
    bool WriteWhole(const std::string& text);
    void Fail(int error);

    Report m_report;
    int m_fd = -1;
    std::string m_strPath;
    CDirectoryPlace m_place;
    bool m_bMoved = false;        // the directory went away; rows wait for it
    bool m_bToldMissing = false;  // a row was not kept for it, and that was reported
};
