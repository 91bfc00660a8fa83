/*
 * Edits the link part of the connection settings. build creates the controls, load copies the
 * SettingsRecord and preferences into them, and updateEnabling greys out the COM-only controls. On
 * OK, accept writes the controls back and calls the context's save hook. Every way of closing goes
 * through done, which stores the window placement. All data access goes through Context, so the
 * dialog can run against either the program's store or another settings record.
 */
#include "comms/ui/ConnectionSettingsDialog.h"

#include "base/AppContext.h"
#include "base/Errors.h"
#include "base/HelpRequest.h"
#include "base/ProgramPreferences.h"
#include "base/SettingsRecord.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/DialogButtons.h"
#include "base/ui/HelpKey.h"
#include "base/ui/WindowPlacement.h"
#include "comms/ui/ComPortBox.h"
#include "comms/ui/SerialFields.h"
#include "store/ApplicationStore.h"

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

namespace tillwise::comms {

namespace {

constexpr int WindowId = 838;
// These are the flag bits that accept clears and then sets again from the controls. Any other bit
// of linkFlags, such as WanByHostName, passes through unchanged.
constexpr std::uint16_t RewrittenBits = SettingsRecord::SeveralRegisters
    | SettingsRecord::SetClockAfterSend | SettingsRecord::DialPrompting
    | SettingsRecord::InventoryRegisterOneOnly | SettingsRecord::Lan | SettingsRecord::Wan
    | SettingsRecord::ThaiFont;

// Sets a control's text from the UI table; a control whose text is empty is hidden.
void setTextOrHide(QAbstractButton* control, const QString& text)
{
    control->setText(text);
    control->setVisible(!text.isEmpty());
}

} // namespace

// The returned context points into the store's own settings and preferences, so the dialog edits
// them in place. The store must outlive the dialog.
ConnectionSettingsDialog::Context ConnectionSettingsDialog::Context::program(
    store::ApplicationStore& store)
{
    Context c;
    c.settings = &store.context().settings();
    c.load = &store.context().preferences();
    c.saveSettings
        = [&store] { return showIfFailed(store.context().prompter(), store.saveSettings()); };
    return c;
}

ConnectionSettingsDialog::ConnectionSettingsDialog(
    base::AppContext& app, Context context, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("TSettingsForm"));
    // The order matters: load needs the widgets from build, and updateEnabling reads the radio
    // states that load sets.
    build();
    load();
    updateEnabling();
    // The placement is restored last, once the layout is complete, so sizeHint gives the real
    // default size.
    WindowPlacement::restore(m_app.windowPositions(), this, WindowId, sizeHint());
}

ConnectionSettingsDialog::~ConnectionSettingsDialog() = default;

