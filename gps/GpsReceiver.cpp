#include "gps/GpsReceiver.h"

#include "gps/NmeaChecksum.h"

#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// Status texts, as Windows-1251 bytes.
constexpr const char kOpenError[] = "\xCE\xF8\xE8\xE1\xEA\xE0 \xEE\xF2\xEA\xF0\xFB\xF2\xE8\xFF "
                                    "\xEF\xEE\xF0\xF2\xE0.";  // Ошибка открытия порта.
constexpr const char kWaiting[]
    = "\xCE\xE6\xE8\xE4\xE0\xED\xE8\xE5 \xF1\xE8\xE3\xED\xE0\xEB\xE0 GPS.";  // Ожидание сигнала GPS.
#define READ_ERROR                                                                                           \
    "\xCE\xF8\xE8\xE1\xEA\xE0 \xF7\xF2\xE5\xED\xE8\xFF \xE8\xE7 \xEF\xEE\xF0\xF2\xE0. "  // Ошибка чтения из порта.
constexpr const char kNoCr[] = READ_ERROR "(1)";
constexpr const char kBadChecksum[] = READ_ERROR "(2)";
constexpr const char kBadByte[] = READ_ERROR "(3)";
#undef READ_ERROR

constexpr auto kRetryPeriod = std::chrono::milliseconds(500);

}  // namespace

CGpsReceiver::CGpsReceiver() = default;

CGpsReceiver::~CGpsReceiver()
{
    Stop();
}

int CGpsReceiver::Open()
{
    if (CGpsdLink::NamesGpsd(m_strSource))
        return m_gpsd.Open(m_strSource);
    if (!m_strSource.empty())
        return m_hPort.Open(m_strSource, m_nBaud);
    PinLocalLink();
    if (!m_strPinnedLink.empty())
        return m_hPort.Open(m_strPinnedLink, m_nBaud);
    return m_hPort.Open(m_nPort, m_nBaud);
}

// Once port N has been seen as the link comN, a missing link means a missing device: the
// receiver keeps looking for comN instead of quietly reading /dev/ttyS<N-1>.
void CGpsReceiver::PinLocalLink()
{
    std::string name;
    if (m_strPinnedLink.empty() && CSerialPort::DeviceName(m_nPort, &name) && name.rfind("/dev/", 0) != 0)
        m_strPinnedLink = name;
}

void CGpsReceiver::SetSource(const std::string& source)
{
    Stop();
    m_strSource = source;
}

void CGpsReceiver::SetFailureReport(std::function<void(const std::string&)> report)
{
    Stop();
    m_report = std::move(report);
}

void CGpsReceiver::SetByteSink(IByteSink* sink)
{
    Stop();
    m_pByteSink = sink;
}

IGpsSource& CGpsReceiver::ActiveSource()
{
    if (CGpsdLink::NamesGpsd(m_strSource))
        return m_gpsd;
    return m_hPort;
}

const IGpsSource& CGpsReceiver::ActiveSource() const
{
    if (CGpsdLink::NamesGpsd(m_strSource))
        return m_gpsd;
    return m_hPort;
}

void CGpsReceiver::Start(int port, int baud, IGpsNotify* notify)
{
    Stop();
    if (port != m_nPort)
        m_strPinnedLink.clear();
    m_nPort = port;
    m_nBaud = baud;
    m_hWndNotify = notify;
    m_strLastFailure.clear();
    m_watchdog.Restart(CFeedWatchdog::Clock::now());
    if (m_strSource.empty())
        PinLocalLink();
    // Set before the thread exists, so that a Stop right after Start cannot be undone.
    m_bRunning = true;
    m_hThread = std::thread([this] { ReadLoop(); });
    // Named, so that top -H and the benchmarks tell the reader from the window's thread.
    pthread_setname_np(m_hThread.native_handle(), "verstel-reader");
}

void CGpsReceiver::Stop()
{
    m_bRunning = false;
    {
        // Taking the lock orders the flag before a waiter's test of it: no lost wake-up.
        std::lock_guard<std::mutex> guard(m_waitLock);
    }
    m_wake.notify_all();
    m_hPort.Interrupt();
    m_gpsd.Interrupt();
    if (m_hThread.joinable())
        m_hThread.join();
    m_hPort.ClearInterrupt();
    m_gpsd.ClearInterrupt();
    m_hPort.Close();
    m_gpsd.Close();
}

void CGpsReceiver::SetNotifyTarget(IGpsNotify* notify)
{
    m_hWndNotify = notify;
}

int CGpsReceiver::ReadLoop()
{
    IGpsSource& source = ActiveSource();
    // Only a gpsd connection stays open while the receiver behind it is gone; a serial port
    // that falls silent stays open, its feed merely stale.
    const bool watchLink = &source == &m_gpsd;
    while (m_bRunning) {
        if (!source.IsOpen()) {
            RunOpeningCycle();
            continue;
        }
        std::size_t count = 0;
        const int waitMs = m_watchdog.WaitMs(CFeedWatchdog::Clock::now(), m_bStale, watchLink);
        switch (source.Read(m_readBuffer, sizeof m_readBuffer, &count, waitMs)) {
        case IGpsSource::ReadResult::Byte:
            m_watchdog.OnLinkActive(CFeedWatchdog::Clock::now());
            // The same line assembly as for a byte at a time; a Stop ends the chunk early.
            for (std::size_t i = 0; i < count && m_bRunning; ++i)
                HandleByte(m_readBuffer[i]);
            // Recorded after the sentences are posted: the log's sync to the disk (which a slow
            // card can make long) never holds back what the dashboard shows.
            if (m_pByteSink != nullptr)
                m_pByteSink->OnBytes(m_readBuffer, count);
            break;
        case IGpsSource::ReadResult::DeviceError:
            source.Close();  // silently: the opening cycle reports from now on
            if (m_pByteSink != nullptr)
                m_pByteSink->Flush();
            break;
        case IGpsSource::ReadResult::NoByte:
        case IGpsSource::ReadResult::Interrupted: break;
        }
        WatchFeed(source, watchLink);
    }
    if (m_pByteSink != nullptr)
        m_pByteSink->Flush();
    return 0;
}

