#pragma once

#include "shell/PasswordCheck.h"

#include <QString>

#include <functional>

namespace tillwise::shell {

/// Makes an application current for the main window: closes the open one, loads the
/// new one through the store's hooks and runs the checks every newly opened
/// application passes.
class ApplicationSession final {
public:
    enum class LoadResult { Loaded, Failed, Locked };

    /// Filled by the application store; until then loading fails quietly.
    struct Hooks {
        /// Loads the `.VAP` or `.vcc` at the path and makes it current (path,
        /// configuration record, container name in the shell state).
        std::function<LoadResult(const QString& path)> load;
        /// Saves the open application's files and closes it.
        std::function<void()> saveAndClose;
        /// True while the open application came from an open container.
        std::function<bool()> containerOpen;
        /// Packs and closes an open configuration container.
        std::function<void()> closeContainer;
    };
    /// The hooks of the current application context (`ShellContext`).
    static Hooks& hooks();

    /// Closes the current application (unless a container handles it), loads the path
    /// and runs the post-load checks; true when the application is current afterwards.
    static bool open(const QString& path, const PasswordCheck::Ask& ask);
    /// Loads without closing first (start-up, default loading), then loads the
    /// application's connection settings and runs the post-load checks.
    static bool load(const QString& path, const PasswordCheck::Ask& ask);
    /// Loading and the application's connection settings only; false when the store
    /// could not load the path (or it was locked).
    static bool loadFiles(const QString& path);
    /// The checks after loading: the login number, then the application's register
    /// address copied into the connection settings (saved at once) when they differ.
    /// On failure the application counts as not open.
    static bool postLoadChecks(const PasswordCheck::Ask& ask);
    /// Saves and closes the open application when there is one.
    static void close();
};

} // namespace tillwise::shell
