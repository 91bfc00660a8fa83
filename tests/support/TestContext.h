#pragma once

#include "TestApp.h"

#include "shell/ShellContext.h"

/// A whole program state for a test (settings, store, commands, session), the innermost one
/// while it lives: a fixture that points TILLWISE_HOME at a folder of its own declares it
/// after its TestHome, so that the preferences start from that folder's defaults.
class TestContext final : public tillwise::shell::ShellContext {
public:
    TestContext();
    ~TestContext();
    TestContext(const TestContext&) = delete;
    TestContext& operator=(const TestContext&) = delete;
};

/// The innermost `TestContext` of the running test.
tillwise::shell::ShellContext& testShell();
/// Its application store and program context.
tillwise::store::ApplicationStore& testStore();
