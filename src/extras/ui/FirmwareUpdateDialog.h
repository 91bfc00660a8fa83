#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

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

    explicit FirmwareUpdateDialog(QWidget* parent = nullptr);

    /// The register's firmware version: its prefix picks the update file, and it is shown
    /// after the caption.
    void setFirmwareVersion(const QString& version);
    /// The serial destination ("COM1") or the network address ("192 168 0 100").
    void setDestination(const QString& serial, const QString& network);
    /// The destination from the connection settings.
    void setDestination(const base::SettingsRecord& settings);

    /// Applies one language's texts to the caption, labels, buttons and error texts.
    void applyLanguage(int language);

    void BitBtn_ContinueClick();
    void BitBtn_SkipClick() { done(Ok); }
    void BitBtn_AbbortClick() { done(Aborted); }

    /// Offers the update for the register described by `info`, reached with `settings`.
    /// False without a dialog when the updater is missing; otherwise true when the dialog
    /// ended with OK.
    static bool offerUpdate(const comms::RegisterInformation& info,
        const base::SettingsRecord& settings, QWidget* parent);

private:
    QComboBox* m_language = nullptr;
    QLabel* m_labels[8] = {};
    QPushButton* m_continue = nullptr;
    QPushButton* m_abort = nullptr;
    QPushButton* m_skip = nullptr;
    QString m_firmwareVersion;
    QString m_serial;
    QString m_network;
    int m_current = English;
};

} // namespace tillwise::extras
