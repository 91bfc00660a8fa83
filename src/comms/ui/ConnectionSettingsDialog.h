#pragma once

#include "common/ComPortTable.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::base {
class SettingsRecord;
struct ProgramPreferences;
} // namespace tillwise::base

namespace tillwise::store {
class ApplicationStore;
}

namespace tillwise::comms {

class ComPortBox;
class SerialFields;

/// "Settings": COM or LAN/WAN link, port and baud rate, register connection, report
/// format, modem init string and the job switches (clock, dial prompting, inventory,
/// Thai font).
class ConnectionSettingsDialog final : public QDialog {
    Q_OBJECT
public:
    struct Context {
        base::SettingsRecord* settings = nullptr;
        base::ProgramPreferences* load = nullptr;
        std::function<bool()> saveSettings;
        std::function<void()> help; ///< help topic 906000
        ComPortTable ports;

        /// The program's: the connection settings and preferences of `store`'s context.
        static Context program(store::ApplicationStore& store);
    };

    ConnectionSettingsDialog(base::AppContext& app, Context context, QWidget* parent = nullptr);
    ~ConnectionSettingsDialog() override;

    static bool run(store::ApplicationStore& store, QWidget* parent = nullptr);

protected:
    void done(int result) override;

private:
    void build();
    void load();
    void updateEnabling();
    void accept() override;

    base::AppContext& m_app;

    Context m_context;
    std::unique_ptr<SerialFields> m_serialFields;
    QRadioButton* m_com = nullptr;
    QRadioButton* m_lan = nullptr;
    QRadioButton* m_wan = nullptr;
    ComPortBox* m_comPort = nullptr;
    QComboBox* m_baud = nullptr;
    QCheckBox* m_autoScan = nullptr;
    QRadioButton* m_direct = nullptr;
    QRadioButton* m_several = nullptr;
    QRadioButton* m_formatText = nullptr;
    QRadioButton* m_formatBinary = nullptr;
    QRadioButton* m_formatBoth = nullptr;
    QLineEdit* m_modem = nullptr;
    QCheckBox* m_clock = nullptr;
    QCheckBox* m_dialPrompting = nullptr;
    QCheckBox* m_inventory = nullptr;
    QCheckBox* m_thaiFont = nullptr;
};

} // namespace tillwise::comms
