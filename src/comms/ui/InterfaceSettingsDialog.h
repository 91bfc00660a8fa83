#pragma once

#include "common/ComPortTable.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::base {
class SettingsRecord;
struct ProgramPreferences;
struct WorkingWanPort;
} // namespace tillwise::base
namespace tillwise::store {
class ApplicationConfig;
}

namespace tillwise::store {
class ApplicationStore;
}

namespace tillwise::comms {

class AddressFields;
class ComPortBox;
class NumberField;
class SerialFields;

/// "Interface Setting": chooses serial or network communication, the COM port and baud
/// rate, LAN or WAN with their addresses, and direct or network register connection.
class InterfaceSettingsDialog final : public QDialog {
    Q_OBJECT
public:
    /// What the dialog edits and how it stores it; the defaults are the program's records.
    struct Context {
        base::SettingsRecord* settings = nullptr;
        base::ProgramPreferences* load = nullptr;
        base::WorkingWanPort* wanPort = nullptr;
        /// The open application's configuration, null when none is open.
        store::ApplicationConfig* application = nullptr;
        std::function<bool()> saveSettings;
        std::function<bool()> saveApplication;
        std::function<void()> addConfigEntry;
        std::function<void()> help;
        ComPortTable ports;

        /// The program's settings, preferences, working WAN port and open application.
        /// The program's: the connection settings, preferences and open application of
        /// `store` and its program context.
        static Context program(store::ApplicationStore& store);
    };

    InterfaceSettingsDialog(base::AppContext& app, Context context, QWidget* parent = nullptr);
    ~InterfaceSettingsDialog() override;

    /// When true, confirming does not add the configuration entry to the update file.
    base::AppContext& m_app;
    void setKeepUpdateFile(bool keep) { m_keepUpdateFile = keep; }
    /// When true "Read CR Information automatically" is enabled and shows the setting;
    /// else it is disabled and shown ticked.
    void setCrInfoChoice(bool choice);

    /// Runs the dialog; true on OK.
    static bool run(store::ApplicationStore& store, bool keepUpdateFile, bool crInfoChoice,
        QWidget* parent = nullptr);

protected:
    void done(int result) override;

private:
    void build();
    void applyTexts();
    void load();
    void updateEnabling();
    void accept() override;

    Context m_context;
    bool m_keepUpdateFile = false;
    bool m_crInfoChoice = true;

    QRadioButton* m_serial = nullptr;
    QRadioButton* m_network = nullptr;
    QGroupBox* m_registerBox = nullptr;
    QRadioButton* m_direct = nullptr;
    QRadioButton* m_severalRegisters = nullptr;
    std::unique_ptr<SerialFields> m_serialFields;
    QLabel* m_comLabel = nullptr;
    ComPortBox* m_comPort = nullptr;
    QLabel* m_baudLabel = nullptr;
    QComboBox* m_baud = nullptr;
    QCheckBox* m_autoScan = nullptr;
    QRadioButton* m_lan = nullptr;
    QRadioButton* m_wan = nullptr;
    QLabel* m_ipBaseLabel = nullptr;
    AddressFields* m_ipBase = nullptr;
    QLabel* m_maskLabel = nullptr;
    AddressFields* m_mask = nullptr;
    QLabel* m_gatewayLabel = nullptr;
    AddressFields* m_gateway = nullptr;
    QRadioButton* m_wanStatic = nullptr;
    AddressFields* m_wanAddress = nullptr;
    QRadioButton* m_wanDns = nullptr;
    QLineEdit* m_hostName = nullptr;
    QCheckBox* m_ownPort = nullptr;
    NumberField* m_portField = nullptr;
    QCheckBox* m_crInfo = nullptr;
};

} // namespace tillwise::comms
