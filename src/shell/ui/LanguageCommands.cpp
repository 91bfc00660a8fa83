/*
 * Registers the "BitBtn_Translate" command, owned by the main window. Each run shows a new modal
 * translation editor with default services. The window's translate button and the command-line
 * start both trigger this command.
 */
#include "shell/ui/LanguageCommands.h"

#include "shell/MainCommands.h"
#include "shell/ShellContext.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/TranslationEditor.h"

namespace tillwise::shell {

void LanguageCommands::install(MainWindow& window)
{
    window.shell().commands().set(
        QStringLiteral("BitBtn_Translate"),
        [&window] {
            TranslationEditor editor(
                window.shell().appContext(), TranslationEditor::Services {}, &window);
            editor.exec();
        },
        &window);
}

} // namespace tillwise::shell
