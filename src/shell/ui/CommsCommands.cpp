#include "shell/ui/CommsCommands.h"

#include "comms/ui/ConnectionSettingsDialog.h"
#include "shell/MainCommands.h"

#include <QPointer>
#include <QWidget>

void CommsCommands::install(QWidget* window)
{
    QPointer<QWidget> parent(window);
    MainCommands::instance().set(QStringLiteral("M_settings_838"), [parent] {
        ConnectionSettingsDialog::run(parent.data());
        if (parent)
            parent->update();
    });
}