void CGpsReceiver::WatchFeed(IGpsSource& source, bool bWatchLink)
{
    if (!m_bRunning || !source.IsOpen())
        return;  // the opening cycle reports from now on
    const auto now = CFeedWatchdog::Clock::now();
    if (!m_bStale && m_watchdog.IsStale(now))
        SetStatus(kWaiting, true);
    if (bWatchLink && m_watchdog.IsLinkSilent(now)) {
        m_gpsd.CloseSilent(CFeedWatchdog::kLinkSilentAfter);
        ReportFailure(m_gpsd.Failure());
        if (m_pByteSink != nullptr)
            m_pByteSink->Flush();
    }
}

void CGpsReceiver::RunOpeningCycle()
{
    while (m_bRunning && !ActiveSource().IsOpen()) {
        SetStatus(kOpenError, true);
        if (!WaitRetryPeriod())
            return;
        if (Open() == 0) {
            m_watchdog.OnLinkActive(CFeedWatchdog::Clock::now());
            SetStatus(kWaiting, true);
        } else if (m_bRunning)
            ReportFailure(ActiveSource().Failure());
    }
}

// One line per change of reason: the screen repeats its text every 500 ms, stderr does not.
void CGpsReceiver::ReportFailure(const std::string& failure)
{
    if (failure == m_strLastFailure)
        return;
    m_strLastFailure = failure;
    if (m_report)
        m_report(failure);
    else {
        std::fprintf(stderr, "GPS: %s\n", failure.c_str());
        std::fflush(stderr);
    }
}

// False when Stop cut the wait short.
bool CGpsReceiver::WaitRetryPeriod()
{
    const auto deadline = std::chrono::steady_clock::now() + kRetryPeriod;
    std::unique_lock<std::mutex> lock(m_waitLock);
    return !m_wake.wait_until(lock, deadline, [this] { return !m_bRunning; });
}

void CGpsReceiver::SetStatus(const char* text, bool bNoteStale)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        StoreStatus(text, std::strlen(text));
        if (bNoteStale && m_watchdog.IsStale(CFeedWatchdog::Clock::now()))
            m_bStale = true;
    }
    Post(GPSDATA_STATUS);
}

// With m_lock held.
void CGpsReceiver::StoreStatus(const char* text, std::size_t length)
{
    if (length > sizeof m_szStatus - 1)
        length = sizeof m_szStatus - 1;
    std::memcpy(m_szStatus, text, length);
    m_szStatus[length] = '\0';
}

GpsSnapshot CGpsReceiver::Snapshot() const
{
    GpsSnapshot snapshot;
    std::lock_guard<std::mutex> guard(m_lock);
    std::memcpy(snapshot.szStatus, m_szStatus, sizeof snapshot.szStatus);
    snapshot.fix = m_fix;
    snapshot.bRmcValid = m_bRmcValid;
    snapshot.bStale = m_bStale;
    return snapshot;
}

void CGpsReceiver::Post(int kind)
{
    if (m_hWndNotify)
        m_hWndNotify->PostGpsData(kind);
}

void CGpsReceiver::HandleByte(std::uint8_t byte)
{
    if (byte == '\n')
        CompleteLine();
    else if (byte == '$') {
        ClearLine();  // a new sentence: a partial line is dropped without a message
        AppendToLine(byte);
    } else if ((byte < 0x21 && byte != '\r') || m_nLineLength >= kMaxLine)
        RejectLine();
    else
        AppendToLine(byte);
}

void CGpsReceiver::AppendToLine(std::uint8_t byte)
{
    m_szLine[m_nLineLength++] = static_cast<char>(byte);
    m_szLine[m_nLineLength] = '\0';
}

void CGpsReceiver::ClearLine()
{
    m_nLineLength = 0;
    m_szLine[0] = '\0';
}

void CGpsReceiver::RejectLine()
{
    SetStatus(kBadByte);
    ClearLine();
}

void CGpsReceiver::CompleteLine()
{
    int kind = GPSDATA_STATUS;
    bool accepted = false;
    {
        // A line's status and its values are stored under one lock, so that a reader never
        // pairs this line's status with the previous line's values.
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_nLineLength == 0 || m_szLine[m_nLineLength - 1] != '\r')
            StoreStatus(kNoCr, sizeof kNoCr - 1);
        else if (!VerifyChecksum())
            StoreStatus(kBadChecksum, sizeof kBadChecksum - 1);
        else {
            // Set before decoding: every accepted sentence, known or not, becomes the status.
            StoreStatus(m_szLine, m_nLineLength - 1);
            kind = DecodeLine();
            m_bStale = false;
            accepted = true;
        }
    }
    if (accepted) {
        m_watchdog.OnSentence(CFeedWatchdog::Clock::now());
        m_strLastFailure.clear();
    }
    ClearLine();
    Post(kind);
}

bool CGpsReceiver::VerifyChecksum() const
{
    return NmeaChecksumMatches(Line());
}
