#include "base/AppContext.h"

#include <QtGlobal>

#include <atomic>

namespace tillwise::base {

namespace {
/// Written only on the main thread, before any worker thread that reads it starts.
std::atomic<AppContext*> g_current { nullptr };
} // namespace

AppContext::AppContext()
    : m_previous(g_current.load())
    , m_preferences(ProgramPreferences::defaults())
{
    g_current = this;
}

AppContext::~AppContext()
{
    // Contexts end in the reverse order of their start; one that is not the innermost
    // leaves the current one alone.
    if (g_current.load() == this)
        g_current = m_previous;
}

AppContext& AppContext::current()
{
    AppContext* context = g_current.load();
    if (!context)
        qFatal("No application context: main (or the test) must create one first");
    return *context;
}

bool AppContext::exists()
{
    return g_current.load() != nullptr;
}

} // namespace tillwise::base
