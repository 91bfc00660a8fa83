/*
 * Runs a job's work on a thread of its own while the calling thread polls the job's future every
 * 50 ms and watches an abort flag that the signal handler sets. A SIGINT or SIGTERM becomes a
 * single UserBreak failure on the job context. The progress observer is attached for the run and
 * detached after the worker is joined.
 */
#include "CliJobHost.h"

#include "comms/JobContext.h"
#include "comms/LinkSettings.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <thread>

namespace {

std::atomic<bool> g_abort{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void requestAbort(int) { g_abort.store(true); }

// Routes SIGINT and SIGTERM to the abort flag while it lives, then puts the old handlers back.
class AbortSignals {
public:
    AbortSignals()
    {
        g_abort.store(false);
        struct sigaction action = {};
        action.sa_handler = requestAbort;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_oldInt);
        sigaction(SIGTERM, &action, &m_oldTerm);
    }
    ~AbortSignals()
    {
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
    }
    AbortSignals(const AbortSignals&) = delete;
    AbortSignals& operator=(const AbortSignals&) = delete;

private:
    struct sigaction m_oldInt = {};
    struct sigaction m_oldTerm = {};
};

}  // namespace

void CliJobHost::run(JobContext& context, const std::function<void()>& work)
{
    AbortSignals signals;
    context.setProgress(&m_progress);
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    bool aborted = false;
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        // The aborted guard makes fail run at most once, however many signals arrive.
        if (!aborted && g_abort.load()) {
            aborted = true;
            context.fail(LinkError::UserBreak);
        }
    }
    // Progress is detached only after the join, once the worker can no longer report.
    worker.join();
    context.setProgress(nullptr);
}
