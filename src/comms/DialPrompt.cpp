/*
 * Decides whether a job may go ahead and asks for the modem number when needed. LAN or WAN
 * settings pass at once. The menu command first offers to hang up a connected modem. An ordinary
 * job asks only when dial prompting is on and no modem is connected. The entry repeats until an
 * acceptable number is typed or the user cancels. An accepted number is stored in the settings and
 * saved through the hook.
 */
#include "comms/DialPrompt.h"

#include "base/Prompter.h"
#include "base/SettingsRecord.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"

using namespace tillwise::base;

namespace tillwise::comms {

bool DialPrompt::run(bool menuCommand, SettingsRecord& settings, bool modemConnected,
    Prompter& prompter, const Hooks& hooks)
{
    const bool network
        = settings.hasFlag(SettingsRecord::Lan) || settings.hasFlag(SettingsRecord::Wan);
    if (network)
        return true;
    if (menuCommand) {
        if (modemConnected) {
            // Declining the hang-up ends the dial command without asking for a number.
            if (!prompter.askYesNo(uiCaption(TextId::Command), uiCaption(TextId::HangUp)))
                return false;
            if (hooks.hangUp)
                hooks.hangUp();
        }
    } else if (!settings.hasFlag(SettingsRecord::DialPrompting) || modemConnected) {
        return true;
    }

    QString number = QString::fromLatin1(settings.phoneNumber());
    for (;;) {
        // Without an askNumber hook, the prompt counts as cancelled.
        const std::optional<QString> typed
            = hooks.askNumber ? hooks.askNumber(uiCaption(TextId::Dial), number) : std::nullopt;
        if (!typed)
            return false;
        if (acceptable(*typed)) {
            settings.setPhoneNumber(typed->toLatin1());
            if (hooks.saveSettings)
                hooks.saveSettings();
            return true;
        }
        prompter.message(
            uiCaption(TextId::Dial), uiText(TextId::EntryError), Prompter::Icon::Warning);
        // The rejected entry is offered again so the user can correct it.
        number = *typed;
    }
}

} // namespace tillwise::comms
