#pragma once

#include "FwUpdater.h"
#include "FwloadCommandLine.h"
#include "FwloadHistory.h"
#include "FwloadSettings.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;

namespace tillwise::base {
class Prompter;
}

namespace fwload {

class DialogFileChooser;
class QueuedProgress;
class FlashIpDialog;

/// fwload32's window: connection and model choice, the update buttons and the status
/// fields. Flash actions run on a worker thread so the window keeps repainting; every
/// button is disabled while one runs. It also runs the unattended command line.
class FlashWindow final : public QWidget {
    Q_OBJECT
public:
    /// `prompter` shows the messages of the window and of its update actions, from any
    /// thread.
    FlashWindow(tillwise::base::Prompter& prompter, const QStringList& parameters,
        QWidget* parent = nullptr);
    ~FlashWindow() override;

    /// The file chooser (tests replace its dialog).
    DialogFileChooser& fileChooser() { return *m_chooser; }
    FwUpdater& updater() { return m_updater; }
    /// Replaces the IP dialog's exec (tests); it edits the address and returns true for OK.
    void setIpDialog(std::function<bool(FwUpdater::NetworkAddress&)> dialog)
    {
        m_ipDialog = std::move(dialog);
    }
    /// True while a flash action runs.
    bool busy() const { return m_busy; }
    /// The result of the unattended run: 0 when every action succeeded.
    int exitStatus() const { return m_exitStatus; }
    /// Saves the settings and the history (also done when the window closes).
    void saveState();

Q_SIGNALS:
    void actionFinished(bool ok);
    /// The command line ended the program with this status.
    void commandLineDone(int status);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void loadSettings();
    void chooseModel(int code);
    void applyConnection();
    void applyButtons();
    void setButtonsEnabled(bool enabled);
    FwUpdater::Connection connection() const;
    FwUpdater::NetworkAddress networkAddress() const;
    void runAction(std::function<bool()> job, std::function<void(bool)> after = {});
    void endAction(bool ok, std::function<void(bool)> after);
    void afterAction();
    void handleCommandLine();
    void runUnattended(QList<FwloadCommandLine::Action> actions);
    std::function<bool()> jobFor(FwloadCommandLine::Action action);
    void setIpClicked();
    tillwise::base::Prompter& m_prompter;

    FwloadCommandLine m_commandLine;
    FwloadSettings m_settings;
    FwloadHistory m_history;
    std::unique_ptr<QueuedProgress> m_progress;
    std::unique_ptr<DialogFileChooser> m_chooser;
    FwUpdater m_updater;
    /// The thread of the running action.
    QThread* m_worker = nullptr;
    std::function<bool(FwUpdater::NetworkAddress&)> m_ipDialog;
    int m_model = 0;
    bool m_busy = false;
    bool m_activated = false;
    bool m_unattendedRun = false;
    bool m_allOk = true;
    int m_exitStatus = 0;

    QComboBox* m_port = nullptr;
    QComboBox* m_baud = nullptr;
    QComboBox* m_modelBox = nullptr;
    QCheckBox* m_lan = nullptr;
    std::array<QLineEdit*, 4> m_ip {};
    QPushButton* m_setIp = nullptr;
    QPushButton* m_exit = nullptr;
    QLineEdit* m_number = nullptr;
    QList<QPushButton*> m_actionButtons;
    QPushButton* m_prog = nullptr;
    QPushButton* m_font = nullptr;
    QPushButton* m_logo = nullptr;
    QPushButton* m_conf = nullptr;
    QPushButton* m_ifMod = nullptr;
    QPushButton* m_prnMod = nullptr;
    QPushButton* m_lumo = nullptr;
    QLineEdit* m_command = nullptr;
    QLineEdit* m_status = nullptr;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_end = nullptr;
    QLineEdit* m_fileName = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_version = nullptr;
};

} // namespace fwload
