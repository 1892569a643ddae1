// gpsd's stream through CGpsdLink: a listener on 127.0.0.1 stands in for gpsd, takes the
// link's request for NMEA and sends the input. What Read hands over must be the input without
// gpsd's JSON replies (every line that starts with '{', its LF included), whatever the size of
// the reads (the input's first byte; 0 reads as the reader's 1024).
//
// One connection serves every input, as gpsd's does a whole drive: each input is followed by
// "\n{\n" and "M\n". The "{\n" line ends with the filter at a line start outside JSON whatever
// the input left open, so every input starts from the same state, and the "M\n" that must come
// out last shows that all of it was read.
#include "fuzz/FuzzCheck.h"
#include "platform/GpsdLink.h"

#include <arpa/inet.h>
#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxInput = 8192;  // well inside the socket buffers: sent before it is read
constexpr std::string_view kTail = "\n{\n"
                                   "M\n";

// The stream as the filter must leave it, line by line.
std::string WithoutJson(std::string_view stream)
{
    std::string kept;
    std::size_t start = 0;
    while (start < stream.size()) {
        const std::size_t lf = stream.find('\n', start);
        const std::size_t end = lf == std::string_view::npos ? stream.size() : lf + 1;
        if (stream[start] != '{')
            kept.append(stream.substr(start, end - start));
        start = end;
    }
    return kept;
}

void SendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        FUZZ_REQUIRE(n > 0);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The stand-in for gpsd and the link connected to it.
class CGpsdStandIn
{
public:
    CGpsdStandIn()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        FUZZ_REQUIRE(m_listener >= 0);
        FUZZ_REQUIRE(::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        FUZZ_REQUIRE(::listen(m_listener, 1) == 0);
        FUZZ_REQUIRE(::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0);
        FUZZ_REQUIRE(m_link.Open("gpsd:127.0.0.1:" + std::to_string(ntohs(address.sin_port))) == 0);
        FUZZ_REQUIRE(m_link.IsOpen() && m_link.Failure().empty());
        m_peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        FUZZ_REQUIRE(m_peer >= 0);
        // The request for the receiver's own sentences, one line.
        std::string request;
        char c = 0;
        while (request.size() < 200 && ::recv(m_peer, &c, 1, 0) == 1 && c != '\n')
            request += c;
        FUZZ_REQUIRE(request.starts_with("?WATCH={") && request.find("\"nmea\":true") != std::string::npos);
    }

    // The stream's bytes as Read hands them over, reads of up to readSize bytes each, until
    // expected bytes came.
    std::string Pass(std::string_view stream, std::size_t readSize, std::size_t expected)
    {
        SendAll(m_peer, stream);
        std::string out;
        std::uint8_t buffer[1024];
        while (out.size() < expected) {
            std::size_t count = 99999;
            const IGpsSource::ReadResult result = m_link.Read(buffer, readSize, &count);
            FUZZ_REQUIRE(result == IGpsSource::ReadResult::Byte || result == IGpsSource::ReadResult::NoByte);
            if (result == IGpsSource::ReadResult::Byte)
                FUZZ_REQUIRE(count >= 1 && count <= readSize);
            else
                FUZZ_REQUIRE(count == 0);
            out.append(reinterpret_cast<const char*>(buffer), count);
        }
        return out;
    }

private:
    int m_listener = -1;
    int m_peer = -1;
    CGpsdLink m_link;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > kMaxInput)
        return 0;  // nothing to send, or more than fits the socket buffers before a read
    static CGpsdStandIn gpsd;
    const std::size_t readSize = data[0] == 0 ? 1024 : data[0];
    std::string stream(reinterpret_cast<const char*>(data + 1), size - 1);
    stream += kTail;
    const std::string expected = WithoutJson(stream);
    FUZZ_REQUIRE(expected.ends_with("M\n"));
    FUZZ_REQUIRE(gpsd.Pass(stream, readSize, expected.size()) == expected);
    return 0;
}
