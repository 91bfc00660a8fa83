#include "shell/ui/CommsCommands.h"

#include "comms/ui/ConnectionSettingsDialog.h"
#include "shell/MainCommands.h"

#include <QPointer>
#include <QWidget>

using namespace tillwise::comms;

namespace tillwise::shell {

void CommsCommands::install(QWidget* window)
{
    QPointer<QWidget> parent(window);
    MainCommands::instance().set(QStringLiteral("M_settings_838"), [parent] {
        ConnectionSettingsDialog::run(parent.data());
        if (parent)
            parent->update();
    });
}

} // namespace tillwise::shell
