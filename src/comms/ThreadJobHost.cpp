/*
 * Runs job work on a separate thread and blocks until it ends, keeping the running context under a
 * mutex so abort() from another thread sees either a live job or none.
 */
#include "comms/ThreadJobHost.h"

#include "comms/JobContext.h"
#include "comms/JobErrors.h"

#include <thread>

namespace tillwise::comms {

void ThreadJobHost::run(JobContext& context, const std::function<void()>& work)
{
    context.setProgress(m_progress);
    {
        std::lock_guard lock(m_mutex);
        m_running = &context;
    }
    std::thread worker(work);
    worker.join();
    {
        std::lock_guard lock(m_mutex);
        m_running = nullptr;
    }
    context.setProgress(nullptr);
}

void ThreadJobHost::abort()
{
    std::lock_guard lock(m_mutex);
    if (m_running)
        m_running->fail(JobErrors::UserBreak);
}

} // namespace tillwise::comms
