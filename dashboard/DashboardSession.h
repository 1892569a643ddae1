#pragma once
// What the dashboard needs around it for the life of the program, taken from the application
// object and given back to it: the GPS source, the sound player, and the drive recorder with its
// runs. The start-up (program/) makes one and runs its dashboard; only this unit and the
// dashboard know the application object.
#include "dashboard/VerstelDlg.h"
#include "recorder/DriveRecorder.h"
#include "trip/LookChoice.h"

#include <memory>
#include <optional>
#include <string>

class ISoundPlayer;

class CDashboardSession
{
public:
    // gpsSource: --gps (empty: the port of the settings); logDir: --log-dir (empty: the settings');
    // colours: --colours (none: the settings').
    CDashboardSession(const std::string& gpsSource, const std::string& logDir, ISoundPlayer& player,
                      std::optional<LookChoice> colours = std::nullopt);
    ~CDashboardSession();
    CDashboardSession(const CDashboardSession&) = delete;
    CDashboardSession& operator=(const CDashboardSession&) = delete;

    CVerstelDlg& Dashboard() { return *m_pDashboard; }

private:
    struct SourceSet
    {
        SourceSet(const std::string& gpsSource, ISoundPlayer& player);
        ~SourceSet();
    };
    // In this order: the link's source and the player set first, the recorder made before the
    // dashboard and gone after it, so the link is stopped before its log closes.
    SourceSet m_source;
    CDriveRecorder m_recorder;
    std::unique_ptr<CVerstelDlg> m_pDashboard;
};
