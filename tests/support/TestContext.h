#pragma once

#include "shell/ShellContext.h"

/// A fresh application context for part of a test, nested in the one the test program
/// gives every test: a fixture that points TILLWISE_HOME at a folder of its own declares
/// it after its TestHome, so that the preferences start from that folder's defaults.
using TestContext = tillwise::shell::ShellContext;
