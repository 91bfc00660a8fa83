#include "TestContext.h"

#include <QtGlobal>

#include <vector>

namespace {
// The shell contexts of the running test, innermost last (test support only).
std::vector<TestContext*> g_shells;
} // namespace

TestContext::TestContext()
{
    g_shells.push_back(this);
    testsupport::enter(&appContext());
}

TestContext::~TestContext()
{
    testsupport::leave(&appContext());
    std::erase(g_shells, this);
}

tillwise::shell::ShellContext& testShell()
{
    if (g_shells.empty())
        qFatal("No shell context: the test program makes one for every test");
    return *g_shells.back();
}

tillwise::store::ApplicationStore& testStore()
{
    return testShell().store();
}
