#pragma once

#include "common/Ipv4Address.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QRadioButton;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::base {
class SettingsRecord;
}
namespace tillwise::store {
class ApplicationConfig;
}

namespace tillwise::store {
class ApplicationStore;
}

namespace tillwise::comms {

class AddressFields;
class OctetFieldRules;

/// "IP Configuration": the register's IP address, subnet mask and gateway of the open
/// application, the LAN base address and the WAN target of the link, as `configureIp`
/// needs them in its modes.
class IpConfigDialog final : public QDialog {
    Q_OBJECT
public:
    using Octets = Ipv4Address;

    /// What the dialog edits and how it stores it; program() gives the program's records.
    struct Context {
        base::SettingsRecord* settings = nullptr;
        /// The configuration record; its addresses are the register's.
        store::ApplicationConfig* config = nullptr;
        bool applicationOpen = false;
        std::function<bool()> saveSettings;
        std::function<bool()> saveApplication;
        /// Records the change of the configuration record in the update file.
        std::function<void()> addConfigEntry;
        std::function<void()> help;

        /// The program's: the connection settings and open application of `store`.
        static Context program(store::ApplicationStore& store);
    };
    /// Shows the dialog and gives its result; tests drive the dialog here.
    using Runner = std::function<int(IpConfigDialog&)>;

    /// `configureIp`: 0 the full dialog, 1 the reduced dialog before a transfer, 3 the step
    /// before report, store management, backup and restore (no dialog with an application
    /// open). True: go on; false: cancelled.
    static bool configure(base::AppContext& app, int mode, Context context,
        QWidget* parent = nullptr, const Runner& runner = {});

    /// The help topic of the Help button and F1.
    static constexpr int HelpTopic = 903000;

    /// The dialog of mode 0 or 1; `context` must outlive it.
    IpConfigDialog(base::AppContext& app, int mode, Context& context, QWidget* parent = nullptr);
    ~IpConfigDialog() override;

    base::AppContext& m_app;

    bool addressShown() const { return m_addressShown; }
    bool maskShown() const { return m_maskShown; }
    bool wanShown() const { return m_wanShown; }
    Octets address() const;
    Octets wanAddress() const;
    QString hostName() const;

    /// The configuration's register IP address with an application open, else `ipBase`.
    static Octets currentAddress(const Context& context);

protected:
    void accept() override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void warnUser(const QString& text);
    void build();
    void load();
    void showPanels();
    void fillDefaultMask();
    bool checksPass();
    bool addressGroupPasses(AddressFields* group, OctetFieldRules* rules);
    void store();

    int m_mode;
    Context& m_context;
    bool m_addressShown = true;
    bool m_maskShown = false;
    bool m_wanShown = false;

    QWidget* m_addressPanel = nullptr;
    QWidget* m_maskPanel = nullptr;
    QWidget* m_wanPanel = nullptr;
    AddressFields* m_address = nullptr;
    AddressFields* m_mask = nullptr;
    AddressFields* m_gateway = nullptr;
    AddressFields* m_wan = nullptr;
    OctetFieldRules* m_addressRules = nullptr;
    OctetFieldRules* m_wanRules = nullptr;
    QRadioButton* m_static = nullptr;
    QRadioButton* m_dns = nullptr;
    QLineEdit* m_hostName = nullptr;
};

} // namespace tillwise::comms
