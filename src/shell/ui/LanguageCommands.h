#pragma once

class QWidget;

namespace tillwise::shell {

class MainWindow;

/// The translate button (and the command-line start of the translation editor).
namespace LanguageCommands {
void install(MainWindow& window);
}

} // namespace tillwise::shell
