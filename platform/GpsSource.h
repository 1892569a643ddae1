#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Where the reader thread takes the receiver's bytes from: a serial port or a gpsd connection.
// Read blocks until bytes arrive or its time-out ends; Interrupt, called from another thread,
// makes it return at once.
class IGpsSource
{
public:
    enum class ReadResult {
        Byte,
        NoByte,
        Interrupted,
        DeviceError
    };

    virtual ~IGpsSource() = default;

    // Waits until bytes are there, then reads what there is, up to size: Byte with *count >= 1.
    // NoByte: nothing this time (try again); Interrupted: see Interrupt; DeviceError: the source
    // is gone (unplugged adapter, closed pty, gpsd ended), the caller closes it. *count is 0
    // unless the result is Byte. A wait longer than timeoutMs (-1: no limit) ends in NoByte.
    virtual ReadResult Read(std::uint8_t* buffer, std::size_t size, std::size_t* count, int timeoutMs) = 0;
    ReadResult Read(std::uint8_t* buffer, std::size_t size, std::size_t* count)
    {
        return Read(buffer, size, count, -1);
    }
    // Thread-safe: wakes a Read that waits, and every later one, until ClearInterrupt.
    virtual void Interrupt() = 0;
    virtual void ClearInterrupt() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Why the last opening failed, in plain words with the fix where there is one, naming the
    // device or the address: one line without a newline. Empty after a successful opening.
    virtual std::string Failure() const = 0;
};
