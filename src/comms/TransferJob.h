#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

namespace tillwise::comms {

class JobContext;

/// The worker of a transfer job: runs on the job's thread from the first request to the
/// final message. Sets up the link (target, modem), checks the register's identity, goes
/// through the chosen registers (log-in, the kind's work, clock, log-out), ends a failed
/// job with EOT and shows the job's message.
class TransferJob final {
public:
    struct Options {
        /// No "Finished !!" box (errors are still shown).
        bool silent = false;
        /// Parameter 174 held 255: it names the register in work while the job runs.
        bool parameter174FollowsRegister = false;
    };

    explicit TransferJob(JobContext& job, Options options);
    explicit TransferJob(JobContext& job)
        : TransferJob(job, Options())
    {
    }

    /// Runs the whole job. The outcome is the job's error word (31 when the register
    /// information was refused by the firmware's age).
    void run();

    /// The registers a job to several registers goes through, in order: the ticked
    /// entries of `selection` among 1..N, N being parameter 55 (0: 24, at most 64).
    static QList<int> tickedRegisters(const QByteArray& selection, int networkSize);

private:
    bool severalRegisters() const;
    bool loopsOverRegisters() const;
    void prepareLink();
    void enterRegister(int number);
    void workOnRegister();
    void sendOrReceiveApplication();
    void endJob();

    JobContext& m_job;
    Options m_options;
    bool m_loggedIn = false;
};

} // namespace tillwise::comms
