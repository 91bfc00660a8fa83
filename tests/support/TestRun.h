#pragma once

#include <functional>
#include <memory>

/// Runs the tests of a test program: an offscreen QApplication (so widget tests and QImage
/// work alike), a fixed locale and time zone, a temporary program folder for the whole run,
/// and a fresh application context for each test, made by `freshContext` before the test's
/// fixture is built and destroyed after it is gone.
int runTests(int argc, char** argv, std::function<std::shared_ptr<void>()> freshContext);
