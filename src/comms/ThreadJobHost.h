#pragma once

#include "comms/JobHost.h"

#include <mutex>

namespace tillwise::comms {

class JobProgress;

/// A job host without a window: runs the work on a thread of its own and waits for it,
/// passing the progress lines to an optional observer. The command-line front end and
/// the tests use it.
class ThreadJobHost final : public JobHost {
public:
    explicit ThreadJobHost(JobProgress* progress = nullptr)
        : m_progress(progress)
    {
    }

    void setProgress(JobProgress* progress) { m_progress = progress; }
    void run(JobContext& context, const std::function<void()>& work) override;

    /// Aborts the running job ("User Break !!"), from any thread; nothing when none runs.
    void abort();

private:
    JobProgress* m_progress = nullptr;
    std::mutex m_mutex;
    JobContext* m_running = nullptr;
};

} // namespace tillwise::comms
