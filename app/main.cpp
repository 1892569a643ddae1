#include "app/DisplayCheck.h"
#include "app/FullScreen.h"
#include "app/StartOptions.h"
#include "app/StartUp.h"
#include "app/VerstelApp.h"
#include "platform/SoundPlayer.h"

#include "Version.h"

#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kUsageError = 2;

// Answers --help or --version; false when the options ask for neither.
bool Answered(const StartOptions& options)
{
    if (options.bHelp)
        std::fputs(StartUsage().c_str(), stdout);
    else if (options.bVersion)
        std::printf("verstel %s\n", kVerstelVersion);
    return options.bHelp || options.bVersion;
}

int UsageError(const std::string& error)
{
    std::fprintf(stderr, "verstel: %s\n%s", error.c_str(), StartUsage().c_str());
    return kUsageError;
}

// Qt's options are single-dash words (-platform, -display); ours are not, but for -h.
bool MayHoldQtOptions(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '-' && argv[i][1] != '\0' && std::strcmp(argv[i], "-h") != 0)
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    StartOptions options;
    std::string error;
    // --help, --version and usage errors need no display: answered before Qt opens one,
    // unless the command line holds Qt's options, which only QApplication takes out.
    const ParseResult raw = ParseStartOptions(argc, argv, options, error);
    if (raw == ParseResult::Ok && Answered(options))
        return 0;
    if (raw == ParseResult::Error && !MayHoldQtOptions(argc, argv))
        return UsageError(error);

    if (const std::string missing
        = MissingDisplay(argc, argv, [](const char* name) { return std::getenv(name); });
        !missing.empty()) {
        std::fputs(NoDisplayLine(missing).c_str(), stderr);
        return 1;
    }

    // Each fix repaints a few small parts of the window. Through X shared memory, Qt waits for
    // an X round trip before painting again over what it last put there, once per fix; sent
    // plainly, the small parts cost less than that wait (measured on Xvfb at 10 fixes a second).
    // A user's own setting of the variable is kept.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");

    // The first application reads a copy of the arguments: --fullscreen makes a second one,
    // scaled for the screen, from the untouched originals.
    int firstArgc = argc;
    std::vector<char*> firstArgv(argv, argv + argc + 1);
    std::unique_ptr<QApplication> app;
    {
        const CDisplayStartGuard guard;
        app = std::make_unique<QApplication>(firstArgc, firstArgv.data());
    }
    options = StartOptions();
    if (ParseStartOptions(QCoreApplication::arguments(), options, error) != ParseResult::Ok)
        return UsageError(error);
    if (Answered(options))
        return 0;
    if (options.bFullScreen)
        app = RemakeScaledForFullScreen(std::move(app), argc, argv);
    // Qt takes the user's locale; the numbers on the tiles always use "." as decimal point.
    std::setlocale(LC_NUMERIC, "C");

    CSoundPlayer player;
    theApp.m_pSoundPlayer = &player;
    const int status = InitInstance(options);
    theApp.m_pSoundPlayer = nullptr;
    return status;
}
