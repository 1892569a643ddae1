#pragma once
#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>

// A tool that renders pictures off screen into a folder given on its command line.
struct PictureTool
{
    const char* name;      // the program's name, for messages and --version
    const char* usage;     // the text of --help
    bool alwaysOffscreen;  // the same pixels whatever QT_QPA_PLATFORM says
    // False with a message when something could not be written; written lists the files.
    std::function<bool(const QDir& outDir, QStringList& written, QString& error)> write;
};

// The tool's main: TOOL OUT_DIR, --help, --version. Renders on Qt's offscreen platform (unless
// QT_QPA_PLATFORM names another and the tool allows it). Exit status: 0 written, 1 something
// failed, 2 wrong arguments.
int RunPictureTool(int argc, char** argv, const PictureTool& tool);
