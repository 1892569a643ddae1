/*
 * Sets up the application object for the dashboard, then makes the window: sound player and GPS
 * source first, then the recorder, then CVerstelDlg, whose constructor already reads settings from
 * theApp. Destruction runs the other way.
 */
#include "dashboard/DashboardSession.h"

#include "app/VerstelApp.h"
#include "recorder/RunRecorder.h"

CDashboardSession::SourceSet::SourceSet(const std::string& gpsSource, ISoundPlayer& player)
{
    theApp.m_pSoundPlayer = &player;
    // Kept by the receiver across the GPS dialog's restarts: the dialog changes the baud rate.
    theApp.m_gps.SetSource(gpsSource);
}

CDashboardSession::SourceSet::~SourceSet()
{
    theApp.m_pSoundPlayer = nullptr;
}

CDashboardSession::CDashboardSession(const std::string& gpsSource, const std::string& logDir,
                                     ISoundPlayer& player, std::optional<LookChoice> colours)
    : m_source(gpsSource, player)
    , m_recorder(ReadRecorderSettings(theApp.m_strIniPath, theApp.m_strAppDir, logDir), theApp.m_gps,
                 CDriveRecorder::UtcNow())
{
    theApp.m_pRunRecorder = m_recorder.Runs();
    if (colours)
        theApp.m_lookChoice = *colours;
    m_pDashboard = std::make_unique<CVerstelDlg>();
}

CDashboardSession::~CDashboardSession()
{
    // The window goes first: its destructor may still stop the GPS link, and its run callbacks use
    // the recorder pointer cleared next.
    m_pDashboard.reset();
    theApp.m_pRunRecorder = nullptr;
}
