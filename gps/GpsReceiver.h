#pragma once
#include "gps/ByteSink.h"
#include "gps/FeedWatchdog.h"
#include "gps/FormatCoord.h"
#include "gps/GpsFix.h"
#include "gps/GpsNotify.h"
#include "platform/GpsdLink.h"
#include "platform/SerialPort.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

struct GgaUpdate;
struct RmcUpdate;
struct VtgUpdate;

// The status text: at most 79 Windows-1251 characters and the terminating zero.
constexpr std::size_t kGpsStatusSize = 80;

// The receiver's status text and fix as they stood together at one moment.
struct GpsSnapshot
{
    char szStatus[kGpsStatusSize] = {};  // Windows-1251, zero-terminated
    GpsFix fix;
    bool bRmcValid = false;  // the last RMC had status 'A'; false before the first RMC
    // No line has passed the checksum test for CFeedWatchdog::kStaleAfter while the reader ran
    // (the receiver stopped, or the link is lost): the fix is not live. The next accepted line
    // clears it.
    bool bStale = false;
};

// The link to the GPS receiver: a reader thread that assembles NMEA lines from the
// serial port (or gpsd), checks and decodes them into m_fix, keeps a status text and notifies
// per line. A feed that goes quiet is noticed (CFeedWatchdog): after kStaleAfter without an
// accepted line the snapshot is stale and, with the source open, the status is the waiting
// text again; a gpsd connection without sentences for kLinkSilentAfter is closed and opened
// anew like a lost device.
class CGpsReceiver
{
public:
    // Lines of up to 127 characters, CR included, are accepted: NMEA 0183 allows 82 (with
    // CR LF), and RTK receivers send sentences of 85 to 91.
    static constexpr std::size_t kMaxLine = 127;

    CGpsReceiver();
    ~CGpsReceiver();  // Stop()
    CGpsReceiver(const CGpsReceiver&) = delete;
    CGpsReceiver& operator=(const CGpsReceiver&) = delete;

    // Opens the source: the device of --gps, gpsd, or port m_nPort, at m_nBaud: 0, or -1/-2/-3
    // (see CSerialPort::Open; gpsd gives -1 only). Reader thread only while the link runs.
    int Open();
    // Where the bytes come from, kept across Start and Stop (only while stopped): empty for the
    // port number's mapping; "gpsd" or "gpsd:HOST:PORT" for gpsd; anything else is a device path
    // used instead of the port number (the baud rate still applies).
    void SetSource(const std::string& source);
    const std::string& Source() const { return m_strSource; }
    // Receives one line whenever the reason the source cannot be opened changes (not on every
    // retry), on the reader thread. Only while stopped; unset (the default): written to stderr.
    void SetFailureReport(std::function<void(const std::string&)> report);
    // Gets every chunk the reader reads, before line assembly, and a Flush when the source is lost
    // and when the reader ends. Only while stopped; nullptr (the default): none.
    void SetByteSink(IByteSink* sink);
    // Only while stopped (a running link is stopped first). The reader opens the port.
    void Start(int port, int baud, IGpsNotify* notify);
    // Ends the reader thread and closes the port; nothing is posted after it returns.
    // Returns within a few milliseconds, also while the reader waits for a byte or a retry.
    void Stop();
    // Sets the notification target without starting the reader, for feeding bytes with
    // HandleByte (tools, tests). Only while stopped.
    void SetNotifyTarget(IGpsNotify* notify);

    // One byte through line assembly, checksum test and decoding, notifying the target as
    // the reader does; the reader thread calls exactly this.
    void HandleByte(std::uint8_t byte);

    // The status text and the fix of the last line, copied under the lock: safe on any thread
    // while the reader stores the next line, and never a status with another line's values.
    GpsSnapshot Snapshot() const;

    // For the thread that calls Start and Stop.
    bool IsRunning() const { return m_hThread.joinable(); }  // a reader thread exists
    bool IsPortOpen() const { return ActiveSource().IsOpen(); }
    int Baud() const { return m_nBaud; }
    IGpsNotify* NotifyTarget() const { return m_hWndNotify; }

private:
    int ReadLoop();
    void RunOpeningCycle();
    // After each wait for bytes: marks the feed stale when it is due and gives up a silent gpsd.
    void WatchFeed(IGpsSource& source, bool bWatchLink);
    void ReportFailure(const std::string& failure);
    IGpsSource& ActiveSource();
    const IGpsSource& ActiveSource() const;
    void PinLocalLink();
    bool WaitRetryPeriod();
    // bNoteStale: the feed also becomes stale now if the watchdog says it is due.
    void SetStatus(const char* text, bool bNoteStale = false);
    void StoreStatus(const char* text, std::size_t length);
    void Post(int kind);

    void AppendToLine(std::uint8_t byte);
    void RejectLine();
    void CompleteLine();
    void ClearLine();
    std::string_view Line() const { return {m_szLine, m_nLineLength}; }
    bool VerifyChecksum() const;
    // Decoding of the accepted line into m_fix (GpsDecode.cpp), with m_lock held: the kind,
    // GPSDATA_*. The line is parsed by NmeaParse.h; each Apply* stores what its sentence carried.
    int DecodeLine();
    int ApplyGGA(const GgaUpdate& gga);
    int ApplyRMC(const RmcUpdate& rmc);
    int ApplyVTG(const VtgUpdate& vtg);

    // Guards m_szStatus, m_fix, m_bRmcValid and m_bStale: the reader holds it while it stores a
    // line's status and values, Snapshot while it copies them.
    mutable std::mutex m_lock;

    char m_szStatus[kGpsStatusSize] = {};  // Windows-1251, at most 79 characters
    GpsFix m_fix;
    bool m_bRmcValid = false;          // guarded by m_lock like m_fix
    bool m_bStale = false;             // written by the reader under m_lock; see GpsSnapshot
    CFeedWatchdog m_watchdog;          // reader thread only
    char m_szLine[kMaxLine + 1] = {};  // the line being assembled (reader thread only)
    CSerialPort m_hPort;               // closed when !IsOpen()
    CGpsdLink m_gpsd;                  // the source instead of m_hPort when m_strSource names gpsd
    std::string m_strSource;           // see SetSource
    // The comN link port m_nPort was found as: looked for there from then on, even while the
    // link is missing, rather than falling back to /dev/ttyS<N-1>. Empty: not seen yet.
    std::string m_strPinnedLink;
    std::function<void(const std::string&)> m_report;
    IByteSink* m_pByteSink = nullptr;
    // Reader thread: the failure last reported; empty once a line passes the checksum test, so
    // that a link that opens but brings nothing is not reported anew at every reconnection.
    std::string m_strLastFailure;
    int m_nPort = 1;
    int m_nBaud = 4800;
    IGpsNotify* m_hWndNotify = nullptr;  // nullptr: nobody is notified
    std::thread m_hThread;               // not joinable when there is no reader
    std::atomic<bool> m_bRunning{false};

    std::size_t m_nLineLength = 0;  // characters in m_szLine
    // What one read of the port took (reader thread only): a full NMEA burst at 10 Hz fits.
    std::uint8_t m_readBuffer[1024] = {};
    std::mutex m_waitLock;  // with m_wake: the retry pause that Stop cuts short
    std::condition_variable m_wake;
};
