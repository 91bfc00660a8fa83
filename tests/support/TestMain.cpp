// Main of the test programs that link no more than the firmware loader: each test gets a
// fresh program context.
#include "TestApp.h"
#include "TestRun.h"

int main(int argc, char** argv)
{
    return runTests(argc, argv, [] { return std::make_shared<TestApp>(); });
}
