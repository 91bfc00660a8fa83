/*
 * Edits and stores the addresses a link needs: the register's IP address, mask and gateway of the
 * open application, the LAN base address, and the WAN target given by address or host name.
 * configure() picks the mode and runs the dialog through a runner or exec(). It then writes the
 * LAN base or WAN target into the settings record, and saves the record only if it differs from a
 * copy taken beforehand. The dialog loads from the Context and shows panels chosen by mode and by
 * the Lan/Wan flags. On OK it validates with checksPass(), and in mode 0 it writes the register
 * addresses into the configuration. OctetFieldRules objects attached in build() govern typing in
 * each address group and are detached in the destructor.
 */
#include "comms/ui/IpConfigDialog.h"

#include "base/AppContext.h"
#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "base/HelpRequest.h"
#include "base/Prompter.h"
#include "base/SettingsRecord.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/DialogButtons.h"
#include "base/ui/WindowPlacement.h"
#include "common/AnsiText.h"
#include "comms/IpAddressRules.h"
#include "comms/ui/AddressFields.h"
#include "comms/ui/NumberField.h"
#include "comms/ui/OctetFieldRules.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"
#include "store/UpdateFile.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::comms {

namespace {

constexpr int WindowId = 19;
constexpr int ConfigEntry = 254;
constexpr int HostNameField = 40;
constexpr int HostNameStored = 39;

using Octets = IpConfigDialog::Octets;

// True only when all four octet fields have no text; a field holding "0" counts as filled.
bool allEmpty(const AddressFields* group)
{
    for (int i = 0; i < 4; ++i) {
        if (!group->field(i)->text().isEmpty())
            return false;
    }
    return true;
}

// Each octet goes in through setValue, which writes the number as text, so a 0 octet shows as "0"
// rather than an empty field.
void setOctets(AddressFields* group, const Octets& octets)
{
    for (int i = 0; i < 4; ++i)
        group->field(i)->setValue(octets[std::size_t(i)]);
}

// Encodes the name with AnsiText and keeps at most HostNameStored bytes; an encoding of 40 bytes
// keeps its first 39. configure() uses the same form, so comparisons with wanHostName() match.
QByteArray storedHostName(const QString& text)
{
    return AnsiText::encode(text).left(HostNameStored);
}

} // namespace

// The lambdas capture `store` by reference, so the Context must not outlive it. Save results pass
// through showIfFailed with the store's prompter before they are returned.
IpConfigDialog::Context IpConfigDialog::Context::program(store::ApplicationStore& store)
{
    Context c;
    c.settings = &store.context().settings();
    c.config = &store.config();
    c.applicationOpen = store.isOpen();
    c.saveSettings
        = [&store] { return showIfFailed(store.context().prompter(), store.saveSettings()); };
    c.saveApplication
        = [&store] { return showIfFailed(store.context().prompter(), store.save(false)); };
    c.addConfigEntry = [&store] { UpdateFile::addEntry(store.path(), ConfigEntry); };
    return c;
}

