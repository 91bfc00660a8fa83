/*
 * Runs the steps the main window needs before a transfer job, in a fixed order, and reads the
 * register information for the information panel. Each step comes from the replaceable `Steps`
 * functions, and the first step that returns false ends the chain. `run` can itself call
 * `refreshCrInfo` when information is read before transfers. The two static helpers are the
 * program's own interface dialog and dial gate.
 */
#include "shell/ui/TransferPreamble.h"

#include "base/Errors.h"
#include "base/SettingsRecord.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/PasswordDialog.h"
#include "comms/DialPrompt.h"
#include "comms/JobErrors.h"
#include "comms/ui/InterfaceSettingsDialog.h"
#include "shell/ShellContext.h"
#include "shell/ShellState.h"

#include <QLineEdit>

using namespace tillwise::base;
using namespace tillwise::comms;

namespace tillwise::shell {

bool TransferPreamble::run(const Command& command) const
{
    // Only non-memory jobs hide the panel here; backup and restore keep it.
    if (!command.memoryJob)
        m_steps.hidePanel();
    const InterfaceResult settings = m_steps.interfaceDialog(command.changeMode);
    if (settings == InterfaceResult::Cancelled)
        return false;
    // The IP configuration with mode 3 is only needed when the dialog was skipped and the job is a
    // memory job.
    if (settings == InterfaceResult::Skipped && command.memoryJob && !m_steps.configureIp(3))
        return false;
    // The read runs without a second interface dialog, and a failed read abandons the command.
    if (m_steps.informationBeforeTransfers() && !refreshCrInfo(false))
        return false;
    if (!m_steps.registerChoice(command.commandId))
        return false;
    if (command.memoryJob && !m_steps.passwordCheck(0))
        return false;
    if (command.beforeDial && !command.beforeDial())
        return false;
    // The dial gate always comes last and runs without a prompt.
    return m_steps.dialGate(false);
}

bool TransferPreamble::refreshCrInfo(bool askInterface) const
{
    if (askInterface) {
        // If any of these three fails, the panel is hidden and the read is never attempted.
        if (m_steps.interfaceDialog(false) == InterfaceResult::Cancelled
            || !m_steps.passwordCheck(0) || !m_steps.dialGate(false)) {
            m_steps.hidePanel();
            return false;
        }
    }
    const InfoRead read = m_steps.readInfo();
    if (read.result.ok() && read.info)
        return m_steps.showInfo(*read.info);
    // A register too old to report still counts as success, and the panel is not hidden then.
    if (!read.result.ok() && read.result.error().code == JobErrors::InformationRejected) {
        m_steps.showTooOld();
        return true;
    }
    // Any other failure, or a success that carries no information, hides the panel.
    m_steps.hidePanel();
    return false;
}

TransferPreamble::InterfaceResult TransferPreamble::interfaceDialog(
    store::ApplicationStore& store, bool changeMode, QWidget* parent)
{
    // An empty caption text means the dialog is not shown at all.
    if (uiText(TextId::InterfaceSetting).isEmpty())
        return InterfaceResult::Skipped;
    return InterfaceSettingsDialog::run(store, changeMode, true, parent)
        ? InterfaceResult::Confirmed
        : InterfaceResult::Cancelled;
}

bool TransferPreamble::dialGate(ShellContext& shell, bool prompt, QWidget* parent,
    const std::function<void()>& hangUp, const AskNumber& askNumber)
{
    base::AppContext& app = shell.appContext();
    DialPrompt::Hooks hooks;
    // A number entry supplied by the caller takes the place of the entry dialog.
    hooks.askNumber = askNumber
        ? askNumber
        : AskNumber([&app, parent](const QString& caption, const QString& number) {
              // Dial mode: the number is shown in clear and starts as the stored one.
              PasswordDialog form(app.windowPositions(), caption, parent);
              // The entry field is looked up by its object name; if it is not found, the dialog
              // keeps its normal behaviour.
              if (auto* edit = form.findChild<QLineEdit*>(QStringLiteral("E_entry"))) {
                  edit->setEchoMode(QLineEdit::Normal);
                  edit->setText(number);
              }
              return form.exec() == QDialog::Accepted ? std::optional<QString>(form.enteredText())
                                                      : std::nullopt;
          });
    hooks.hangUp = hangUp;
    store::ApplicationStore& store = shell.store();
    // A failed settings save is reported through the store's prompter.
    hooks.saveSettings
        = [&store] { return showIfFailed(store.context().prompter(), store.saveSettings()); };
    return DialPrompt::run(
        prompt, app.settings(), shell.state().dialConnected, app.prompter(), hooks);
}

} // namespace tillwise::shell
