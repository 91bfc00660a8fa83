#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace tillwise::base {
class Prompter;
class SettingsRecord;
} // namespace tillwise::base

namespace tillwise::comms {

/// Asks for the modem's phone number before a job on a serial line, or for the menu
/// command "Dial"; a connected modem is first offered to be hung up.
class DialPrompt final {
public:
    struct Hooks {
        /// Shows the entry dialog (caption, number shown in clear); nothing on Cancel.
        std::function<std::optional<QString>(const QString& caption, const QString& number)>
            askNumber;
        /// Hangs up the modem line.
        std::function<void()> hangUp;
        /// Saves the settings after a new number was taken.
        std::function<bool()> saveSettings;
    };

    /// True when the job (or the dial) may go on. `menuCommand` tells the "Dial" command
    /// from an ordinary job; `modemConnected` is the state of the modem line.
    static bool run(bool menuCommand, base::SettingsRecord& settings, bool modemConnected,
        base::Prompter& prompter, const Hooks& hooks);

    /// A number is accepted with 1 to 19 characters.
    static bool acceptable(const QString& number)
    {
        return !number.isEmpty() && number.size() <= 19;
    }
};

} // namespace tillwise::comms
