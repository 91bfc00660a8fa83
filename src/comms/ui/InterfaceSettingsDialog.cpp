/*
 * Edits the interface settings: serial or network link, COM port and baud rate, LAN addresses, WAN
 * address or host name with an optional own port, register connection and the CR-information
 * switch. Data reaches the dialog only through Context: the settings record, preferences and WAN
 * port always, and the open application's configuration only when there is one. The constructor
 * runs build, applyTexts, load and updateEnabling in that order. accept writes the controls back,
 * saves settings and then the application, and may add an update-file entry. run sets the
 * keep-update-file and CR-info options after construction and before exec.
 */
#include "comms/ui/InterfaceSettingsDialog.h"

#include "base/AppContext.h"
#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "base/HelpRequest.h"
#include "base/ProgramPreferences.h"
#include "base/SettingsRecord.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/DialogButtons.h"
#include "base/ui/HelpKey.h"
#include "base/ui/WindowPlacement.h"
#include "comms/ui/AddressFields.h"
#include "comms/ui/ComPortBox.h"
#include "comms/ui/NumberField.h"
#include "comms/ui/SerialFields.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"
#include "store/UpdateFile.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::comms {

namespace {

constexpr int WindowId = 1407;
// The entry number passed to UpdateFile::addEntry after the application has been saved.
constexpr int ConfigEntry = 254;

// Converts to Latin-1 and keeps at most 39 bytes, the same limit as the host-name field's
// maxLength.
QByteArray cut39(const QString& text)
{
    return text.toLatin1().left(39);
}

} // namespace

InterfaceSettingsDialog::Context InterfaceSettingsDialog::Context::program(
    store::ApplicationStore& store)
{
    Context c;
    base::AppContext& app = store.context();
    c.settings = &app.settings();
    c.load = &app.preferences();
    c.wanPort = &app.wanPort();
    // Without an open application, application stays null. The dialog then uses only the IP base
    // kept in the settings, and accept saves no application and adds no update-file entry.
    if (store.isOpen())
        c.application = &store.config();
    c.saveSettings
        = [&store] { return showIfFailed(store.context().prompter(), store.saveSettings()); };
    c.saveApplication
        = [&store] { return showIfFailed(store.context().prompter(), store.save(false)); };
    // Adds ConfigEntry to the update file at the store's path.
    c.addConfigEntry = [&store] { UpdateFile::addEntry(store.path(), ConfigEntry); };
    return c;
}

InterfaceSettingsDialog::InterfaceSettingsDialog(
    base::AppContext& app, Context context, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("TComDialog"));
    build();
    // Texts are applied after build, since every control must exist, and before load, which may
    // rely on the visible state.
    applyTexts();
    load();
    updateEnabling();
    WindowPlacement::restore(m_app.windowPositions(), this, WindowId, sizeHint());
}

InterfaceSettingsDialog::~InterfaceSettingsDialog() = default;

