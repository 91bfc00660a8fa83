#pragma once

#include "base/AppContext.h"

/// The program context of the running test: the innermost one a test program or a test
/// made (a `TestApp`, or the base part of a `TestContext`). The test helpers (the scripted
/// prompter, the fixtures) reach it here; the code under test is always handed it.
tillwise::base::AppContext& testApp();

/// A program context of its own for a test, the innermost one while it lives.
class TestApp final : public tillwise::base::AppContext {
public:
    TestApp();
    ~TestApp();
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;
};

namespace testsupport {
/// Makes `app` the innermost program context until `leave` (contexts nest).
void enter(tillwise::base::AppContext* app);
void leave(tillwise::base::AppContext* app);
} // namespace testsupport
