
class QWidget;

namespace tillwise::shell {

class MainWindow;

#pragma once

/// Wires the System items of the main window that open the table editor: the four zone
/// tables, the tare table and the three logos, and the Parameters/Options items that open
/// the parameters and options on one topic.
class OptionsCommands final {
public:
    static void install(MainWindow& window);
};

} // namespace tillwise::shell
