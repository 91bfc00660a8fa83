#pragma once

#include "common/Result.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tillwise::comms {
class RegisterInformation;
}
namespace tillwise::store {
class ApplicationStore;
}

namespace tillwise::shell {

class ShellContext;

/// The steps the main window runs before a transfer job: the interface settings dialog
/// (or, when its caption text is empty, no dialog), the register information read when
/// it is switched on before transfers, the register choice and the modem dial gate; and
/// `refreshCrInfo`, which reads the register information for the information panel.
/// Every step is a replaceable function so that the order can be followed in tests.
class TransferPreamble final {
public:
    enum class InterfaceResult { Confirmed, Cancelled, Skipped };
    /// What the register-information job gave: a success (valid), the error of a register
    /// too old to report (code `JobErrors::InformationRejected`), or another failure.
    struct InfoRead {
        Status result;
        const comms::RegisterInformation* info = nullptr;
    };

    struct Steps {
        std::function<void()> hidePanel;
        /// The interface settings dialog; `changeMode` keeps the update file untouched.
        std::function<InterfaceResult(bool changeMode)> interfaceDialog;
        /// The IP configuration step (mode 1 or 3) used when the interface dialog is skipped.
        std::function<bool(int mode)> configureIp;
        std::function<bool(int mode)> passwordCheck;
        std::function<bool(int commandId)> registerChoice;
        std::function<bool(bool prompt)> dialGate;
        /// Runs the register-information job silently.
        std::function<InfoRead()> readInfo;
        /// Shows a valid read in the panel (true) after the update offer; false when the
        /// offered mandatory update was declined.
        std::function<bool(const comms::RegisterInformation& info)> showInfo;
        /// Shows the fixed texts of a register too old to report.
        std::function<void()> showTooOld;
        /// Whether the register information is read before transfers.
        std::function<bool()> informationBeforeTransfers;
    };

    /// How one command uses the preamble.
    struct Command {
        int commandId = 0;
        bool changeMode = false;
        /// Backup and restore: the panel stays, a skipped interface dialog needs the IP
        /// configuration (mode 3), and `beforeDial` (password check, file choice) runs
        /// between the register choice and the dial gate.
        bool memoryJob = false;
        std::function<bool()> beforeDial;
    };

    explicit TransferPreamble(Steps steps)
        : m_steps(std::move(steps))
    {
    }

    /// False abandons the command; nothing has been sent then.
    bool run(const Command& command) const;
    /// Reads the register information into the panel; with `askInterface` the interface
    /// dialog, the password check and the dial gate come first. False hides the panel.
    bool refreshCrInfo(bool askInterface) const;

    // --- the program's own steps ------------------------------------------------------------
    /// The "Interface Setting" dialog of the settings and open application of `store`;
    /// skipped when text 1407 is empty.
    static InterfaceResult interfaceDialog(
        store::ApplicationStore& store, bool changeMode, QWidget* parent);
    /// The modem dial gate over the program's settings: LAN/WAN passes; the number is
    /// asked with the entry dialog in dial mode (or `askNumber` when given).
    using AskNumber
        = std::function<std::optional<QString>(const QString& caption, const QString& number)>;
    static bool dialGate(ShellContext& shell, bool prompt, QWidget* parent,
        const std::function<void()>& hangUp, const AskNumber& askNumber = {});

private:
    Steps m_steps;
};

} // namespace tillwise::shell
