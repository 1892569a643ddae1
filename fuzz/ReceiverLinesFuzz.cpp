// Receiver bytes through CGpsReceiver::HandleByte, the path of every byte the reader reads:
// line assembly, the checksum test and the decoding of GGA, RMC and VTG. Every notification is
// checked against what a notification may carry (fuzz/SnapshotRules.h).
#include "fuzz/FuzzCheck.h"
#include "fuzz/SnapshotRules.h"
#include "gps/GpsReceiver.h"

#include <cstddef>
#include <cstdint>

namespace {

class CChecker : public IGpsNotify
{
public:
    explicit CChecker(const CGpsReceiver& receiver)
        : m_receiver(receiver)
        , m_previous(receiver.Snapshot())
    {
        fuzz::CheckSnapshot(m_previous);
    }

    void PostGpsData(int kind) override
    {
        const GpsSnapshot now = m_receiver.Snapshot();
        fuzz::CheckNotification(kind, now, m_previous);
        m_previous = now;
        ++m_nNotes;
    }

    std::size_t m_nNotes = 0;

private:
    const CGpsReceiver& m_receiver;
    GpsSnapshot m_previous;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CGpsReceiver receiver;
    CChecker checker(receiver);
    receiver.SetNotifyTarget(&checker);
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t before = checker.m_nNotes;
        receiver.HandleByte(data[i]);
        // An LF ends a line, which is always told; any other byte tells at most a rejection.
        if (data[i] == '\n')
            FUZZ_REQUIRE(checker.m_nNotes == before + 1);
        else
            FUZZ_REQUIRE(checker.m_nNotes <= before + 1);
    }
    return 0;
}
