#include "shell/ui/LanguageCommands.h"

#include "shell/MainCommands.h"
#include "shell/ui/TranslationEditor.h"

namespace tillwise::shell {

void LanguageCommands::install(QWidget* window)
{
    MainCommands::instance().set(QStringLiteral("BitBtn_Translate"), [window] {
        TranslationEditor editor(TranslationEditor::Services {}, window);
        editor.exec();
    });
}

} // namespace tillwise::shell
