/*
 * Accumulates records, retries and time per register in a map keyed by register number, where
 * m_current names the register that counts go to and m_since marks when its time began.
 */
#include "comms/JobTally.h"

namespace tillwise::comms {

namespace {

double secondsBetween(JobTally::Clock::time_point from, JobTally::Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

} // namespace

// Asking for the current register again changes nothing. Switching closes the current register's
// time span. Example: after 2 s on register 0, startRegister(5) moves register 0's counts and its
// 2 s into register 5 and erases entry 0.
void JobTally::startRegister(int registerNumber, Clock::time_point now)
{
    if (registerNumber == m_current)
        return;
    m_registers[m_current].seconds += secondsBetween(m_since, now);
    // The time before the first register is shown (opening the link) belongs to it.
    if (m_current == 0 && registerNumber != 0) {
        const RegisterTally before = m_registers[0];
        m_registers.erase(0);
        RegisterTally& first = m_registers[registerNumber];
        first.records += before.records;
        first.retries += before.retries;
        first.seconds += before.seconds;
    }
    m_current = registerNumber;
    // Creates the entry, so a register with no work yet still appears with zero counts.
    m_registers[m_current];
    m_since = now;
}

std::map<int, RegisterTally> JobTally::perRegister(Clock::time_point now) const
{
    // Works on a copy, so reading the tally neither moves m_since nor changes the stored counts.
    std::map<int, RegisterTally> result = m_registers;
    result[m_current].seconds += secondsBetween(m_since, now);
    return result;
}

} // namespace tillwise::comms
