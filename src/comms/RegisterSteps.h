
namespace tillwise::comms {

#pragma once

class JobContext;

/// The short requests a job makes of every register around its work: log-in and
/// log-out with the dealer's number, setting the clock and clearing the memory.
class RegisterSteps final {
public:
    /// Logs in with the configuration's `dealerId`. True when the register took it; an
    /// ACK with a code other than the wrong-password code is a failed log-in that does not
    /// stop the job (a wrong password does: error 8).
    static bool logIn(JobContext& job);
    static void logOut(JobContext& job);
    /// "T" with the PC's local time and date.
    static void setClock(JobContext& job);
    static void clearMemory(JobContext& job);
};

} // namespace tillwise::comms
