#pragma once

#include "common/Result.h"
#include "comms/JobKind.h"
#include "shell/ui/TransferPreamble.h"

#include <QString>

#include <functional>
#include <optional>

namespace tillwise::comms {
class JobRunner;
class RegisterInformation;
} // namespace tillwise::comms

namespace tillwise::shell {

class MainWindow;

/// Wires the main window's transfer commands into its command registry: Load from Reg,
/// the Send to Reg items, Time Date, Backup, Restore, Get CR Info, Dial and Hangup. Each
/// runs the transfer preamble and then the job under the progress window; Get CR Info
/// and the automatic read fill the register-information panel.
class TransferCommands final {
public:
    /// What the commands ask the user besides the message boxes; tests replace them.
    struct Services {
        /// (title, proposed name, filter) -> path to write, empty on Cancel.
        std::function<QString(const QString& title, const QString& proposed, const QString& filter)>
            saveFile;
        /// (title, filter) -> path of an existing file, empty on Cancel.
        std::function<QString(const QString& title, const QString& filter)> openFile;
        /// The interface settings dialog (default: `TransferPreamble::interfaceDialog`).
        std::function<TransferPreamble::InterfaceResult(bool changeMode)> interfaceDialog;
        /// The IP configuration step (default: `configureIp`).
        std::function<bool(int mode)> configureIp;
        /// The modem number entry of the dial gate (default: the entry dialog in dial mode).
        TransferPreamble::AskNumber askNumber;
    };

    /// Offered after a valid register-information read when the register's firmware must
    /// be replaced; returns false when the user declines the update. Unset: no offer.
    using MandatoryUpdateOffer = std::function<bool(const comms::RegisterInformation& info)>;
    static void setMandatoryUpdateOffer(MainWindow& window, MandatoryUpdateOffer offer);

    /// Registers the commands for `window`, on the store of the window's program; their
    /// state (the link, the last register information) belongs to the window.
    static void install(MainWindow& window, Services services = {});

    /// `refreshCrInfo` of the window's commands (false when none are installed).
    static bool refreshCrInfo(MainWindow& window, bool askInterface);
    /// A read with the interface dialog first, as "Get CR Info" does, for the "Update CR"
    /// command: the register information when it is valid, nothing otherwise.
    static std::optional<comms::RegisterInformation> readInformation(MainWindow& window);
    /// Hides the information panel (its contents are stale after a firmware update).
    static void hidePanel(MainWindow& window);
    /// A command that reads from one register as backup does (report retrieval): the
    /// preamble with the IP configuration, the register choice for `commandId`, the dealer
    /// check and `beforeDial`, then `work` with a runner under the progress window. Its
    /// result, or a cancellation when the preamble was left or no commands are installed.
    static Status runFromRegister(MainWindow& window, int commandId,
        const std::function<bool()>& beforeDial,
        const std::function<Status(comms::JobRunner&)>& work);
};

} // namespace tillwise::shell
