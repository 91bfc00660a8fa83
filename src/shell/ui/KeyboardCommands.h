#pragma once

class QWidget;

namespace tillwise::shell {

/// Wires the Keyboard items of the main window: "Keyboard" and "Standard Keyboard" open
/// the keyboard editor on the standard keyboard, "Extra Keyboard" on the extra one. The
/// keyboard files are backed up first and the backups dropped afterwards; OK saves the
/// application.
class KeyboardCommands final {
public:
    static void install(QWidget* window);
    /// Runs the editor on the open application; true when it closed with OK.
    static bool editKeyboard(QWidget* window, bool extra);
};

} // namespace tillwise::shell
