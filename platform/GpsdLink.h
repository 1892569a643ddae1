#pragma once
#include "platform/GpsSource.h"
#include "platform/WakeFd.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

// A connection to gpsd over its plain socket protocol, asking for the receiver's NMEA sentences
// as they came from the device (?WATCH with "nmea":true). gpsd's own JSON replies are dropped,
// so Read gives only the receiver's bytes. gpsd ending or restarting is a DeviceError.
class CGpsdLink : public IGpsSource
{
public:
    static constexpr const char* kDefaultHost = "localhost";
    static constexpr const char* kDefaultPort = "2947";

    CGpsdLink();
    ~CGpsdLink() override;
    CGpsdLink(const CGpsdLink&) = delete;
    CGpsdLink& operator=(const CGpsdLink&) = delete;

    // True when source names gpsd: "gpsd" or anything starting "gpsd:".
    static bool NamesGpsd(const std::string& source);
    // "gpsd" -> localhost:2947; "gpsd:HOST:PORT" (HOST may be [v6 address]). False when source
    // does not name gpsd or its address is malformed (empty host, port not 1 to 65535).
    static bool ParseAddress(const std::string& source, std::string* host, std::string* port);

    // Closes the connection if there is one, connects to the address source names (see
    // ParseAddress) and asks for the NMEA sentences. 0 success; -1 a malformed address or gpsd
    // cannot be reached (see Failure). Interrupt cuts the wait for the connection short.
    int Open(const std::string& source);
    void Close() override;
    // Closes a connection that has brought no sentence for that long: gpsd lost the receiver
    // (unplugged, powered off) or stopped answering. Failure says so until the next Open.
    void CloseSilent(std::chrono::seconds silence);
    bool IsOpen() const override { return m_fd >= 0; }
    std::string Failure() const override;

    using IGpsSource::Read;
    ReadResult Read(std::uint8_t* buffer, std::size_t size, std::size_t* count, int timeoutMs) override;
    void Interrupt() override;
    void ClearInterrupt() override;

private:
    int Fail(const std::string& reason);
    bool Connect(const std::string& host, const std::string& port);
    std::size_t DropJson(std::uint8_t* buffer, std::size_t count);

    int m_fd = -1;
    CWakeFd m_wake;  // wakes a waiting Read for Interrupt
    bool m_bLineStart = true;
    bool m_bInJson = false;    // inside one of gpsd's JSON lines, dropped up to its LF
    std::string m_strAddress;  // HOST:PORT of the last Open
    std::string m_strReason;   // why it failed; empty after success
};
