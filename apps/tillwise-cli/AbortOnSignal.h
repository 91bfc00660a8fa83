#pragma once

#include <atomic>
#include <functional>
#include <thread>

/// Ctrl-C (SIGINT) and SIGTERM as the Abort button of a running job: while an object
/// lives the two signals only raise a flag, and a watcher thread calls `abort` once when
/// it sees the flag. The previous signal handlers come back when it goes.
class AbortOnSignal final {
public:
    explicit AbortOnSignal(std::function<void()> abort);
    ~AbortOnSignal();
    AbortOnSignal(const AbortOnSignal&) = delete;
    AbortOnSignal& operator=(const AbortOnSignal&) = delete;

private:
    std::function<void()> m_abort;
    std::atomic<bool> m_stop { false };
    std::thread m_watcher;
};
