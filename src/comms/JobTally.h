#pragma once

#include <chrono>
#include <cstdint>
#include <map>

namespace tillwise::comms {

/// What a job did at one register: the records that went over the link (file and report
/// items), the resends it needed and the time it spent there.
struct RegisterTally {
    std::int64_t records = 0;
    int retries = 0;
    double seconds = 0.0;
};

/// Counts a running job's work register by register, for the result of each register
/// when many are served (register 0: the job's register line was never shown, one
/// register without a number). Not thread-safe: the job's context guards it.
class JobTally final {
public:
    using Clock = std::chrono::steady_clock;

    /// The job works at `registerNumber` from `now` on.
    void startRegister(int registerNumber, Clock::time_point now = Clock::now());
    void countRecord() { ++m_registers[m_current].records; }
    void countRetry() { ++m_registers[m_current].retries; }
    /// The counts so far, with the time at the current register up to `now`.
    std::map<int, RegisterTally> perRegister(Clock::time_point now = Clock::now()) const;

private:
    std::map<int, RegisterTally> m_registers { { 0, {} } };
    int m_current = 0;
    Clock::time_point m_since = Clock::now();
};

} // namespace tillwise::comms
