#pragma once
#include <QDir>
#include <QString>
#include <QStringList>

// Writes the pictures of the touch controls into one folder.
class Gallery
{
public:
    explicit Gallery(const QDir& dir)
        : m_dir(dir)
    {}

    // Writes every picture; false on the first file that cannot be written.
    bool WriteAll();

    // Names of the files written so far.
    const QStringList& Written() const { return m_written; }
    // The file that could not be written, after WriteAll failed.
    const QString& Failed() const { return m_failed; }

private:
    bool WriteTileLooks();
    bool WriteRegions();
    bool WriteEdges();
    bool WriteLabels();
    bool WriteBackground();
    bool Save(const QImage& image, const QString& name);

    QDir m_dir;
    QStringList m_written;
    QString m_failed;
};