void InterfaceSettingsDialog::build()
{
    auto* root = new QVBoxLayout(this);

    auto* kind = new QGroupBox(this);
    auto* kindLayout = new QHBoxLayout(kind);
    m_serial = new QRadioButton(kind);
    m_serial->setObjectName(QStringLiteral("RB_serial_1408"));
    m_network = new QRadioButton(kind);
    m_network->setObjectName(QStringLiteral("RB_network_1409"));
    kindLayout->addWidget(m_serial);
    kindLayout->addWidget(m_network);
    root->addWidget(kind);

    auto* serialBox = new QGroupBox(this);
    auto* serialGrid = new QGridLayout(serialBox);
    m_comLabel = new QLabel(serialBox);
    m_comLabel->setObjectName(QStringLiteral("L_comport_25"));
    m_serialFields = std::make_unique<SerialFields>(
        m_context.ports, QStringLiteral("CHB_autoscan_1441"), serialBox);
    m_comPort = m_serialFields->comPort();
    m_baudLabel = new QLabel(serialBox);
    m_baudLabel->setObjectName(QStringLiteral("L_baudrate_26"));
    m_baud = m_serialFields->baud();
    m_autoScan = m_serialFields->autoScan();
    serialGrid->addWidget(m_comLabel, 0, 0);
    serialGrid->addWidget(m_comPort, 0, 1);
    serialGrid->addWidget(m_autoScan, 0, 2);
    serialGrid->addWidget(m_baudLabel, 1, 0);
    serialGrid->addWidget(m_baud, 1, 1);
    root->addWidget(serialBox);

    auto* netBox = new QGroupBox(this);
    auto* netGrid = new QGridLayout(netBox);
    m_lan = new QRadioButton(netBox);
    m_lan->setObjectName(QStringLiteral("RB_lan_1458"));
    m_wan = new QRadioButton(netBox);
    m_wan->setObjectName(QStringLiteral("RB_wan_1459"));
    // LAN/WAN and static/URL share netBox as their parent. Without these two button groups,
    // auto-exclusivity would make all four radio buttons one single choice.
    auto* lanWan = new QButtonGroup(this);
    lanWan->addButton(m_lan);
    lanWan->addButton(m_wan);
    m_ipBaseLabel = new QLabel(netBox);
    m_ipBaseLabel->setObjectName(QStringLiteral("L_ipbase_878"));
    m_ipBase = new AddressFields(QStringLiteral("E_ip"), netBox);
    m_maskLabel = new QLabel(netBox);
    m_maskLabel->setObjectName(QStringLiteral("L_subnet_879"));
    m_mask = new AddressFields(QStringLiteral("E_mask"), netBox);
    m_gatewayLabel = new QLabel(netBox);
    m_gatewayLabel->setObjectName(QStringLiteral("L_gateway_880"));
    m_gateway = new AddressFields(QStringLiteral("E_gateway"), netBox);
    m_wanStatic = new QRadioButton(netBox);
    m_wanStatic->setObjectName(QStringLiteral("RB_static_1010"));
    m_wanAddress = new AddressFields(QStringLiteral("E_wan"), netBox);
    m_wanDns = new QRadioButton(netBox);
    m_wanDns->setObjectName(QStringLiteral("RB_dns_1460"));
    m_hostName = new QLineEdit(netBox);
    m_hostName->setObjectName(QStringLiteral("E_url"));
    m_hostName->setMaxLength(39);
    auto* wanKind = new QButtonGroup(this);
    wanKind->addButton(m_wanStatic);
    wanKind->addButton(m_wanDns);
    m_ownPort = new QCheckBox(netBox);
    m_ownPort->setObjectName(QStringLiteral("CHB_wanport_1560"));
    // The own WAN port field is limited by its 65535 argument. accept clamps it to 0..65535 as
    // well.
    m_portField = new NumberField(5, 65535, netBox);
    m_portField->setObjectName(QStringLiteral("E_wanport"));
    netGrid->addWidget(m_lan, 0, 0);
    netGrid->addWidget(m_ipBaseLabel, 1, 0);
    netGrid->addWidget(m_ipBase, 1, 1);
    netGrid->addWidget(m_maskLabel, 2, 0);
    netGrid->addWidget(m_mask, 2, 1);
    netGrid->addWidget(m_gatewayLabel, 3, 0);
    netGrid->addWidget(m_gateway, 3, 1);
    netGrid->addWidget(m_wan, 4, 0);
    netGrid->addWidget(m_wanStatic, 5, 0);
    netGrid->addWidget(m_wanAddress, 5, 1);
    netGrid->addWidget(m_wanDns, 6, 0);
    netGrid->addWidget(m_hostName, 6, 1);
    netGrid->addWidget(m_ownPort, 7, 0);
    netGrid->addWidget(m_portField, 7, 1);
    root->addWidget(netBox);

    m_registerBox = new QGroupBox(this);
    m_registerBox->setObjectName(QStringLiteral("GB_register_1410"));
    auto* registerLayout = new QHBoxLayout(m_registerBox);
    m_direct = new QRadioButton(m_registerBox);
    m_direct->setObjectName(QStringLiteral("RB_direct_43"));
    m_severalRegisters = new QRadioButton(m_registerBox);
    m_severalRegisters->setObjectName(QStringLiteral("RB_networkreg_44"));
    registerLayout->addWidget(m_direct);
    registerLayout->addWidget(m_severalRegisters);
    root->addWidget(m_registerBox);

    m_crInfo = new QCheckBox(this);
    m_crInfo->setObjectName(QStringLiteral("CHB_crinfo_1537"));
    root->addWidget(m_crInfo);

    // A context help hook takes precedence over the fixed topic 907000. The same lambda serves the
    // Help button and F1.
    const auto help = [this] {
        if (m_context.help)
            m_context.help();
        else
            m_app.showHelp(907000);
    };
    root->addLayout(DialogButtons::okCancelHelp(this, 54, help));
    HelpKey::onF1(this, help);

    // Every button whose state decides what is enabled re-runs updateEnabling when toggled.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*> {
             m_serial, m_network, m_lan, m_wan, m_wanStatic, m_wanDns, m_ownPort })
        connect(b, &QAbstractButton::toggled, this, [this] { updateEnabling(); });
}

