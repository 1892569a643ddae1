// verstel-gpssim: a GPS receiver on a pseudo-terminal, for trying Verstel without one and for tests.
#include "DriveScript.h"
#include "LogReplay.h"
#include "NmeaSentences.h"
#include "Pacer.h"
#include "SimOptions.h"

#include "Version.h"
#include "tools/common/PtyLink.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

namespace {
// Raised by SIGINT, SIGTERM or SIGHUP; everything that waits looks at it.
volatile std::sig_atomic_t g_bStop = 0;

// Only sets the flag, which a handler may do at any moment; the waiting loops notice it and
// return.
void OnSignal(int)
{
    g_bStop = 1;
}

void InstallSignals()
{
    // Zeroed, so sa_flags lacks SA_RESTART: a blocking call cut short by a signal can return
    // instead of being resumed.
    struct sigaction sa
    {};
    sa.sa_handler = &OnSignal;
    sigemptyset(&sa.sa_mask);
    for (const int nSignal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(nSignal, &sa, nullptr);
}

// Where the scripted drive starts: central Moscow, heading north-east.
SimFix StartFix(const SimOptions& o)
{
    SimFix fix;
    fix.dLatitude = 55.7512;
    fix.dLongitude = 37.6184;
    fix.dCourse = 45.0;
    fix.dAltitude = 150.0;
    if (o.bStartNow) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        // Cut to whole seconds, so that at one fix a second the sentences show times ending in
        // .00.
        fix.nUtcMillis = std::chrono::duration_cast<std::chrono::seconds>(now).count() * 1000;
    } else
        fix.nUtcMillis = o.nStartMillis;
    return fix;
}

// A fix exactly at the limit still goes out: 10 s at one fix a second sends 11 fixes, 0 to 10. A
// duration of 0 means no limit.
bool OutOfTime(const SimOptions& o, double dGpsSeconds)
{
    return o.dDuration > 0 && dGpsSeconds > o.dDuration + 1e-9;
}

// False when stopped by a signal.
bool RunDrive(const SimOptions& o, CPtyLink& link, CPacer& pacer)
{
    CDriveScript drive(DrivePhases(), StartFix(o));
    const double dt = 1.0 / o.nRate;
    for (long nFix = 0;; ++nFix) {
        // Multiplied from the fix number instead of summed, so rounding errors do not build up
        // over a long run.
        const double dGpsSeconds = static_cast<double>(nFix) * dt;
        if (OutOfTime(o, dGpsSeconds) || drive.Finished())
            return true;
        if (!pacer.WaitForFix(dGpsSeconds))
            return false;
        // A reference into drive, so Step must stay behind the sending: it changes this very fix.
        const SimFix& fix = drive.Fix();
        if (!pacer.Send(link, BuildGGA(fix) + BuildRMC(fix) + BuildVTG(fix)))
            return false;
        drive.Step(dt, o.bLoop);
    }
}

// False when stopped by a signal.
bool RunReplay(const SimOptions& o, CLogReplay& log, CPtyLink& link, CPacer& pacer)
{
    // Never reset, not even on a rewind, so the duration covers all passes together and the due
    // times keep rising.
    double dGpsSeconds = 0.0;
    for (;;) {
        std::string line;
        double dStep = 0.0;
        bool bAny = false;
        while (log.Next(line, &dStep)) {
            bAny = true;
            dGpsSeconds += dStep;
            if (OutOfTime(o, dGpsSeconds))
                return true;
            // Next removed the line end, so it is put back here. Lines of the same fix have a step
            // of 0 and share one due time.
            if (!pacer.WaitForFix(dGpsSeconds) || !pacer.Send(link, line + "\r\n"))
                return false;
        }
        // Without bAny, looping over a log with no usable line would spin forever.
        if (!o.bLoop || !bAny)
            return true;
        // The log keeps its last time: going from 10:05:00 back to 10:00:00 looks like a clock set
        // back and counts as one usual step.
        log.Rewind();
    }
}

// Returns 0 also when a signal ended the run; 1 is for a log or link that could not be opened. The
// log comes first, so an unreadable file ends the program before any link is made.
int Run(const SimOptions& o)
{
    CLogReplay log;
    if (!o.strReplay.empty() && !log.Open(o.strReplay)) {
        std::fprintf(stderr, "verstel-gpssim: cannot read %s\n", o.strReplay.c_str());
        return 1;
    }
    CPtyLink link;
    if (!link.IsOpen() || !link.LinkAs(o.strDir, o.nPort)) {
        std::fprintf(stderr, "verstel-gpssim: %s\n", link.Error().c_str());
        return 1;
    }
    std::fprintf(stderr, "verstel-gpssim: %s -> %s, %d baud\n", link.LinkPath().c_str(),
                 link.SlaveName().c_str(), o.nBaud);
    // About 210 bytes a fix for GGA, RMC and VTG.
    if (o.strReplay.empty() && o.nRate * 210 * 10 > o.nBaud)
        std::fprintf(stderr, "verstel-gpssim: %d baud cannot carry %d fixes a second; they fall behind\n",
                     o.nBaud, o.nRate);
    const auto stopped = [] { return g_bStop != 0; };
    if (o.bWait && !link.WaitForReader(stopped))
        return 0;
    // Built only after the wait for a reader, because its clock starts at construction; otherwise
    // the fixes that fell due meanwhile would go out with no pause but the line's.
    CPacer pacer(o.nBaud, o.dSpeedUp, o.bFast, g_bStop);
    const bool bDone = o.strReplay.empty() ? RunDrive(o, link, pacer) : RunReplay(o, log, link, pacer);
    if (log.SkippedLines() > 0)
        std::fprintf(stderr, "verstel-gpssim: skipped %zu lines longer than %zu characters\n",
                     log.SkippedLines(), CLogReplay::kMaxLine);
    // Only a run that ended by itself gives the reader time to catch up; after a signal the
    // program leaves without this wait.
    if (bDone)
        link.LetReaderFinish(stopped);
    return 0;
}
}  // namespace

int main(int argc, char* argv[])
{
    SimOptions options;
    std::string strError;
    switch (ParseOptions(argc, argv, options, strError)) {
    case ParseResult::Help: std::fputs(UsageText(), stdout); return 0;
    case ParseResult::Version: std::printf("verstel-gpssim %s\n", kVerstelVersion); return 0;
    case ParseResult::UsageError:
        std::fprintf(stderr, "verstel-gpssim: %s\nTry 'verstel-gpssim --help'.\n", strError.c_str());
        return 2;
    case ParseResult::Run: break;
    }
    // From here on a signal makes Run return, so its locals are destroyed in order, which a killed
    // process would skip.
    InstallSignals();
    return Run(options);
}
