#pragma once

#include "comms/JobHost.h"

class JobProgress;

/// Runs a job's work on a worker thread of its own and waits for it, with the progress
/// lines going to a progress observer (stderr in the command-line front end). Ctrl-C
/// (SIGINT) or SIGTERM while the job runs is the Abort button: the job ends with "User
/// Break !!" at its next turn.
class CliJobHost final : public JobHost {
public:
    explicit CliJobHost(JobProgress& progress) : m_progress(progress) {}
    void run(JobContext& context, const std::function<void()>& work) override;

private:
    JobProgress& m_progress;
};
