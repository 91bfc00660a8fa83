/*
 * Runs the register firmware update command: install binds the command name to a closure that
 * builds Hooks and calls updateCr. updateCr reads the register information, reports a missing read
 * or an up-to-date register through the Prompter, and otherwise offers the update, hiding the
 * panel only when the offer returns true.
 */
#include "extras/ui/UpdateCommands.h"

#include "common/Prompter.h"
#include "comms/CRInformation.h"
#include "extras/ui/TFlashDialog.h"
#include "shell/MainCommands.h"
#include "shell/SettingsRecord.h"

#include <QPointer>
#include <QWidget>

void UpdateCommands::install(QWidget* window)
{
    // The window is held weakly, so once it is gone the command passes a null parent.
    QPointer<QWidget> parent(window);
    MainCommands::instance().set(QStringLiteral("UpdateCR_1618"), [parent] {
        Hooks hooks;
        // The register information is read through the main window's refresh once it
        // offers one; until then the read counts as failed.
        hooks.readInformation = [] { return std::optional<CRInformation>(); };
        hooks.offer = [parent](const CRInformation& info) {
            return TFlashDialog::offerUpdate(info, SettingsRecord::current(), parent.data());
        };
        hooks.hidePanel = [] {};
        updateCr(hooks);
    });
}

void UpdateCommands::updateCr(const Hooks& hooks)
{
    const QString caption = QStringLiteral("Firmware Error");
    // An unset reader counts the same as a failed read.
    const std::optional<CRInformation> info = hooks.readInformation ? hooks.readInformation() : std::nullopt;
    if (!info) {
        Prompter::current().message(caption, QStringLiteral("No valid Information about your cash register firmware found."),
                                    Prompter::Icon::Error);
        return;
    }
    if (!info->updateAvailable) {
        Prompter::current().message(caption, QStringLiteral("Connected cash register is up-to-date!"),
                                    Prompter::Icon::Information);
        return;
    }
    // Each hook may be empty; an empty offer ends here without hiding anything.
    if (hooks.offer && hooks.offer(*info) && hooks.hidePanel)
        hooks.hidePanel();
}
