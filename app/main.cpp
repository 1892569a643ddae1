#include "app/StartOptions.h"
#include "app/StartUp.h"
#include "app/VerstelApp.h"
#include "platform/SoundPlayer.h"

#include <QApplication>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    StartOptions options;
    std::string error;
    if (ParseStartOptions(argc, argv, options, error) != ParseResult::Ok) {
        std::fprintf(stderr, "verstel: %s\n%s", error.c_str(), StartUsage().c_str());
        return 2;
    }
    if (options.bHelp) {
        std::fputs(StartUsage().c_str(), stdout);
        return 0;
    }

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // Qt takes the user's locale; the numbers on the tiles always use "." as decimal point.
    std::setlocale(LC_NUMERIC, "C");

    CSoundPlayer player;
    theApp.m_pSoundPlayer = &player;
    const int status = InitInstance(options);
    theApp.m_pSoundPlayer = nullptr;
    return status;
}