// The order is needed: build() creates the widgets, load() fills them and sets the m_*Shown flags,
// and only then does showPanels() apply those flags. The window placement is restored last, with a
// default size.
IpConfigDialog::IpConfigDialog(base::AppContext& app, int mode, Context& context, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_mode(mode)
    , m_context(context)
{
    setObjectName(QStringLiteral("TIPConfig_877"));
    setWindowTitle(uiCaption(TextId::IpConfiguration));
    build();
    load();
    showPanels();
    WindowPlacement::restore(m_app.windowPositions(), this, WindowId, QSize(275, 210));
}

// findChildren searches recursively, so this reaches the rules of all four address groups,
// including the gateway's, to which build() keeps no pointer.
IpConfigDialog::~IpConfigDialog()
{
    for (OctetFieldRules* rules : findChildren<OctetFieldRules*>())
        rules->detach();
}

void IpConfigDialog::build()
{
    auto* root = new QVBoxLayout(this);

    m_addressPanel = new QWidget(this);
    m_addressPanel->setObjectName(QStringLiteral("P_address"));
    auto* addressLayout = new QGridLayout(m_addressPanel);
    auto* addressLabel = new QLabel(uiCaption(TextId::IpBaseAddress), m_addressPanel);
    addressLabel->setObjectName(QStringLiteral("L_ipaddress_878"));
    m_address = new AddressFields(QStringLiteral("E_ip"), m_addressPanel);
    addressLayout->addWidget(addressLabel, 0, 0);
    addressLayout->addWidget(m_address, 0, 1);
    root->addWidget(m_addressPanel);

    m_maskPanel = new QWidget(this);
    m_maskPanel->setObjectName(QStringLiteral("P_mask"));
    auto* maskLayout = new QGridLayout(m_maskPanel);
    auto* maskLabel = new QLabel(uiCaption(TextId::SubnetMask), m_maskPanel);
    maskLabel->setObjectName(QStringLiteral("L_subnet_879"));
    m_mask = new AddressFields(QStringLiteral("E_mask"), m_maskPanel);
    auto* gatewayLabel = new QLabel(uiCaption(TextId::DefaultGateway), m_maskPanel);
    gatewayLabel->setObjectName(QStringLiteral("L_gateway_880"));
    m_gateway = new AddressFields(QStringLiteral("E_gateway"), m_maskPanel);
    maskLayout->addWidget(maskLabel, 0, 0);
    maskLayout->addWidget(m_mask, 0, 1);
    maskLayout->addWidget(gatewayLabel, 1, 0);
    maskLayout->addWidget(m_gateway, 1, 1);
    root->addWidget(m_maskPanel);

    m_wanPanel = new QWidget(this);
    m_wanPanel->setObjectName(QStringLiteral("P_wan"));
    auto* wanLayout = new QGridLayout(m_wanPanel);
    m_static = new QRadioButton(uiText(TextId::StaticIp), m_wanPanel);
    m_static->setObjectName(QStringLiteral("RB_static_1010"));
    m_wan = new AddressFields(QStringLiteral("E_wan"), m_wanPanel);
    m_dns = new QRadioButton(QStringLiteral("DNS"), m_wanPanel);
    m_dns->setObjectName(QStringLiteral("RB_dns"));
    m_hostName = new QLineEdit(m_wanPanel);
    m_hostName->setObjectName(QStringLiteral("E_dns"));
    m_hostName->setMaxLength(HostNameField);
    // The group makes Static IP and DNS mutually exclusive.
    auto* choice = new QButtonGroup(this);
    choice->addButton(m_static);
    choice->addButton(m_dns);
    wanLayout->addWidget(m_static, 0, 0);
    wanLayout->addWidget(m_wan, 0, 1);
    wanLayout->addWidget(m_dns, 1, 0);
    wanLayout->addWidget(m_hostName, 1, 1);
    root->addWidget(m_wanPanel);

    root->addStretch();
    root->addLayout(DialogButtons::okCancelHelp(this));
    // The buttons are looked up by object name; when no child has that name, nothing is connected.
    if (auto* help = findChild<QPushButton*>(QStringLiteral("B_help_54")))
        connect(help, &QPushButton::clicked, this, [this] {
            // A help callback in the Context takes precedence over the program's help topic; F1 in
            // keyPressEvent follows the same rule.
            if (m_context.help)
                m_context.help();
            else
                m_app.showHelp(HelpTopic);
        });
    if (auto* ok = findChild<QPushButton*>(QStringLiteral("B_ok_52")))
        ok->setDefault(true);

    // Each rules object is parented to its address group. Only the address and WAN rules are kept,
    // because addressGroupPasses needs them for correctZeroFirst.
    m_addressRules = new OctetFieldRules(m_app.prompter(), m_address, OctetFieldRules::Kind::Host);
    auto* maskRules = new OctetFieldRules(m_app.prompter(), m_mask, OctetFieldRules::Kind::Mask);
    new OctetFieldRules(m_app.prompter(), m_gateway, OctetFieldRules::Kind::Host);
    m_wanRules = new OctetFieldRules(m_app.prompter(), m_wan, OctetFieldRules::Kind::Host);
    // Entering an empty mask group proposes the default mask for the IP address's first octet; a
    // mask already typed is left alone.
    connect(maskRules, &OctetFieldRules::entered, this, [this] {
        if (allEmpty(m_mask))
            fillDefaultMask();
    });
    // toggled fires on both checking and unchecking, so this one connection is enough to swap the
    // WAN field and the host name.
    connect(m_static, &QRadioButton::toggled, this, [this] { showPanels(); });
}

Octets IpConfigDialog::currentAddress(const Context& context)
{
    // configure() uses the same choice for the value it keeps when no dialog runs or the address
    // panel is hidden.
    return context.applicationOpen ? context.config->networkAddress(0) : context.settings->ipBase();
}

void IpConfigDialog::load()
{
    const SettingsRecord& s = *m_context.settings;
    m_address->setAddress(currentAddress(m_context));
    // Mask and gateway are loaded only in mode 0 with an application open; otherwise they stay
    // empty, and entering the mask group proposes a default.
    if (m_mode == 0 && m_context.applicationOpen) {
        m_mask->setAddress(m_context.config->networkAddress(1));
        m_gateway->setAddress(m_context.config->networkAddress(2));
    }
    m_wan->setAddress(s.wanAddress());
    m_hostName->setText(AnsiText::decode(s.wanHostName()));
    (s.hasFlag(SettingsRecord::WanByHostName) ? m_dns : m_static)->setChecked(true);

    const bool lan = s.hasFlag(SettingsRecord::Lan);
    const bool wan = s.hasFlag(SettingsRecord::Wan);
    // Mode 0 always shows address and mask. Mode 1 shows the address for LAN or when neither flag
    // is set. Both modes show the WAN panel only for WAN without LAN. Example: mode 1 with only
    // Wan set gives just the WAN panel; with both flags set it gives just the address.
    if (m_mode == 0) {
        m_addressShown = true;
        m_maskShown = true;
        m_wanShown = !lan && wan;
    } else {
        m_addressShown = lan || !wan;
        m_maskShown = false;
        m_wanShown = !lan && wan;
    }
}

void IpConfigDialog::showPanels()
{
    m_addressPanel->setVisible(m_addressShown);
    m_maskPanel->setVisible(m_maskShown);
    m_wanPanel->setVisible(m_wanShown);
    // Inside the WAN panel only the field of the checked choice is visible.
    m_wan->setVisible(m_static->isChecked());
    m_hostName->setVisible(m_dns->isChecked());
}

void IpConfigDialog::fillDefaultMask()
{
    // value() reads an empty first field as 0. When defaultMask has no mask for that octet, the
    // mask fields are left as they are.
    if (const auto mask = IpAddressRules::defaultMask(m_address->field(0)->value()))
        setOctets(m_mask, *mask);
}

Octets IpConfigDialog::address() const
{
    return m_address->address();
}

Octets IpConfigDialog::wanAddress() const
{
    return m_wan->address();
}

QString IpConfigDialog::hostName() const
{
    return m_hostName->text();
}

bool IpConfigDialog::addressGroupPasses(AddressFields* group, OctetFieldRules* rules)
{
    QLineEdit* first = group->field(0);
    // A completely empty group is refused with a warning. When only the first field is empty, "0"
    // is written into it and the rules correct that to "1" with their own warning. Either way
    // false keeps the dialog open, so OK must be pressed again.
    if (allEmpty(group)) {
        warnUser(IpAddressRules::enterAddress());
        first->setFocus();
        return false;
    }
    if (first->text().isEmpty()) {
        first->setText(QStringLiteral("0"));
        rules->correctZeroFirst();
        first->setFocus();
        return false;
    }
    return true;
}

bool IpConfigDialog::checksPass()
{
    // Checks run in display order, stop at the first failure and leave the focus on the offending
    // group; hidden panels are not checked.
    if (m_addressShown && !addressGroupPasses(m_address, m_addressRules))
        return false;

    if (m_maskShown) {
        if (allEmpty(m_mask)) {
            warnUser(IpAddressRules::enterMask());
            // After the warning the default mask is proposed, so pressing OK again can pass.
            fillDefaultMask();
            m_mask->field(0)->setFocus();
            return false;
        }
        const Octets mask = m_mask->address();
        const auto verdict = IpAddressRules::checkMask(mask, m_mask->field(0)->text().isEmpty());
        if (verdict != IpAddressRules::MaskVerdict::Accepted) {
            warnUser(IpAddressRules::maskMessage(verdict));
            // A rejected mask is written back as the octets it was judged on.
            setOctets(m_mask, mask);
            m_mask->field(0)->setFocus();
            return false;
        }
    }

    if (m_wanShown) {
        // With DNS only a non-empty host name is required; with Static IP the WAN group gets the
        // same checks as the address.
        if (m_dns->isChecked()) {
            if (m_hostName->text().isEmpty()) {
                warnUser(IpAddressRules::enterHostName());
                m_hostName->setFocus();
                return false;
            }
        } else if (!addressGroupPasses(m_wan, m_wanRules)) {
            return false;
        }
    }
    return true;
}

void IpConfigDialog::store()
{
    SettingsRecord& s = *m_context.settings;
    // The DNS/static choice reaches the settings in both modes, but only when the WAN panel was
    // shown and the choice differs. Mode 1 stops here, because configure() writes the address
    // itself.
    if (m_wanShown && m_dns->isChecked() != s.hasFlag(SettingsRecord::WanByHostName))
        s.setFlag(SettingsRecord::WanByHostName, m_dns->isChecked());
    if (m_mode != 0)
        return;

    ApplicationConfig& config = *m_context.config;
    const Octets ip = address();
    const Octets mask = m_mask->address();
    const Octets gateway = m_gateway->address();
    // Read after the flag may have changed above, so the comparison uses the choice just made.
    const bool byName = s.hasFlag(SettingsRecord::WanByHostName);
    // Values from a hidden WAN panel fall back to the stored ones, so a hidden panel never counts
    // as a change.
    const Octets wanIp = m_wanShown ? wanAddress() : s.wanAddress();
    const QByteArray host = m_wanShown ? storedHostName(hostName()) : s.wanHostName();
    const bool changed = ip != config.networkAddress(0) || mask != config.networkAddress(1)
        || gateway != config.networkAddress(2) || (!byName && wanIp != s.wanAddress())
        || (byName && host != s.wanHostName());
    // Nothing is written or saved when none of the compared values differs.
    if (!changed)
        return;
    config.setNetworkAddress(0, ip);
    config.setNetworkAddress(1, mask);
    config.setNetworkAddress(2, gateway);
    if (byName)
        s.setWanHostName(host);
    else
        s.setWanAddress(wanIp);
    // The application is saved and the update-file entry added only with an application open; the
    // settings record is saved afterwards by configure().
    if (m_context.applicationOpen) {
        if (m_context.saveApplication)
            m_context.saveApplication();
        if (m_context.addConfigEntry)
            m_context.addConfigEntry();
    }
}

void IpConfigDialog::accept()
{
    // A failed check keeps the dialog open; store() runs only after every check has passed.
    if (!checksPass())
        return;
    store();
    QDialog::accept();
}

void IpConfigDialog::done(int result)
{
    // Both OK and Cancel end in done(), so the placement is stored on every close.
    WindowPlacement::store(m_app.windowPositions(), this, WindowId);
    QDialog::done(result);
}

void IpConfigDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        if (m_context.help)
            m_context.help();
        else
            m_app.showHelp(HelpTopic);
        // F1 is consumed here and is not passed on to QDialog.
        return;
    }
    QDialog::keyPressEvent(event);
}

