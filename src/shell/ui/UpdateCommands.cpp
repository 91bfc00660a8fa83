#include "shell/ui/UpdateCommands.h"

#include "base/Prompter.h"
#include "base/SettingsRecord.h"
#include "comms/FirmwareUpdateRules.h"
#include "comms/RegisterInformation.h"
#include "extras/ui/FirmwareUpdateDialog.h"
#include "shell/MainCommands.h"
#include "shell/ui/TransferCommands.h"

#include <QPointer>
#include <QWidget>

using namespace tillwise::base;
using namespace tillwise::comms;
using namespace tillwise::extras;

namespace tillwise::shell {

void UpdateCommands::install(QWidget* window)
{
    QPointer<QWidget> parent(window);
    MainCommands::instance().set(QStringLiteral("UpdateCR_1618"), [parent] {
        Hooks hooks;
        hooks.readInformation = &TransferCommands::readInformation;
        hooks.offer = [parent](const RegisterInformation& info) {
            return FirmwareUpdateDialog::offerUpdate(
                info, SettingsRecord::current(), parent.data());
        };
        hooks.hidePanel = &TransferCommands::hidePanel;
        updateCr(hooks);
    });
    // A register whose firmware must be replaced is offered the update during every
    // information read; declining it ends the read as failed.
    TransferCommands::setMandatoryUpdateOffer([parent](const RegisterInformation& info) {
        if (!FirmwareUpdateRules::updateRequired(info.firmwareVersion))
            return true;
        return FirmwareUpdateDialog::offerUpdate(info, SettingsRecord::current(), parent.data());
    });
}

void UpdateCommands::updateCr(const Hooks& hooks)
{
    const QString caption = QStringLiteral("Firmware Error");
    const std::optional<RegisterInformation> info
        = hooks.readInformation ? hooks.readInformation() : std::nullopt;
    if (!info) {
        Prompter::current().message(caption,
            QStringLiteral("No valid Information about your cash register firmware found."),
            Prompter::Icon::Error);
        return;
    }
    if (!info->updateAvailable) {
        Prompter::current().message(caption,
            QStringLiteral("Connected cash register is up-to-date!"), Prompter::Icon::Information);
        return;
    }
    if (hooks.offer && hooks.offer(*info) && hooks.hidePanel)
        hooks.hidePanel();
}

} // namespace tillwise::shell
