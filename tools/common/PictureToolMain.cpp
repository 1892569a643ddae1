/*
 * Runs the whole command line of a picture tool: it decodes argv, answers help and version, checks
 * that exactly one folder is named, settles Qt's platform, makes the folder and hands it to
 * tool.write. Help, version and usage errors are dealt with before the QApplication exists, so
 * they work without a display. The platform has to be chosen before that object is constructed,
 * because its constructor loads the platform plugin.
 */
#include "tools/common/PictureToolMain.h"

#include "Version.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

namespace {

constexpr int kOk = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

int UsageError(const PictureTool& tool, const QString& error)
{
    std::fprintf(stderr, "%s: %s\n%s", tool.name, error.toLocal8Bit().constData(), tool.usage);
    return kUsage;
}

}  // namespace

int RunPictureTool(int argc, char** argv, const PictureTool& tool)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    // Makes -version mean the same as --version; by default Qt would read it as the bundled short
    // options -v, -e, -r and so on.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version("version");
    parser.addOptions({help, version});
    // parse() only reports, where process() would print and exit by itself. It skips the first
    // element as the program's name, so argv[0] must stay in the list.
    if (!parser.parse(arguments))
        return UsageError(tool, parser.errorText());
    if (parser.isSet(help)) {
        std::fputs(tool.usage, stdout);
        return kOk;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", tool.name, kVerstelVersion);
        return kOk;
    }
    const QStringList positional = parser.positionalArguments();
    // An empty argument, as from an unset shell variable in quotes, counts as missing: mkpath must
    // not get an empty path.
    if (positional.size() != 1 || positional.first().isEmpty())
        return UsageError(tool,
                          positional.size() > 1 ? QStringLiteral("one OUT_DIR only")
                                                : QStringLiteral("OUT_DIR missing"));

    // Only pictures are made: no display is needed. An offscreen platform with its own
    // screens (offscreen:configfile=...) is kept.
    const bool offscreen = qgetenv("QT_QPA_PLATFORM").startsWith("offscreen");
    // With alwaysOffscreen, "xcb" is replaced; without it "xcb" stays and only an unset or empty
    // variable becomes "offscreen".
    if ((tool.alwaysOffscreen && !offscreen) || qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QString outDir = positional.first();
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "%s: cannot make the folder %s\n", tool.name, outDir.toLocal8Bit().constData());
        return kFailure;
    }
    QStringList written;
    QString error;
    if (!tool.write(QDir(outDir), written, error)) {
        std::fprintf(stderr, "%s: %s\n", tool.name, error.toLocal8Bit().constData());
        return kFailure;
    }
    std::printf("%lld pictures written to %s\n", static_cast<long long>(written.size()),
                outDir.toLocal8Bit().constData());
    return kOk;
}
