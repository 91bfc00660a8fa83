#include "CliJobHost.h"

#include "comms/JobContext.h"

#include <thread>

void CliJobHost::run(JobContext& context, const std::function<void()>& work)
{
    context.setProgress(&m_progress);
    std::thread worker(work);
    worker.join();
    context.setProgress(nullptr);
}
