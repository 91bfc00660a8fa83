/*
 * Registers the "M_IPinfo_877" command in the main window's command registry, owned by the window.
 * The command runs the IP configuration dialog on the window's store and then asks the window to
 * repaint.
 */
#include "shell/ui/IpCommands.h"

#include "comms/ui/IpConfiguration.h"
#include "shell/MainCommands.h"
#include "shell/ShellContext.h"
#include "shell/ui/MainWindow.h"
#include "store/ApplicationStore.h"

#include <QPointer>
#include <QWidget>

using namespace tillwise::comms;

namespace tillwise::shell {

void IpCommands::install(MainWindow& window)
{
    store::ApplicationStore& store = window.shell().store();
    window.shell().commands().set(
        QStringLiteral("M_IPinfo_877"),
        [&window, &store] {
            configureIp(store, 0, &window);
            window.update();
        },
        &window);
}

} // namespace tillwise::shell