void InterfaceSettingsDialog::applyTexts()
{
    setWindowTitle(uiCaption(TextId::InterfaceSetting));
    // Each text comes from the UI table through uiTextOr or uiCaptionOr, together with a literal
    // English alternative.
    m_serial->setText(uiTextOr(TextId::SerialCommunication, "Serial Communication"));
    m_network->setText(uiTextOr(TextId::NetworkCommunication, "Network Communication"));
    m_registerBox->setTitle(uiTextOr(TextId::RegisterConnection, "Cashregister Connection:"));
    m_comLabel->setText(uiCaptionOr(TextId::ComPort, "COM-Port:"));
    m_baudLabel->setText(uiCaptionOr(TextId::BaudRate, "Baudrate:"));
    m_lan->setText(uiTextOr(TextId::LocalNetwork, "LAN"));
    m_wan->setText(uiTextOr(TextId::Internet, "WAN"));
    m_direct->setText(uiTextOr(TextId::DirectConnection, "Direct"));
    m_severalRegisters->setText(uiTextOr(TextId::NetworkConnection, "Network"));
    m_ipBaseLabel->setText(uiCaptionOr(TextId::IpBaseAddress, "IP (Base) Address:"));
    m_maskLabel->setText(uiCaptionOr(TextId::SubnetMask, "Subnet Mask:"));
    m_gatewayLabel->setText(uiCaptionOr(TextId::DefaultGateway, "Gateway:"));
    m_wanStatic->setText(uiTextOr(TextId::StaticIp, "Static IP:"));
    m_autoScan->setText(uiTextOr(TextId::AutomaticScan, "Automatic Scan"));
    m_wanDns->setText(uiTextOr(TextId::Url, "URL:"));
    m_crInfo->setText(uiTextOr(
        TextId::ReadRegisterInformationAutomatically, "Read CR Information automatically"));
    m_ownPort->setText(uiTextOr(TextId::UseIndividualWanPort, "use individual WAN port:"));
}

void InterfaceSettingsDialog::load()
{
    const SettingsRecord& s = *m_context.settings;
    const std::uint16_t flags = s.linkFlags();
    const bool lan = flags & SettingsRecord::Lan;
    // Either link bit selects network. LAN wins for the sub-choice, so with a serial link the WAN
    // radio is pre-checked.
    const bool wan = flags & SettingsRecord::Wan;
    (lan || wan ? m_network : m_serial)->setChecked(true);
    (lan ? m_lan : m_wan)->setChecked(true);
    ((flags & SettingsRecord::WanByHostName) ? m_wanDns : m_wanStatic)->setChecked(true);
    ((flags & SettingsRecord::SeveralRegisters) ? m_severalRegisters : m_direct)->setChecked(true);

    m_serialFields->load(s, m_context.load->automaticScan);

    // With an application, the base address, mask and gateway come from its network addresses 0, 1
    // and 2. Without one, only the base address comes from the settings and the mask and gateway
    // stay blank.
    if (m_context.application) {
        m_ipBase->setAddress(m_context.application->networkAddress(0));
        m_mask->setAddress(m_context.application->networkAddress(1));
        m_gateway->setAddress(m_context.application->networkAddress(2));
    } else {
        m_ipBase->setAddress(s.ipBase());
    }
    m_wanAddress->setAddress(s.wanAddress());
    m_hostName->setText(QString::fromLatin1(s.wanHostName()));
    m_ownPort->setChecked(m_context.wanPort->individual);
    m_portField->setValue(m_context.wanPort->port);
    // Re-applies the current choice, so the check box reflects the freshly loaded preference. run
    // calls setCrInfoChoice again afterwards with the caller's value.
    setCrInfoChoice(m_crInfoChoice);
}

void InterfaceSettingsDialog::setCrInfoChoice(bool choice)
{
    m_crInfoChoice = choice;
    m_crInfo->setEnabled(choice);
    // When the choice is withheld, the box is disabled and shown checked. Because it is disabled,
    // accept does not write informationBeforeTransfers.
    m_crInfo->setChecked(choice ? m_context.load->informationBeforeTransfers : true);
}

