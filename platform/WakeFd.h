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
    // Thread-safe: the descriptor stays readable until Clear.
    void Signal();
    void Clear();

private:
    int m_fd = -1;
};
