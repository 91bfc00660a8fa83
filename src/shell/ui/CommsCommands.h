
class QWidget;

namespace tillwise::shell {

class MainWindow;

#pragma once

/// Wires the link's main-menu items into the command registry: "&Settings" opens the
/// connection settings dialog.
class CommsCommands final {
public:
    static void install(MainWindow& window);
};

} // namespace tillwise::shell
