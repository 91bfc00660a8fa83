#pragma once

#include "files/ui/FileEditorWindow.h"

class QWidget;

namespace tillwise::shell {

/// Wires the Files items of the main window: each opens the register file editor on one
/// file of the open application, with the backup twin made before and dropped after.
class FileCommands final {
public:
    static void install(QWidget* window);
    /// What the editor of file `n` needs from the open application.
    static files::FileEditorWindow::Services services(int n);
    /// Opens the editor of file `n` modally (twin, editor, copy-data choice, twin dropped).
    static void edit(int n, QWidget* parent);
};

} // namespace tillwise::shell
