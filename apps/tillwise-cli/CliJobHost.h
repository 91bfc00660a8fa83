#pragma once

#include "comms/JobHost.h"

class JobProgress;

/// Runs a job's work on a worker thread of its own and waits for it, with the progress
/// lines going to a progress observer (stderr in the command-line front end).
class CliJobHost final : public JobHost {
public:
    explicit CliJobHost(JobProgress& progress) : m_progress(progress) {}
    void run(JobContext& context, const std::function<void()>& work) override;

private:
    JobProgress& m_progress;
};
