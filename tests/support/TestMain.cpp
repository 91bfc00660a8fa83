// Main of the test programs below the application store (and of the firmware loader's):
// each test gets a fresh base application context.
#include "TestRun.h"

#include "base/AppContext.h"

int main(int argc, char** argv)
{
    return runTests(argc, argv, [] { return std::make_shared<tillwise::base::AppContext>(); });
}
