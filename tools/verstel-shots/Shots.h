#pragma once
#include <QDir>
#include <QString>
#include <QStringList>

class QWidget;

// Renders the dashboard showing a sample drive and every dialog into PNG files.
class CShots
{
public:
    explicit CShots(QDir outDir)
        : m_outDir(std::move(outDir))
    {}

    // False at the first failure; Error() says what failed.
    bool WriteAll();
    const QStringList& Written() const { return m_written; }
    const QString& Error() const { return m_error; }

private:
    bool WriteDashboard();
    bool WriteDialogs();
    bool Save(QWidget& window, const QString& name);

    QDir m_outDir;
    QStringList m_written;
    QString m_error;
};
