// CSerialPort on a pseudo-terminal: naming, open results, raw 8N1 at any speed, exclusivity,
// the interruptible read and the hang-up of a vanished device.
#include "GpsTestSupport.h"
#include "platform/SerialPort.h"

#include <gtest/gtest.h>

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace gpstest;

namespace {

TEST(SerialPort, DeviceNames)
{
    CTempWorkDir dir;
    std::ofstream("com5") << "x";
    dir.Link("com6", "/nonexistent/device");  // a dangling link still names the device
    struct Row
    {
        const char* name;
        int port;
        bool ok;
        const char* device;
    };
    // The number may take three characters, its sign included: 999 and -99 pass, 1000 and -100 are
    // refused. Where no comN entry exists, port N becomes ttyS(N-1), so 1 gives ttyS0 and -99
    // gives ttyS-100.
    const Row rows[] = {
        {"comN missing", 1, true, "/dev/ttyS0"},
        {"comN present", 5, true, "com5"},
        {"comN dangling link", 6, true, "com6"},
        {"three digits", 999, true, "/dev/ttyS998"},
        {"four digits", 1000, false, ""},
        {"minus and two digits", -99, true, "/dev/ttyS-100"},
        {"minus and three digits", -100, false, ""},
        {"largest int", 2147483647, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string name = "unchanged";
        EXPECT_EQ(CSerialPort::DeviceName(row.port, &name), row.ok);
        // A refused port has no device to compare, so its row leaves that field empty.
        if (row.ok) {
            EXPECT_EQ(name, row.device);
        }
    }
}

// Open tells its failures apart by number: -1 when there is no such device, -2 when the settings
// cannot be read, -3 when the speed cannot be set.
TEST(SerialPort, OpenResults)
{
    CTempWorkDir dir;
    CPty pty;
    dir.Link("com1", pty.SlaveName());
    dir.Link("com2", "/nonexistent/device");
    std::ofstream("com3") << "not a tty";
    struct Row
    {
        const char* name;
        int port;
        int baud;
        int result;
        const char* failure;  // how Failure() starts; empty after success
    };
    const Row rows[] = {
        {"pty at 4800", 1, 4800, 0, ""},
        {"pty at 115200", 1, 115200, 0, ""},
        {"pty at a non-standard 250000", 1, 250000, 0, ""},
        {"device missing", 2, 4800, -1, "com2: missing: no such device"},
        {"port of four digits", 1000, 4800, -1, "port 1000: missing"},
        {"not a terminal: settings cannot be read", 3, 4800, -2, "com3: not a serial port"},
        {"speed 0 cannot be set", 1, 0, -3, "com1: the speed of 0 baud cannot be set"},
        {"negative speed cannot be set", 1, -9600, -3, "com1: the speed of -9600 baud cannot be set"},
    };
    CSerialPort port;
    // Counted with the port constructed but not yet opened, so the equal count after Close() shows
    // that no open, failed or repeated, left a descriptor behind.
    const int fds = CountOpenFds();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // After a row that succeeded the port is still open here. Open has to let go of the old
        // descriptor first, or the exclusive device would refuse an ordinary user.
        ASSERT_EQ(port.Open(1, 4800), 0);  // open before: every failure must leave it closed
        EXPECT_EQ(port.Open(row.port, row.baud), row.result);
        EXPECT_EQ(port.IsOpen(), row.result == 0);
        const std::string failure = port.Failure();
        // Searching backwards from position 0 makes this a prefix test. An empty prefix matches
        // any text, so the next check is the one that proves success leaves no failure text.
        EXPECT_EQ(failure.rfind(row.failure, 0), 0u) << failure;
        EXPECT_EQ(failure.empty(), row.result == 0) << failure;
    }
    port.Close();
    EXPECT_EQ(CountOpenFds(), fds);
}

// A device by its path opens as the port number's mapping does, at the speed given.
TEST(SerialPort, OpensADeviceByItsPath)
{
    CPty pty;
    CSerialPort port;
    ASSERT_EQ(port.Open(pty.SlaveName(), 9600), 0);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.Failure(), "");
    // Opened over a working port: the failed open must close that one too, and keep the system's
    // error for LastErrno().
    EXPECT_EQ(port.Open("/nonexistent/ttyACM0", 9600), -1);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.LastErrno(), ENOENT);
}

