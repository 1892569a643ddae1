/*
 * Replays an NMEA log as the dashboard would receive it. The constructor pushes the settings into
 * the trip computer and the feed. Replay then gives each byte to a receiver of its own, whose
 * notifications wait in a queue that is emptied before the next byte. For an RMC, the receiver's
 * snapshot goes through the feed and then to the caller. Trip and feed state stay in the members,
 * while the receiver and queue last for one call.
 */
#include "TripReplay.h"

#include "ByteFeeder.h"

#include "app/TripSettings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>

namespace {

// Notifications are queued like posted messages and handled after the byte that made them.
class CNotifyQueue : public IGpsNotify
{
public:
    void PostGpsData(int kind) override { m_kinds.push_back(kind); }
    std::deque<int> m_kinds;
};

}  // namespace

CTripReplay::CTripReplay(bool bRollout)
{
    PushTripSettings(m_settings, m_trip);
    m_trip.ResetOdometers();
    m_trip.m_speedControl.ApplySpeedMode(m_settings.m_nSpeedControl);
    PushFeedSettings(m_settings, m_feed);
    m_feed.m_precise.m_bRollout = bRollout;
}

bool CTripReplay::Replay(const NmeaOptions& options, const std::function<void(const GpsSnapshot&)>& onRmc)
{
    // Null selects stdin; the message below then names it as '-'.
    const char* path = options.strPath.empty() ? nullptr : options.strPath.c_str();
    CByteFeeder feeder(options.bAddCr);
    if (!feeder.Open(path)) {
        std::fprintf(stderr, "verstel-nmea: cannot open '%s': %s\n", path ? path : "-", std::strerror(errno));
        return false;
    }
    CGpsReceiver receiver;
    CNotifyQueue queue;
    receiver.SetNotifyTarget(&queue);
    const bool read = feeder.Feed([&](std::uint8_t byte) {
        receiver.HandleByte(byte);
        for (; !queue.m_kinds.empty(); queue.m_kinds.pop_front()) {
            // The loop's pop_front also runs on continue, so other kinds leave the queue without
            // effect.
            if (queue.m_kinds.front() != GPSDATA_RMC)
                continue;
            const GpsSnapshot gps = receiver.Snapshot();
            // The feed goes first, so that onRmc finds trip values that already include this fix.
            m_feed.Feed(gps);
            onRmc(gps);
        }
    });
    if (!read) {
        std::fprintf(stderr, "verstel-nmea: cannot read '%s': %s\n", feeder.Name().c_str(),
                     std::strerror(feeder.Error()));
    } else if (feeder.BareLineFeeds() > 0) {
        // Such a log would otherwise give no fix at all, and no word why.
        std::fprintf(stderr,
                     "verstel-nmea: %s: %zu line%s ended in LF without CR and %s rejected, as the "
                     "receiver's reader rejects them; --add-cr reads such logs\n",
                     feeder.Name().c_str(), feeder.BareLineFeeds(), feeder.BareLineFeeds() == 1 ? "" : "s",
                     feeder.BareLineFeeds() == 1 ? "was" : "were");
    }
    return read;
}