void ConnectionSettingsDialog::build()
{
    setWindowTitle(uiCaption(TextId::Settings));
    auto* root = new QVBoxLayout(this);

    auto* linkBox = new QGroupBox(this);
    auto* linkGrid = new QGridLayout(linkBox);
    m_com = new QRadioButton(QStringLiteral("&COM"), linkBox);
    m_com->setObjectName(QStringLiteral("RB_com"));
    // SerialFields supplies the COM box, baud box and auto-scan check box. It is held by
    // unique_ptr, while the widgets it hands out are laid out in linkBox.
    m_serialFields
        = std::make_unique<SerialFields>(m_context.ports, QStringLiteral("CHB_autoscan"), linkBox);
    m_comPort = m_serialFields->comPort();
    m_baud = m_serialFields->baud();
    m_autoScan = m_serialFields->autoScan();
    // This overrides whatever text SerialFields gave the auto-scan box.
    m_autoScan->setText(QStringLiteral("automatic Scan"));
    m_lan = new QRadioButton(QStringLiteral("&LAN ") + uiText(TextId::EthernetConnection), linkBox);
    m_lan->setObjectName(QStringLiteral("RB_lan_876"));
    m_wan = new QRadioButton(QStringLiteral("&WAN ") + uiText(TextId::EthernetConnection), linkBox);
    m_wan->setObjectName(QStringLiteral("RB_wan_876"));
    // COM, LAN and WAN share linkBox as their parent, so Qt's auto-exclusive radio buttons make
    // them one choice. The register pair and the three format buttons form their own groups in the
    // same way.
    linkGrid->addWidget(m_com, 0, 0);
    linkGrid->addWidget(m_comPort, 0, 1);
    linkGrid->addWidget(m_baud, 0, 2);
    linkGrid->addWidget(m_autoScan, 1, 1);
    linkGrid->addWidget(m_lan, 2, 0, 1, 3);
    linkGrid->addWidget(m_wan, 3, 0, 1, 3);
    root->addWidget(linkBox);

    auto* registerBox = new QGroupBox(this);
    auto* registerLayout = new QHBoxLayout(registerBox);
    m_direct = new QRadioButton(registerBox);
    m_direct->setObjectName(QStringLiteral("RB_direct_43"));
    m_several = new QRadioButton(registerBox);
    m_several->setObjectName(QStringLiteral("RB_network_44"));
    // When the UI table has no text, the option disappears. accept checks these texts again to
    // decide whether the register choice counts.
    setTextOrHide(m_direct, uiText(TextId::DirectConnection));
    setTextOrHide(m_several, uiText(TextId::NetworkConnection));
    registerLayout->addWidget(m_direct);
    registerLayout->addWidget(m_several);
    root->addWidget(registerBox);

    auto* formatBox = new QGroupBox(QStringLiteral("Report Format"), this);
    formatBox->setObjectName(QStringLiteral("GB_reportformat"));
    auto* formatLayout = new QVBoxLayout(formatBox);
    m_formatText = new QRadioButton(formatBox);
    m_formatText->setObjectName(QStringLiteral("RB_text_796"));
    m_formatBinary = new QRadioButton(formatBox);
    m_formatBinary->setObjectName(QStringLiteral("RB_binary_797"));
    m_formatBoth = new QRadioButton(formatBox);
    m_formatBoth->setObjectName(QStringLiteral("RB_both_798"));
    setTextOrHide(m_formatText, uiText(TextId::TextCsv));
    setTextOrHide(m_formatBinary, uiText(TextId::BinaryVrb));
    setTextOrHide(m_formatBoth, uiText(TextId::TextAndBinary));
    formatLayout->addWidget(m_formatText);
    formatLayout->addWidget(m_formatBinary);
    formatLayout->addWidget(m_formatBoth);
    root->addWidget(formatBox);

    auto* modemRow = new QHBoxLayout;
    auto* modemLabel = new QLabel(QStringLiteral("Modem Init"), this);
    modemLabel->setObjectName(QStringLiteral("L_modem"));
    m_modem = new QLineEdit(this);
    m_modem->setObjectName(QStringLiteral("E_modem"));
    // Matches the 39-byte cut in accept. A Latin-1 conversion gives one byte per character, so 39
    // characters fit exactly.
    m_modem->setMaxLength(39);
    modemLabel->setBuddy(m_modem);
    modemRow->addWidget(modemLabel);
    modemRow->addWidget(m_modem);
    root->addLayout(modemRow);

    m_clock = new QCheckBox(this);
    m_clock->setObjectName(QStringLiteral("CHB_time_45"));
    m_dialPrompting = new QCheckBox(this);
    m_dialPrompting->setObjectName(QStringLiteral("CHB_dial_734"));
    m_inventory = new QCheckBox(this);
    m_inventory->setObjectName(QStringLiteral("CHB_inventory_822"));
    m_thaiFont = new QCheckBox(this);
    m_thaiFont->setObjectName(QStringLiteral("CHB_thai_1178"));
    setTextOrHide(m_clock, uiText(TextId::TimeAndDate));
    setTextOrHide(m_dialPrompting, uiText(TextId::DialPrompting));
    setTextOrHide(m_inventory, uiText(TextId::InventoryOnlyInRegister1));
    setTextOrHide(m_thaiFont, uiText(TextId::ThaiFont));
    for (QCheckBox* box : { m_clock, m_dialPrompting, m_inventory, m_thaiFont })
        root->addWidget(box);

    // A help hook supplied in the context takes precedence; otherwise the fixed topic 906000 is
    // shown. The same lambda serves the Help button and F1.
    const auto help = [this] {
        if (m_context.help)
            m_context.help();
        else
            m_app.showHelp(906000);
    };
    root->addLayout(DialogButtons::okCancelHelp(this, 54, help));
    HelpKey::onF1(this, help);

    // Only the link choice changes which controls are enabled, so only these three buttons are
    // wired to updateEnabling.
    for (QRadioButton* b : { m_com, m_lan, m_wan })
        connect(b, &QRadioButton::toggled, this, [this] { updateEnabling(); });
}