void IpConfigDialog::warnUser(const QString& text)
{
    m_app.prompter().message(IpAddressRules::caption(), text, Prompter::Icon::Warning);
}

bool IpConfigDialog::configure(
    base::AppContext& app, int mode, Context context, QWidget* parent, const Runner& runner)
{
    SettingsRecord& s = *context.settings;
    const bool lan = s.hasFlag(SettingsRecord::Lan);
    const bool wan = s.hasFlag(SettingsRecord::Wan);
    // Outside mode 0, with neither LAN nor WAN set, there is nothing to ask, and the caller goes
    // on.
    if (mode != 0 && !lan && !wan)
        return true;
    // Mode 3 becomes 2 (no dialog) with an application open and 1 otherwise.
    if (mode == 3)
        mode = context.applicationOpen ? 2 : 1;

    // The copy lets the final comparison see every change to the settings, including the WAN
    // choice written by store().
    const SettingsRecord before = s;
    // These start at the stored values, so mode 2 and hidden panels write back what was already
    // there.
    Octets ip = currentAddress(context);
    Octets wanIp = s.wanAddress();
    QByteArray host = s.wanHostName();

    if (mode != 2) {
        IpConfigDialog dialog(app, mode, context, parent);
        // A runner replaces exec(), so the dialog can be driven without a modal loop.
        const int result = runner ? runner(dialog) : dialog.exec();
        if (result != QDialog::Accepted)
            return false;
        if (dialog.addressShown())
            ip = dialog.address();
        if (dialog.wanShown()) {
            wanIp = dialog.wanAddress();
            host = storedHostName(dialog.hostName());
        }
    }

    // LAN takes precedence: with both flags set, only ipBase is updated. The WAN target is written
    // only for WAN without LAN, by host name or by address as the flag says.
    if (lan) {
        if (ip != s.ipBase())
            s.setIpBase(ip);
    } else if (wan) {
        if (s.hasFlag(SettingsRecord::WanByHostName)) {
            if (host != s.wanHostName())
                s.setWanHostName(host);
        } else if (wanIp != s.wanAddress()) {
            s.setWanAddress(wanIp);
        }
    }
    // Whatever changed in the settings here, the dialog's WAN choice and target included,
    // is saved.
    if (!(s == before) && context.saveSettings)
        context.saveSettings();
    return true;
}

} // namespace tillwise::comms
