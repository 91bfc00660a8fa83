#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::extras {

/// The support mail's choice of attachment: a configuration container (by default the
/// open application's) or a fresh read of the connected register.
class SupportMailDialog final : public QDialog {
public:
    static constexpr int WindowId = 24;

    /// The state of a register read's items in the hidden status labels.
    enum class ItemStatus { Open, Ok, Failed };

    struct Services {
        /// Chooses a container for "Load VCC File"; empty on Cancel.
        std::function<QString(QWidget* parent)> chooseContainer;
        /// The register read of OK with "Load From Cash Register"; true closes the dialog.
        std::function<bool(SupportMailDialog& dialog)> readRegister;
    };

    SupportMailDialog(base::AppContext& app, Services services = {}, QWidget* parent = nullptr);

    /// The chosen configuration: shown in the edit and made the attachment.
    void setConfiguration(const QString& path);
    const QString& configuration() const { return m_configuration; }
    const QString& attachment() const { return m_attachment; }
    void setAttachment(const QString& path) { m_attachment = path; }
    /// The register's identity as the main window shows it, replaced by a read.
    void setRegister(const QString& firmware, const QString& serial);
    const QString& firmware() const { return m_firmware; }
    const QString& serial() const { return m_serial; }
    bool readsRegister() const;
    /// Items 0..2: information, configuration, memory backup.
    void setItemStatus(int item, ItemStatus status);
    QString itemStatusText(int item) const;

    void accept() override;
    void done(int result) override;

private:
    void updateEnabling();
    void loadContainer();

    base::AppContext& m_app;

    Services m_services;
    QRadioButton* m_fromConfiguration = nullptr;
    QRadioButton* m_fromRegister = nullptr;
    QLineEdit* m_fileName = nullptr;
    QPushButton* m_load = nullptr;
    QLabel* m_status[3] = {};
    QString m_configuration;
    QString m_attachment;
    QString m_firmware;
    QString m_serial;
};

} // namespace tillwise::extras
