
class QWidget;

namespace tillwise::shell {

#pragma once

/// Wires the System items of the main window that open the table editor: the four zone
/// tables, the tare table and the three logos.
class OptionsCommands final {
public:
    static void install(QWidget* window);
};

} // namespace tillwise::shell