void ConnectionSettingsDialog::load()
{
    const SettingsRecord& s = *m_context.settings;
    const std::uint16_t flags = s.linkFlags();
    // If both bits are set, LAN wins. If neither is set, the link is COM.
    if (flags & SettingsRecord::Lan)
        m_lan->setChecked(true);
    else if (flags & SettingsRecord::Wan)
        m_wan->setChecked(true);
    else
        m_com->setChecked(true);
    m_serialFields->load(s, m_context.load->automaticScan);
    ((flags & SettingsRecord::SeveralRegisters) ? m_several : m_direct)->setChecked(true);
    const int format = s.reportFormat();
    (format == 1 ? m_formatBinary : format == 2 ? m_formatBoth : m_formatText)->setChecked(true);
    m_modem->setText(QString::fromLatin1(s.modemInit()));
    m_clock->setChecked(flags & SettingsRecord::SetClockAfterSend);
    m_dialPrompting->setChecked(flags & SettingsRecord::DialPrompting);
    m_inventory->setChecked(flags & SettingsRecord::InventoryRegisterOneOnly);
    m_thaiFont->setChecked(flags & SettingsRecord::ThaiFont);
}

void ConnectionSettingsDialog::updateEnabling()
{
    const bool com = m_com->isChecked();
    // Port, baud, auto scan, dial prompting and modem init apply only to a COM link, so they are
    // disabled for LAN or WAN.
    for (QWidget* w :
        std::initializer_list<QWidget*> { m_comPort, m_baud, m_dialPrompting, m_modem, m_autoScan })
        w->setEnabled(com);
}

void ConnectionSettingsDialog::accept()
{
    SettingsRecord& s = *m_context.settings;
    // Example: with stored flags Lan | WanByHostName, this leaves WanByHostName set. The checked
    // controls below then add their bits back.
    std::uint16_t flags = s.linkFlags() & static_cast<std::uint16_t>(~RewrittenBits);
    // With both register-connection texts empty, several registers are off.
    const bool registerChoiceShown = !m_direct->text().isEmpty() || !m_several->text().isEmpty();
    // If both register texts are empty, both buttons are hidden and SeveralRegisters stays
    // cleared, whatever radio is checked.
    if (registerChoiceShown && m_several->isChecked())
        flags |= SettingsRecord::SeveralRegisters;
    if (m_clock->isChecked())
        flags |= SettingsRecord::SetClockAfterSend;
    if (m_dialPrompting->isChecked())
        flags |= SettingsRecord::DialPrompting;
    if (m_inventory->isChecked())
        flags |= SettingsRecord::InventoryRegisterOneOnly;
    if (m_lan->isChecked())
        flags |= SettingsRecord::Lan;
    if (m_wan->isChecked())
        flags |= SettingsRecord::Wan;
    if (m_thaiFont->isChecked())
        flags |= SettingsRecord::ThaiFont;
    s.setLinkFlags(flags);

    s.setBaudIndex(m_baud->currentIndex());
    // Auto scan is a program preference, not part of the settings record.
    m_context.load->automaticScan = m_autoScan->isChecked();
    const std::uint16_t port = m_comPort->selectedPort();
    // 0xFFFF means no entry is selected, so the stored port index is left as it was.
    if (port != 0xFFFF)
        s.setComPortIndex(port);
    // This mirrors load: binary is 1, both is 2, and otherwise 0 (text).
    s.setReportFormat(m_formatBinary->isChecked() ? 1 : m_formatBoth->isChecked() ? 2 : 0);
    s.setModemInit(m_modem->text().toLatin1().left(39));
    if (m_context.saveSettings)
        m_context.saveSettings();
    QDialog::accept();
}

// This runs for OK, Cancel and closing alike, so the placement is saved on every exit.
void ConnectionSettingsDialog::done(int result)
{
    WindowPlacement::store(m_app.windowPositions(), this, WindowId);
    QDialog::done(result);
}

bool ConnectionSettingsDialog::run(store::ApplicationStore& store, QWidget* parent)
{
    // The dialog is built on the stack for the program's store and returns true only if it was
    // accepted.
    ConnectionSettingsDialog form(store.context(), Context::program(store), parent);
    return form.exec() == QDialog::Accepted;
}

} // namespace tillwise::comms
