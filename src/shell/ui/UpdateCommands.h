#pragma once

#include <functional>
#include <optional>

class QWidget;

namespace tillwise::comms {
class RegisterInformation;
}

namespace tillwise::base {
class Prompter;
}

namespace tillwise::shell {

class MainWindow;

/// The firmware-update commands of the main window: "Update CR" and the offer made when
/// a register's information says that its firmware must be updated.
class UpdateCommands final {
public:
    /// What "Update CR" uses: the information read with the interface question (nothing
    /// when the read failed), the update offer, and the hiding of the main window's
    /// information panel whose contents are stale after an update.
    struct Hooks {
        std::function<std::optional<comms::RegisterInformation>()> readInformation;
        std::function<bool(const comms::RegisterInformation&)> offer;
        std::function<void()> hidePanel;
    };

    /// Registers "Update CR" for the main window.
    static void install(MainWindow& window);

    /// "Update CR": reads the information, says why nothing is offered, or offers the
    /// update and hides the panel when the offer ended with OK.
    static void updateCr(base::Prompter& prompter, const Hooks& hooks);
};

} // namespace tillwise::shell
