#pragma once
#include "ui/ColourScheme.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

class CVerstelDlg;

// Renders the dashboard showing a sample drive and every dialog into PNG files, and the
// full-screen pictures of the car PC panels.
class CShots
{
public:
    // The panels of the full-screen pictures, "WIDTHxHEIGHT".
    static const QStringList kPanels;
    // Set in the environment of the run that draws one panel's full-screen pictures.
    static constexpr const char* kPanelVariable = "VERSTEL_SHOTS_PANEL";

    explicit CShots(QDir outDir, QString panel = {})
        : m_outDir(std::move(outDir))
        , m_panel(std::move(panel))
    {}

    // False at the first failure; Error() says what failed.
    bool WriteAll();
    const QStringList& Written() const { return m_written; }
    const QString& Error() const { return m_error; }

private:
    // Runs the dashboard in the scheme through the sample drive, then calls shoot with it.
    bool DriveDashboard(bool fullScreen, ColourScheme scheme, const std::function<bool(CVerstelDlg&)>& shoot);
    // The pictures of the scheme: named as they are for the day, with "-night" for the night.
    bool WriteDashboard(ColourScheme scheme);
    bool WriteDialogs(ColourScheme scheme);
    // One run of this program per panel: Qt's scale factor is fixed when it starts.
    bool WriteFullScreenPanels();
    // In such a run: the dashboard and two dialogs over it, as the panel shows them.
    bool WriteFullScreen();
    bool Save(QWidget& window, const QString& name);
    // Save of a picture of the scheme, named "<base>.png" or "<base>-night.png".
    bool Save(QWidget& window, const char* base, ColourScheme scheme);
    // The whole screen with every window on it.
    bool SaveScreen(const QString& name);

    QDir m_outDir;
    QString m_panel;
    QStringList m_written;
    QString m_error;
};