void InterfaceSettingsDialog::updateEnabling()
{
    const bool serial = m_serial->isChecked();
    const bool network = m_network->isChecked();
    const bool lan = network && m_lan->isChecked();
    const bool wan = network && m_wan->isChecked();
    for (QWidget* w :
        std::initializer_list<QWidget*> { m_comLabel, m_comPort, m_baudLabel, m_baud, m_autoScan })
        w->setEnabled(serial);
    // The LAN/WAN sub-choice applies only to a network link.
    m_lan->setEnabled(network);
    m_wan->setEnabled(network);
    // The three address rows apply only to LAN.
    for (QWidget* w : std::initializer_list<QWidget*> {
             m_ipBaseLabel, m_ipBase, m_maskLabel, m_mask, m_gatewayLabel, m_gateway })
        w->setEnabled(lan);
    m_wanStatic->setEnabled(wan);
    m_wanDns->setEnabled(wan);
    m_ownPort->setEnabled(wan);
    // Within WAN, the static address field and the host-name field depend on which WAN radio is
    // checked.
    m_wanAddress->setEnabled(wan && m_wanStatic->isChecked());
    m_hostName->setEnabled(wan && m_wanDns->isChecked());
    // The port field follows only the own-port check box's checked state.
    m_portField->setEnabled(m_ownPort->isChecked());
}

void InterfaceSettingsDialog::accept()
{
    // Leaving a field by clicking OK still puts back an out-of-range value.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();

    SettingsRecord& s = *m_context.settings;
    const bool network = m_network->isChecked();
    const bool lan = network && m_lan->isChecked();
    const bool wan = network && m_wan->isChecked();

    // These three flags are always rewritten. Choosing serial clears both Lan and Wan.
    s.setFlag(SettingsRecord::SeveralRegisters, m_severalRegisters->isChecked());
    s.setFlag(SettingsRecord::Lan, lan);
    s.setFlag(SettingsRecord::Wan, wan);
    // WanByHostName is updated only for WAN, so a LAN or serial choice keeps the last WAN mode.
    if (wan)
        s.setFlag(SettingsRecord::WanByHostName, m_wanDns->isChecked());

    m_context.load->automaticScan = m_autoScan->isChecked();
    // A disabled CR-info box, meaning the choice was withheld, leaves the stored preference
    // unchanged.
    if (m_crInfo->isEnabled())
        m_context.load->informationBeforeTransfers = m_crInfo->isChecked();
    // With an empty COM list, the baud and port settings are left as they were. 0xFFFF, meaning no
    // selection, also keeps the stored port.
    if (m_comPort->count() > 0) {
        s.setBaudIndex(m_baud->currentIndex());
        const std::uint16_t port = m_comPort->selectedPort();
        if (port != 0xFFFF)
            s.setComPortIndex(port);
    }
    if (lan) {
        // The base address is always kept in the settings. With an application, all three
        // addresses are also stored there, in the order load reads them.
        s.setIpBase(m_ipBase->address());
        if (m_context.application) {
            m_context.application->setNetworkAddress(0, m_ipBase->address());
            m_context.application->setNetworkAddress(1, m_mask->address());
            m_context.application->setNetworkAddress(2, m_gateway->address());
        }
    }
    // Only the WAN mode that is chosen is written. The other mode's stored value stays as it was.
    if (wan && m_wanStatic->isChecked())
        s.setWanAddress(m_wanAddress->address());
    if (wan && m_wanDns->isChecked())
        s.setWanHostName(cut39(m_hostName->text()));
    m_context.wanPort->individual = m_ownPort->isChecked();
    // The WAN port values are written whatever link is chosen.
    m_context.wanPort->port = std::clamp(m_portField->value(), 0, 65535);

    // The settings are saved first. The application save and update-file entry follow only when an
    // application is open.
    if (m_context.saveSettings)
        m_context.saveSettings();
    if (m_context.application) {
        if (m_context.saveApplication)
            m_context.saveApplication();
        // setKeepUpdateFile(true) suppresses adding ConfigEntry.
        if (!m_keepUpdateFile && m_context.addConfigEntry)
            m_context.addConfigEntry();
    }
    QDialog::accept();
}

void InterfaceSettingsDialog::done(int result)
{
    WindowPlacement::store(m_app.windowPositions(), this, WindowId);
    QDialog::done(result);
}

bool InterfaceSettingsDialog::run(
    store::ApplicationStore& store, bool keepUpdateFile, bool crInfoChoice, QWidget* parent)
{
    InterfaceSettingsDialog dialog(store.context(), Context::program(store), parent);
    // Both options are applied after the constructor has run load, so they override the defaults
    // that load used.
    dialog.setKeepUpdateFile(keepUpdateFile);
    dialog.setCrInfoChoice(crInfoChoice);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tillwise::comms
