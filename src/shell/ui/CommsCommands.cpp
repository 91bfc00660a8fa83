/*
 * Registers the "M_settings_838" command in the main window's command registry, owned by the
 * window. The command runs the connection settings dialog on the window's application store and
 * then asks the window to repaint.
 */
#include "shell/ui/CommsCommands.h"

#include "comms/ui/ConnectionSettingsDialog.h"
#include "shell/MainCommands.h"
#include "shell/ShellContext.h"
#include "shell/ui/MainWindow.h"
#include "store/ApplicationStore.h"

#include <QPointer>
#include <QWidget>

using namespace tillwise::comms;

namespace tillwise::shell {

void CommsCommands::install(MainWindow& window)
{
    store::ApplicationStore& store = window.shell().store();
    window.shell().commands().set(
        QStringLiteral("M_settings_838"),
        [&window, &store] {
            ConnectionSettingsDialog::run(store, &window);
            window.update();
        },
        &window);
}

} // namespace tillwise::shell
