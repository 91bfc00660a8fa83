/*
 * Registers the keyboard editor commands and runs the editor on the open application. editKeyboard
 * backs up the standard or extra keyboard files first, runs the editor modally, saves the
 * application on OK, and drops the backups in every case. The commands registered by install share
 * one Dialogs object, so state kept in it carries over from one editor run to the next.
 */
#include "shell/ui/KeyboardCommands.h"

#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "keyboard/KeyboardLayout.h"
#include "keyboard/ui/KeyboardEditor.h"
#include "shell/MainCommands.h"
#include "shell/ShellContext.h"
#include "shell/ShellState.h"
#include "shell/ui/MainWindow.h"
#include "store/ApplicationStore.h"
#include "store/RegisterFileId.h"

#include <QWidget>

using namespace tillwise::base;
using namespace tillwise::keyboard;
using namespace tillwise::store;

namespace tillwise::shell {

bool KeyboardCommands::editKeyboard(
    MainWindow& window, bool extra, const KeyboardEditor::Dialogs& dialogs)
{
    ApplicationStore& store = window.shell().store();
    const QString path = store.path();
    // With no application open, the command returns false without making backups.
    if (path.isEmpty())
        return false;
    KeyboardBackups::make(path, extra);
    KeyboardEditor::Options options;
    options.applicationPath = path;
    options.extra = extra;
    // The extra keyboard's levels count as present when the configuration holds at least one
    // record of that file.
    options.extraLevelsExist = store.config().records(RegisterFileId::LevelsExtraKeyboard) > 0;
    options.serviceMode = window.shell().state().serviceMode;
    options.dialogs = dialogs;
    bool saved = false;
    {
        KeyboardEditor editor(store.context(), store.config(), options, &window);
        if (editor.exec() == QDialog::Accepted) {
            // A failed save is shown to the user, but the result still reports true because the
            // editor closed with OK.
            showIfFailed(store.context().prompter(), store.save(false));
            saved = true;
        }
    }
    // Runs after the editor scope has destroyed the editor, whether it was accepted or cancelled.
    KeyboardBackups::drop(path, extra);
    return saved;
}

void KeyboardCommands::install(MainWindow& window)
{
    // One set of dialogs for the window's editors: the colours and the preview's choices are
    // kept from one editor to the next.
    const auto dialogs = std::make_shared<KeyboardEditor::Dialogs>(
        KeyboardEditor::Dialogs::desktop(window.shell().appContext()));
    MainCommands& commands = window.shell().commands();
    // Both names open the standard keyboard, so the two menu entries behave the same.
    for (const char* name : { "M_keyboard_11", "M_keyboard_949" }) {
        commands.set(
            QString::fromLatin1(name),
            [&window, dialogs] { editKeyboard(window, false, *dialogs); }, &window);
    }
    commands.set(
        QStringLiteral("M_keyboard_950"),
        [&window, dialogs] { editKeyboard(window, true, *dialogs); }, &window);
}

} // namespace tillwise::shell
