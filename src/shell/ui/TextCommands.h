#pragma once

class QWidget;

namespace tillwise::shell {

class MainWindow;

/// Wires the main window's items that open the text editor: header, trailer, slip header and
/// trailer, the six fixed-text blocks and the endorsement messages.
class TextCommands final {
public:
    static void install(MainWindow& window);
};

} // namespace tillwise::shell
