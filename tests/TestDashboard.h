#pragma once
// The dashboard as the tests drive it: it counts the GPS notifications it has handled.
#include "GpsTestSupport.h"
#include "app/VerstelApp.h"
#include "dashboard/VerstelDlg.h"

#include <QEvent>

#include <string>

class TestDashboard : public CVerstelDlg
{
public:
    // The reader calls PostGpsData through the notify target until it is stopped: stop it
    // before this most derived part goes, not later in ~CVerstelDlg.
    ~TestDashboard() override
    {
        if (theApp.m_gps.NotifyTarget() == static_cast<IGpsNotify*>(this))
            theApp.m_gps.Stop();
    }

    int handled = 0;

protected:
    bool event(QEvent* e) override
    {
        const bool gps = e->type() == CGpsDataEvent::kType;
        const bool result = CVerstelDlg::event(e);
        if (gps)
            ++handled;
        return result;
    }
};

// The settings a dashboard test starts from: the defaults, port N of a temporary working
// directory, no results dialog in the way of the runs driven there.
inline void UseTestSettings(const std::string& workDir, int port, int baud)
{
    theApp.ResetSettings(workDir);
    theApp.m_nComPort = port;
    theApp.m_nBaudRate = baud;
    theApp.m_runSettings.nShowTime = 0;
}

// What a dashboard test runs on: a temporary working directory with the test settings
// (UseTestSettings) whose port N is linked to a pseudo-terminal, on which the test writes as the
// receiver would. Going, it stops the reader first (it reads the pseudo-terminal until then),
// then closes the pseudo-terminal and removes the directory.
class CPortOnPty
{
public:
    CPortOnPty(int port, int baud)
    {
        m_dir.Link("com" + std::to_string(port), m_pty.SlaveName());
        UseTestSettings(m_dir.Path(), port, baud);
    }
    ~CPortOnPty() { theApp.m_gps.Stop(); }
    CPortOnPty(const CPortOnPty&) = delete;
    CPortOnPty& operator=(const CPortOnPty&) = delete;

    const gpstest::CTempWorkDir& Dir() const { return m_dir; }
    gpstest::CPty& Pty() { return m_pty; }

private:
    gpstest::CTempWorkDir m_dir;
    gpstest::CPty m_pty;
};
