#pragma once

#include <QString>

#include <functional>

namespace tillwise::store {
class ApplicationStore;
}

namespace tillwise::shell {

class MainWindow;

/// Wires the application-store commands of the main menu (New, Copy, Delete, Update File,
/// Default Loading, Save as VCC, Restore Backup, Config, Analyze Program/Backup, Create
/// Filez) into the main window's command registry, and binds the store to the shell.
class StoreCommands final {
public:
    /// The file dialogs the commands use; tests replace them.
    struct Dialogs {
        /// (title, filter) -> path of an existing file, empty on Cancel.
        std::function<QString(const QString& title, const QString& filter)> openFile;
        /// (title, proposed name, filter) -> path, empty on Cancel.
        std::function<QString(const QString& title, const QString& proposed, const QString& filter)>
            saveFile;
    };

    /// Registers the commands for `window` on the store of the window's program, whose core
    /// parts it joins (`CoreSetup`).
    static void install(MainWindow& window, Dialogs dialogs = {});

    /// The container save dialog: title "Varenta Config Container", result with .vcc.
    static QString chooseContainer(const Dialogs& dialogs, const QString& proposed);
};

} // namespace tillwise::shell
