/*
 * Binds the M_settings_838 main command to running the settings form over a window.
 */
#include "comms/ui/CommsCommands.h"

#include "comms/ui/TSettingsForm.h"
#include "shell/MainCommands.h"

#include <QPointer>
#include <QWidget>

void CommsCommands::install(QWidget* window)
{
    // The QPointer turns null once the window is destroyed, so update() only reaches a live
    // window.
    QPointer<QWidget> parent(window);
    MainCommands::instance().set(QStringLiteral("M_settings_838"), [parent] {
        TSettingsForm::run(parent.data());
        if (parent)
            parent->update();
    });
}
