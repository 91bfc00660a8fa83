#pragma once

#include "base/AppContext.h"
#include "shell/ApplicationSession.h"
#include "shell/MainCommands.h"
#include "shell/ShellState.h"
#include "store/ApplicationStore.h"

namespace tillwise::shell {

/// Everything a program with a main window (or a headless front end) works with: the
/// program context (settings, preferences, texts, window positions, languages, prompter,
/// help), the application store, the main menu's command registry, the shell state and the
/// session that loads and closes applications. `main` creates one and hands it to the main
/// window and the commands; tests create their own. Nothing reaches it any other way.
class ShellContext {
public:
    ShellContext();
    ShellContext(const ShellContext&) = delete;
    ShellContext& operator=(const ShellContext&) = delete;

    tillwise::base::AppContext& appContext() { return m_base; }
    tillwise::store::ApplicationStore& store() { return m_store; }
    MainCommands& commands() { return m_commands; }
    ShellState& state() { return m_state; }
    /// How the main window loads and closes applications.
    ApplicationSession& session() { return m_session; }

private:
    // The base part first: the parts after it use it while they are built and torn down.
    tillwise::base::AppContext m_base;
    tillwise::store::ApplicationStore m_store;
    MainCommands m_commands;
    ShellState m_state;
    ApplicationSession m_session;
};

} // namespace tillwise::shell
