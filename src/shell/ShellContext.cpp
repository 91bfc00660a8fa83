#include "shell/ShellContext.h"

#include <QtGlobal>

#include <atomic>

namespace tillwise::shell {

namespace {
/// Written only on the main thread, before any worker thread that reads it starts.
std::atomic<ShellContext*> g_current { nullptr };
} // namespace

ShellContext::ShellContext()
    : m_previous(g_current.load())
{
    g_current = this;
}

ShellContext::~ShellContext()
{
    if (g_current.load() == this)
        g_current = m_previous;
}

ShellContext& ShellContext::current()
{
    ShellContext* context = g_current.load();
    if (!context)
        qFatal("No application context: main (or the test) must create one first");
    return *context;
}

} // namespace tillwise::shell
