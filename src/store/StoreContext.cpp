#include "store/StoreContext.h"

#include <QtGlobal>

#include <atomic>

namespace tillwise::store {

namespace {
/// Written only on the main thread, before any worker thread that reads it starts.
std::atomic<StoreContext*> g_current { nullptr };
} // namespace

StoreContext::StoreContext()
    : m_previous(g_current.load())
{
    g_current = this;
}

StoreContext::~StoreContext()
{
    if (g_current.load() == this)
        g_current = m_previous;
}

StoreContext& StoreContext::current()
{
    StoreContext* context = g_current.load();
    if (!context)
        qFatal("No store context: main (or the test) must create the application context first");
    return *context;
}

} // namespace tillwise::store
