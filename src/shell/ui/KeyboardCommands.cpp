#include "shell/ui/KeyboardCommands.h"

#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "keyboard/KeyboardLayout.h"
#include "keyboard/ui/KeyboardEditor.h"
#include "shell/MainCommands.h"
#include "shell/ShellState.h"
#include "store/ApplicationStore.h"
#include "store/RegisterFileId.h"

#include <QWidget>

using namespace tillwise::base;
using namespace tillwise::keyboard;
using namespace tillwise::store;

namespace tillwise::shell {

bool KeyboardCommands::editKeyboard(QWidget* window, bool extra)
{
    ApplicationStore& store = ApplicationStore::instance();
    const QString path = ApplicationStore::currentPath();
    if (path.isEmpty())
        return false;
    KeyboardBackups::make(path, extra);
    KeyboardEditor::Options options;
    options.applicationPath = path;
    options.extra = extra;
    options.extraLevelsExist = store.config().records(RegisterFileId::LevelsExtraKeyboard) > 0;
    options.serviceMode = ShellState::instance().serviceMode;
    bool saved = false;
    {
        KeyboardEditor editor(store.config(), options, window);
        if (editor.exec() == QDialog::Accepted) {
            showIfFailed(store.save(false));
            saved = true;
        }
    }
    KeyboardBackups::drop(path, extra);
    return saved;
}

void KeyboardCommands::install(QWidget* window)
{
    for (const char* name : { "M_keyboard_11", "M_keyboard_949" }) {
        MainCommands::instance().set(
            QString::fromLatin1(name), [window] { editKeyboard(window, false); });
    }
    MainCommands::instance().set(
        QStringLiteral("M_keyboard_950"), [window] { editKeyboard(window, true); });
}

} // namespace tillwise::shell
