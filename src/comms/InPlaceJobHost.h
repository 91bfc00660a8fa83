#pragma once

#include "comms/JobHost.h"

#include <mutex>

namespace tillwise::comms {

class JobProgress;

/// A job host that runs the work on the calling thread: for callers that already give each
/// job a thread of its own (many registers served at once). Abort may come from any thread,
/// also before the work has started; the job then ends at once with "User Break !!".
class InPlaceJobHost final : public JobHost {
public:
    explicit InPlaceJobHost(JobProgress* progress = nullptr)
        : m_progress(progress)
    {
    }

    void run(JobContext& context, const std::function<void()>& work) override;
    /// Aborts the job ("User Break !!"), now or as soon as it starts.
    void abort();

private:
    JobProgress* m_progress = nullptr;
    std::mutex m_mutex;
    JobContext* m_running = nullptr;
    bool m_aborted = false;
};

} // namespace tillwise::comms
