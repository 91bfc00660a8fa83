#pragma once

#include "files/ui/FileEditorWindow.h"

class QWidget;

namespace tillwise::store {
class ApplicationStore;
}

namespace tillwise::shell {

class MainWindow;

/// Wires the Files items of the main window: each opens the register file editor on one
/// file of the open application, with the backup twin made before and dropped after.
class FileCommands final {
public:
    static void install(MainWindow& window);
    /// What the editor of file `n` needs from the open application of `store`.
    static files::FileEditorWindow::Services services(store::ApplicationStore& store, int n);
    /// Opens the editor of file `n` of the open application of `store` modally (twin,
    /// editor, copy-data choice, twin dropped).
    static void edit(store::ApplicationStore& store, int n, QWidget* parent);
};

} // namespace tillwise::shell
