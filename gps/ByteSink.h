#pragma once
#include <cstddef>
#include <cstdint>

// Takes the receiver's bytes exactly as the reader read them, before line assembly, on the
// reader thread.
class IByteSink
{
public:
    virtual ~IByteSink() = default;
    // One chunk as one read returned it.
    virtual void OnBytes(const std::uint8_t* data, std::size_t size) = 0;
    // Reading pauses (the source was lost) or ends (Stop): whatever is kept should reach the disk now.
    virtual void Flush() = 0;
};
