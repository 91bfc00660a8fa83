// Main of the test programs that link the whole core: each test gets a fresh application
// context with its own application store, menu command registry and shell state.
#include "TestRun.h"

#include "shell/ShellContext.h"

int main(int argc, char** argv)
{
    return runTests(argc, argv, [] { return std::make_shared<tillwise::shell::ShellContext>(); });
}
