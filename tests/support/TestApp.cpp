#include "TestApp.h"

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace {
// The contexts of the running test, innermost last. Test support only: the code under
// test gets its context handed down.
std::vector<tillwise::base::AppContext*> g_contexts;
} // namespace

void testsupport::enter(tillwise::base::AppContext* app)
{
    g_contexts.push_back(app);
}

void testsupport::leave(tillwise::base::AppContext* app)
{
    const auto it = std::find(g_contexts.rbegin(), g_contexts.rend(), app);
    if (it != g_contexts.rend())
        g_contexts.erase(std::next(it).base());
}

tillwise::base::AppContext& testApp()
{
    if (g_contexts.empty())
        qFatal("No program context: the test program makes one for every test");
    return *g_contexts.back();
}

TestApp::TestApp()
{
    testsupport::enter(this);
}

TestApp::~TestApp()
{
    testsupport::leave(this);
}
