#pragma once

#include "common/Result.h"
#include "shell/PasswordCheck.h"

#include <QString>

#include <functional>

namespace tillwise::base {
class AppContext;
}
namespace tillwise::store {
class ApplicationStore;
}

namespace tillwise::shell {

class ShellState;

/// Makes an application current for the main window: closes the open one, loads the
/// new one through the store's hooks and runs the checks every newly opened
/// application passes.
class ApplicationSession final {
public:
    /// Filled by the store commands; until then loading fails quietly.
    struct Hooks {
        /// Loads the `.VAP` or `.vcc` at the path and makes it current (path,
        /// configuration record, container name in the shell state). A locked container
        /// left alone is a cancellation.
        std::function<Status(const QString& path)> load;
        /// Saves the open application's files and closes it.
        std::function<void()> saveAndClose;
        /// True while the open application came from an open container.
        std::function<bool()> containerOpen;
        /// Packs and closes an open configuration container.
        std::function<void()> closeContainer;
    };

    ApplicationSession(base::AppContext& app, store::ApplicationStore& store, ShellState& state);
    ApplicationSession(const ApplicationSession&) = delete;
    ApplicationSession& operator=(const ApplicationSession&) = delete;

    Hooks& hooks() { return m_hooks; }

    /// Closes the current application (unless a container handles it), loads the path
    /// and runs the post-load checks. The application is current afterwards when the
    /// store has it open; a settings file that cannot be written is returned as an error
    /// with the application left open.
    Status open(const QString& path, const PasswordCheck::Ask& ask);
    /// Loads without closing first (start-up, default loading), then loads the
    /// application's connection settings and runs the post-load checks.
    Status load(const QString& path, const PasswordCheck::Ask& ask);
    /// Loading and the application's connection settings only; the store's error when it
    /// could not load the path (a cancellation when it was locked).
    Status loadFiles(const QString& path);
    /// The checks after loading: the login number, then the application's register
    /// address copied into the connection settings (saved at once) when they differ.
    /// When the login fails the application counts as not open.
    Status postLoadChecks(const PasswordCheck::Ask& ask);
    /// Saves and closes the open application when there is one.
    void close();

private:
    base::AppContext& m_app;
    store::ApplicationStore& m_store;
    ShellState& m_state;
    Hooks m_hooks;
};

} // namespace tillwise::shell
