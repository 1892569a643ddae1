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
    explicit CJsonPrinter(const CGpsReceiver& receiver)
        : m_receiver(receiver)
    {}

    void PostGpsData(int kind) override { std::printf("%s\n", ReceiverJson(m_receiver, kind).c_str()); }

private:
    const CGpsReceiver& m_receiver;
};

}  // namespace

int RunFileMode(const NmeaOptions& options)
{
    const char* path = options.strPath.empty() ? nullptr : options.strPath.c_str();
    CByteFeeder feeder(options.bAddCr);
    if (!feeder.Open(path)) {
        std::fprintf(stderr, "verstel-nmea: cannot open '%s': %s\n", path, std::strerror(errno));
        return 1;
    }
    CGpsReceiver receiver;
    CJsonPrinter printer(receiver);
    receiver.SetNotifyTarget(&printer);
    if (!feeder.Feed([&receiver](std::uint8_t byte) { receiver.HandleByte(byte); })) {
        std::fprintf(stderr, "verstel-nmea: cannot read '%s': %s\n", feeder.Name().c_str(),
                     std::strerror(feeder.Error()));
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