TEST(SerialPort, RawExclusiveAndAnyBaudRate)
{
    CTempWorkDir dir;
    CPty pty;
    dir.Link("com1", pty.SlaveName());
    CSerialPort port;
    ASSERT_EQ(port.Open(1, 250000), 0);
    // A second open fails for everyone but root, who may look at the settings through it.
    const int other = ::open("com1", O_RDWR | O_NOCTTY | O_NONBLOCK);
    // For an ordinary user the refusal itself proves exclusivity, and the test ends here with the
    // settings unread.
    if (::geteuid() != 0) {
        EXPECT_LT(other, 0);
        EXPECT_EQ(errno, EBUSY);
        return;
    }
    ASSERT_GE(other, 0);
    int exclusive = 0;
    EXPECT_EQ(::ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_NE(exclusive, 0);
    // termios2 carries the speeds as plain integers, which 250000 needs: the classic termios has
    // no speed constant for it.
    termios2 t{};
    ASSERT_EQ(::ioctl(other, TCGETS2, &t), 0);
    ::close(other);
    // Eight data bits, no parity and one stop bit, then no line editing, echo or signal keys, no
    // CR to LF, no XON/XOFF and no stripping of the eighth bit.
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_iflag & (ICRNL | IXON | ISTRIP), 0u);
    EXPECT_EQ(t.c_ispeed, 250000u);
    EXPECT_EQ(t.c_ospeed, 250000u);
}

TEST(SerialPort, EveryByteArrivesUnchanged)
{
    CTempWorkDir dir;
    CPty pty;
    dir.Link("com1", pty.SlaveName());
    CSerialPort port;
    ASSERT_EQ(port.Open(1, 4800), 0);
    std::string all;
    // All 256 values, so the bytes a terminal would act on are among them: 0x03 (interrupt), 0x04
    // (end of file), 0x0D (CR), 0x11 and 0x13 (flow control).
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    pty.Write(all);
    std::string got;
    // A read may come back without a byte, which is no error; the loop asks again until the count
    // is reached.
    while (got.size() < all.size()) {
        std::uint8_t byte = 0;
        const auto result = port.ReadByte(&byte);
        ASSERT_NE(result, CSerialPort::ReadResult::DeviceError);
        if (result == CSerialPort::ReadResult::Byte)
            got += static_cast<char>(byte);
    }
    EXPECT_EQ(got, all);
}

TEST(SerialPort, WhatCameBeforeTheOpenIsDropped)
{
    CTempWorkDir dir;
    CPty pty;
    dir.Link("com1", pty.SlaveName());
    // Kept by the pty in a terminal's line mode, which would turn its CR into LF.
    ASSERT_TRUE(pty.TryWrite("$GPGGA,1*00\r\n"));
    CSerialPort port;
    ASSERT_EQ(port.Open(1, 4800), 0);
    ASSERT_TRUE(pty.Write("$X\r\n"));
    std::string got;
    // Four bytes are enough to tell: anything left from before the open would come first, and got
    // would read "$GPG".
    while (got.size() < 4) {
        std::uint8_t byte = 0;
        const auto result = port.ReadByte(&byte);
        ASSERT_NE(result, CSerialPort::ReadResult::DeviceError);
        if (result == CSerialPort::ReadResult::Byte)
            got += static_cast<char>(byte);
    }
    EXPECT_EQ(got, "$X\r\n");
}

TEST(SerialPort, InterruptWakesABlockedReadAtOnce)
{
    CTempWorkDir dir;
    CPty pty;
    dir.Link("com1", pty.SlaveName());
    CSerialPort port;
    ASSERT_EQ(port.Open(1, 4800), 0);
    std::atomic<bool> woken{false};
    std::thread reader([&] {
        std::uint8_t byte = 0;
        woken = port.ReadByte(&byte) == CSerialPort::ReadResult::Interrupted;
    });
    // Gives the reader time to get into its blocking read, so that the interval measured below is
    // that of waking it.
    std::this_thread::sleep_for(100ms);
    const auto start = Clock::now();
    port.Interrupt();
    reader.join();
    EXPECT_LT(Clock::now() - start, 100ms);
    EXPECT_TRUE(woken);
    // The same port stays usable: once the interrupt is cleared, a single ReadByte must deliver
    // the byte just written.
    port.ClearInterrupt();
    pty.Write("A");
    std::uint8_t byte = 0;
    EXPECT_EQ(port.ReadByte(&byte), CSerialPort::ReadResult::Byte);
    EXPECT_EQ(byte, 'A');
}

TEST(SerialPort, HangUpIsADeviceError)
{
    CTempWorkDir dir;
    CPty pty;
    dir.Link("com1", pty.SlaveName());
    CSerialPort port;
    ASSERT_EQ(port.Open(1, 4800), 0);
    pty.Close();
    std::uint8_t byte = 0;
    CSerialPort::ReadResult result = CSerialPort::ReadResult::NoByte;
    // The hang-up need not show in the first read, so up to 100 reads without a byte are allowed;
    // any other result ends the loop and is judged below.
    for (int i = 0; i < 100 && result == CSerialPort::ReadResult::NoByte; ++i)
        result = port.ReadByte(&byte);
    EXPECT_EQ(result, CSerialPort::ReadResult::DeviceError);
}

}  // namespace
