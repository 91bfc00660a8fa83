// Main of the test programs that link the whole core: each test gets a fresh program state
// with its own application store, menu command registry and shell state.
#include "TestContext.h"
#include "TestRun.h"

int main(int argc, char** argv)
{
    return runTests(argc, argv, [] { return std::make_shared<TestContext>(); });
}
