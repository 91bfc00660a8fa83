#pragma once

#include "extras/UpdateLauncher.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::base {
class SettingsRecord;
}
namespace tillwise::comms {
class RegisterInformation;
}

namespace tillwise::extras {

/// "Important Software Update": tells the user how to start the register's boot loader
/// and, on "Continue", runs the firmware updater with the update file that suits the
/// register's firmware, waiting until it has ended. Texts in English, German and Spanish.
class FirmwareUpdateDialog final : public QDialog {
    Q_OBJECT
public:
    /// How the dialog ended: OK after "Skip" or after the updater ran; cancelled when no
    /// destination or update file was found; aborted by "Abbort".
    enum Outcome { Cancelled = QDialog::Rejected, Ok = QDialog::Accepted, Aborted = 2 };
    enum Language { English, Deutsch, Espanol };

    FirmwareUpdateDialog(base::AppContext& app, QWidget* parent = nullptr);

    /// The register's firmware version: its prefix picks the update file, and it is shown
    /// after the caption.
    void setFirmwareVersion(const QString& version);
    /// The serial destination ("COM1") or the network address ("192 168 0 100").
    void setDestination(const QString& serial, const QString& network);
    /// The destination from the connection settings.
    void setDestination(const base::SettingsRecord& settings);

    /// Applies one language's texts to the caption, labels, buttons and error texts.
    void applyLanguage(int language);

    /// Runs the updater when "Continue" found what to write (the launcher's process by
    /// default; tests watch it instead).
    void setRunner(UpdateLauncher::Runner runner) { m_runner = std::move(runner); }

    void BitBtn_ContinueClick();
    void BitBtn_SkipClick() { done(Ok); }
    void BitBtn_AbbortClick() { done(Aborted); }

    /// Offers the update for the register described by `info`, reached with `settings`.
    /// False without a dialog when the updater is missing; otherwise true when the dialog
    /// ended with OK.
    static bool offerUpdate(base::AppContext& app, const comms::RegisterInformation& info,
        const base::SettingsRecord& settings, QWidget* parent,
        UpdateLauncher::Runner runner = &UpdateLauncher::run);

private:
    base::AppContext& m_app;
    QComboBox* m_language = nullptr;
    QLabel* m_labels[8] = {};
    QPushButton* m_continue = nullptr;
    QPushButton* m_abort = nullptr;
    QPushButton* m_skip = nullptr;
    QString m_firmwareVersion;
    QString m_serial;
    QString m_network;
    int m_current = English;
    UpdateLauncher::Runner m_runner = &UpdateLauncher::run;
};

} // namespace tillwise::extras
