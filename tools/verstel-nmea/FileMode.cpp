// verstel-nmea [--add-cr] [FILE]: a log through the reader's own line assembly and decoding.
#include "ByteFeeder.h"
#include "FixJson.h"
#include "Modes.h"

#include "gps/GpsReceiver.h"

#include <cstdio>
#include <cerrno>
#include <cstring>

namespace {

// Prints each notification at once, so the fix is the one that stands after its line.
class CJsonPrinter : public IGpsNotify
{
public:
    explicit CJsonPrinter(const CGpsReceiver& receiver) : m_receiver(receiver) {}

    void PostGpsData(unsigned, int kind) override
    {
        std::printf("%s\n", ReceiverJson(m_receiver, kind).c_str());
    }

private:
    const CGpsReceiver& m_receiver;
};

} // namespace

int RunFileMode(int argc, char** argv)
{
    bool addCr = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--add-cr") == 0)
            addCr = true;
        else if ((argv[i][0] == '-' && argv[i][1] != '\0') || path) {
            std::fprintf(stderr, "verstel-nmea: unexpected argument '%s'\n", argv[i]);
            PrintUsage(stderr);
            return 2;
        } else
            path = argv[i];
    }
    CByteFeeder feeder(addCr);
    if (!feeder.Open(path)) {
        std::fprintf(stderr, "verstel-nmea: cannot open '%s': %s\n", path, std::strerror(errno));
        return 1;
    }
    CGpsReceiver receiver;
    CJsonPrinter printer(receiver);
    receiver.SetNotifyTarget(&printer, WM_GPSDATA);
    if (!feeder.Feed([&receiver](std::uint8_t byte) { receiver.HandleByte(byte); })) {
        std::fprintf(stderr, "verstel-nmea: read error\n");
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
