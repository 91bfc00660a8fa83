#pragma once

class QWidget;

namespace tillwise::shell {

/// The translate button (and the command-line start of the translation editor).
namespace LanguageCommands {
void install(QWidget* window);
}

} // namespace tillwise::shell
