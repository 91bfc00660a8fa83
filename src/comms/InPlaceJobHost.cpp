/*
 * Runs each job's work on the calling thread. The mutex guards m_running and m_aborted, so abort
 * from another thread fails the running job. An abort that comes first fails the next job as soon
 * as run registers it.
 */
#include "comms/InPlaceJobHost.h"

#include "comms/JobContext.h"
#include "comms/JobErrors.h"

namespace tillwise::comms {

void InPlaceJobHost::run(JobContext& context, const std::function<void()>& work)
{
    context.setProgress(m_progress);
    {
        std::lock_guard lock(m_mutex);
        m_running = &context;
        if (m_aborted)
            context.fail(JobErrors::UserBreak);
    }
    work();
    {
        std::lock_guard lock(m_mutex);
        m_running = nullptr;
    }
    context.setProgress(nullptr);
}

void InPlaceJobHost::abort()
{
    std::lock_guard lock(m_mutex);
    m_aborted = true;
    if (m_running)
        m_running->fail(JobErrors::UserBreak);
}

} // namespace tillwise::comms
