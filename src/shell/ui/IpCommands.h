
class QWidget;

namespace tillwise::shell {

class MainWindow;

#pragma once

/// Wires the main-menu item "IP Configuration" (`M_IPinfo_877`) to the full IP
/// configuration dialog.
class IpCommands final {
public:
    static void install(MainWindow& window);
};

} // namespace tillwise::shell
