/*
 * Turns SIGINT and SIGTERM into a call of the stored abort function. The handler only sets a
 * lock-free atomic flag, and a watcher thread polls that flag every 50 ms so that the call runs
 * outside signal context.
 */
#include "AbortOnSignal.h"

#include <chrono>
#include <csignal>

namespace {

std::atomic<bool> g_signalled { false };
static_assert(std::atomic<bool>::is_always_lock_free);

struct sigaction g_oldInt = {};
struct sigaction g_oldTerm = {};

extern "C" void raiseAbortFlag(int)
{
    g_signalled.store(true);
}

} // namespace

AbortOnSignal::AbortOnSignal(std::function<void()> abort)
    : m_abort(std::move(abort))
{
    g_signalled.store(false);
    struct sigaction action = {};
    action.sa_handler = raiseAbortFlag;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &g_oldInt);
    sigaction(SIGTERM, &action, &g_oldTerm);
    m_watcher = std::thread([this] {
        while (!m_stop.load()) {
            // exchange clears the flag as it reads it, so one signal gives exactly one call.
            if (g_signalled.exchange(false) && m_abort)
                m_abort();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
}

AbortOnSignal::~AbortOnSignal()
{
    m_stop.store(true);
    m_watcher.join();
    sigaction(SIGINT, &g_oldInt, nullptr);
    sigaction(SIGTERM, &g_oldTerm, nullptr);
}
