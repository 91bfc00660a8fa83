/*
 * Registers the "UpdateCR_1618" command on the main window and puts a mandatory firmware check
 * into every register information read. The command builds Hooks from TransferCommands and
 * FirmwareUpdateDialog and hands them to updateCr. updateCr reads the information, tells the user
 * when the read failed or the register is up to date, and otherwise makes the offer. It hides the
 * information panel only when the offer returns true. The lambdas capture the window and the app
 * context by reference, so both must still exist whenever the command or the read check runs.
 */
#include "shell/ui/UpdateCommands.h"

#include "base/AppContext.h"
#include "base/Prompter.h"
#include "base/SettingsRecord.h"
#include "comms/FirmwareUpdateRules.h"
#include "comms/RegisterInformation.h"
#include "extras/ui/FirmwareUpdateDialog.h"
#include "shell/MainCommands.h"
#include "shell/ShellContext.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/TransferCommands.h"

#include <QPointer>
#include <QWidget>

using namespace tillwise::base;
using namespace tillwise::comms;
using namespace tillwise::extras;

namespace tillwise::shell {

void UpdateCommands::install(MainWindow& window)
{
    base::AppContext& app = window.shell().appContext();
    window.shell().commands().set(
        QStringLiteral("UpdateCR_1618"),
        [&window, &app] {
            Hooks hooks;
            hooks.readInformation = [&window] { return TransferCommands::readInformation(window); };
            hooks.offer = [&window, &app](const RegisterInformation& info) {
                return FirmwareUpdateDialog::offerUpdate(app, info, app.settings(), &window);
            };
            hooks.hidePanel = [&window] { TransferCommands::hidePanel(window); };
            updateCr(app.prompter(), hooks);
        },
        &window);
    // A register whose firmware must be replaced is offered the update during every
    // information read; declining it ends the read as failed.
    TransferCommands::setMandatoryUpdateOffer(
        window, [&window, &app](const RegisterInformation& info) {
            // A register that does not need the update lets the read go on without any dialog;
            // only a required update can end the read as failed.
            if (!FirmwareUpdateRules::updateRequired(info.firmwareVersion))
                return true;
            return FirmwareUpdateDialog::offerUpdate(app, info, app.settings(), &window);
        });
}

void UpdateCommands::updateCr(Prompter& prompter, const Hooks& hooks)
{
    const QString caption = QStringLiteral("Firmware Error");
    // A missing readInformation hook is treated like a failed read, so the user gets the same
    // error message.
    const std::optional<RegisterInformation> info
        = hooks.readInformation ? hooks.readInformation() : std::nullopt;
    if (!info) {
        prompter.message(caption,
            QStringLiteral("No valid Information about your cash register firmware found."),
            Prompter::Icon::Error);
        return;
    }
    if (!info->updateAvailable) {
        prompter.message(caption, QStringLiteral("Connected cash register is up-to-date!"),
            Prompter::Icon::Information);
        return;
    }
    // Each hook is checked before it is called. The panel is hidden only when an offer exists and
    // returns true; a declined or missing offer leaves it as it is.
    if (hooks.offer && hooks.offer(*info) && hooks.hidePanel)
        hooks.hidePanel();
}

} // namespace tillwise::shell
