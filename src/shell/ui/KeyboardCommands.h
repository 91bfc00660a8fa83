#pragma once

#include "keyboard/ui/KeyboardEditor.h"

namespace tillwise::shell {

class MainWindow;

/// Wires the Keyboard items of the main window: "Keyboard" and "Standard Keyboard" open
/// the keyboard editor on the standard keyboard, "Extra Keyboard" on the extra one. The
/// keyboard files are backed up first and the backups dropped afterwards; OK saves the
/// application.
class KeyboardCommands final {
public:
    static void install(MainWindow& window);
    /// Runs the editor on the open application of the window's store with `dialogs` (those
    /// left empty are the desktop's); true when it closed with OK.
    static bool editKeyboard(
        MainWindow& window, bool extra, const keyboard::KeyboardEditor::Dialogs& dialogs = {});
};

} // namespace tillwise::shell
