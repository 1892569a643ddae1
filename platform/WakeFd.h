#pragma once

// An eventfd that another thread signals to wake a poll() at once: the reader's sources wait
// on it beside their descriptor, so Stop never waits for a byte. Fd() is -1 when the kernel
// gave none; the sources then poll with a short time-out instead.
class CWakeFd
{
public:
    CWakeFd();
    ~CWakeFd();
    CWakeFd(const CWakeFd&) = delete;
    CWakeFd& operator=(const CWakeFd&) = delete;

    int Fd() const { return m_fd; }

    // What a wait for a descriptor came to.
    enum class Wait {
        Readable,     // bytes, or a hang-up or error that a read reports after what is buffered
        Interrupted,  // Signal was called
        Nothing,      // a signal handler or a time-out ended the wait: try again
        Error         // the wait failed, or fd is not an open descriptor
    };
    // Waits until fd can be read or Signal is called, or timeoutMs have passed (-1: no limit);
    // without an eventfd, 50 ms at the most.
    Wait WaitReadable(int fd, int timeoutMs = -1) const;
    // Thread-safe: the descriptor stays readable until Clear.
    void Signal();
    void Clear();

private:
    int m_fd = -1;
};
