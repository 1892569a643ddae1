#pragma once
#include "gps/GpsFix.h"
#include "gps/GpsNotify.h"
#include "platform/SerialPort.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

// The link to the GPS receiver: a reader thread that assembles NMEA lines from the serial
// port, checks and decodes them into m_fix, keeps a status text and notifies per line.
class CGpsReceiver
{
public:
    CGpsReceiver();
    ~CGpsReceiver();
    CGpsReceiver(const CGpsReceiver&) = delete;
    CGpsReceiver& operator=(const CGpsReceiver&) = delete;

    int Open();
    void Start(int port, int baud, IGpsNotify* notify, unsigned msg);
    void Stop();

    // Feeds one byte through line assembly, checksum and decoding, exactly as the reader
    // thread does, notifying the target as the reader would. Used by the reader and by tools.
    void HandleByte(std::uint8_t byte);

    // Guards m_szStatus and m_fix; the UI thread holds it while it copies them.
    mutable std::mutex m_lock;

    char m_szStatus[80] = {};   // Windows-1251
    GpsFix m_fix;
    char m_szLine[80] = {};
    CSerialPort m_hPort;        // closed when not IsOpen()
    int m_nPort = 1;
    int m_nBaud = 4800;
    IGpsNotify* m_hWndNotify = nullptr;
    unsigned m_uNotifyMsg = 0;
    std::thread m_hThread;      // not joinable when there is no reader
    std::atomic<bool> m_bRunning{false};

    int ReadLoop();
    void SetStatus(const char* text);
    bool VerifyChecksum() const;
    int DecodeLine();
    int ParseGGA();
    int ParseRMC();
    int ParseVTG();

private:
    void CompleteLine();
    void Post(int kind);
};

// Text of a coordinate, Windows-1251, at most 16 characters: selector 1 is a latitude,
// anything else a longitude. out must hold at least 17 bytes.
void FormatCoord(const GpsCoord& coord, int selector, char* out, std::size_t size);
