#pragma once

#include "base/AppContext.h"
#include "base/CurrentSlot.h"
#include "shell/ApplicationSession.h"
#include "shell/MainCommands.h"
#include "shell/ShellState.h"
#include "store/StoreContext.h"

namespace tillwise::shell {

/// The whole application context of a program: the base part (settings, preferences,
/// texts, window positions, languages, open application, prompter), the application
/// store, the main menu's command registry, the shell state and the hooks through which
/// the main window loads and closes applications. `main` creates it first
/// and destroys it last; tests create one per test. Becomes the current context when
/// constructed and gives the place back to the one before when destroyed.
class ShellContext final {
public:
    ShellContext();
    ~ShellContext();
    ShellContext(const ShellContext&) = delete;
    ShellContext& operator=(const ShellContext&) = delete;

    /// The innermost living shell context; aborts when there is none.
    static ShellContext& current();

    tillwise::base::AppContext& appContext() { return m_base; }
    tillwise::store::ApplicationStore& store() { return m_store.store(); }
    MainCommands& commands() { return m_commands; }
    ShellState& state() { return m_state; }
    /// How the main window loads and closes applications (`ApplicationSession::hooks`).
    ApplicationSession::Hooks& sessionHooks() { return m_sessionHooks; }

private:
    base::CurrentSlot<ShellContext> m_slot;
    // The base part first: the parts above it may use it while they are built and torn down.
    tillwise::base::AppContext m_base;
    tillwise::store::StoreContext m_store;
    MainCommands m_commands;
    ShellState m_state;
    ApplicationSession::Hooks m_sessionHooks;
};

} // namespace tillwise::shell
