#include "gps/GpsReceiver.h"

#include "gps/NmeaChecksum.h"

#include <chrono>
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
    return m_hPort.Open(m_nPort, m_nBaud);
}

void CGpsReceiver::Start(int port, int baud, IGpsNotify* notify, unsigned msg)
{
    Stop();
    m_nPort = port;
    m_nBaud = baud;
    m_hWndNotify = notify;
    m_uNotifyMsg = msg;
    // Set before the thread exists, so that a Stop right after Start cannot be undone.
    m_bRunning = true;
    m_hThread = std::thread([this] { ReadLoop(); });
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
    if (m_hThread.joinable())
        m_hThread.join();
    m_hPort.ClearInterrupt();
    m_hPort.Close();
}

void CGpsReceiver::SetNotifyTarget(IGpsNotify* notify, unsigned msg)
{
    m_hWndNotify = notify;
    m_uNotifyMsg = msg;
}

int CGpsReceiver::ReadLoop()
{
    while (m_bRunning) {
        if (!m_hPort.IsOpen()) {
            RunOpeningCycle();
            continue;
        }
        std::size_t count = 0;
        switch (m_hPort.Read(m_readBuffer, sizeof m_readBuffer, &count)) {
        case CSerialPort::ReadResult::Byte:
            // The same line assembly as for a byte at a time; a Stop ends the chunk early.
            for (std::size_t i = 0; i < count && m_bRunning; ++i)
                HandleByte(m_readBuffer[i]);
            break;
        case CSerialPort::ReadResult::DeviceError:
            m_hPort.Close();  // silently: the opening cycle reports from now on
            break;
        case CSerialPort::ReadResult::NoByte:
        case CSerialPort::ReadResult::Interrupted: break;
        }
    }
    return 0;
}

void CGpsReceiver::RunOpeningCycle()
{
    while (m_bRunning && !m_hPort.IsOpen()) {
        SetStatus(kOpenError);
        if (!WaitRetryPeriod())
            return;
        if (Open() == 0)
            SetStatus(kWaiting);
    }
}

// False when Stop cut the wait short.
bool CGpsReceiver::WaitRetryPeriod()
{
    const auto deadline = std::chrono::steady_clock::now() + kRetryPeriod;
    std::unique_lock<std::mutex> lock(m_waitLock);
    return !m_wake.wait_until(lock, deadline, [this] { return !m_bRunning; });
}

void CGpsReceiver::SetStatus(const char* text)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        StoreStatus(text, std::strlen(text));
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
    return snapshot;
}

void CGpsReceiver::Post(int kind)
{
    if (m_hWndNotify)
        m_hWndNotify->PostGpsData(m_uNotifyMsg, kind);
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
        }
    }
    ClearLine();
    Post(kind);
}

bool CGpsReceiver::VerifyChecksum() const
{
    return NmeaChecksumMatches(Line());
}
