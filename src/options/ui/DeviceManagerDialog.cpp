/*
 * Edits which device sits on each serial port and where the computer connects, working on a copy
 * (m_ports) built from the open application's configuration. The tab bar picks a port. showSlot
 * then shows either an empty page, for the port the computer itself uses, or the controls filled
 * from that port's slot. Handlers write each choice into m_ports and mostly call showSlot again,
 * since the device type decides which fields appear. m_showing is set while showSlot fills the
 * controls, so the change signals this raises write nothing back. OK stores the copy, Cancel drops
 * it, and both keep the window position.
 */
#include "options/ui/DeviceManagerDialog.h"

#include "base/AppContext.h"
#include "base/Errors.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/DialogButtons.h"
#include "base/ui/WindowPlacement.h"
#include "options/DeviceLists.h"
#include "store/ApplicationStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::options {

namespace {

// Page indexes follow the order in which the constructor adds the pages to m_pages.
constexpr int ControlsPage = 0;
constexpr int EmptyPage = 1;

QString listName(const NamedValue& entry)
{
    return QString::fromLatin1(entry.name);
}

} // namespace

DeviceManagerDialog::DeviceManagerDialog(store::ApplicationStore& store, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_ports(OptionValues::fromConfig(store.config()))
{
    setObjectName(QStringLiteral("DeviceManagerDialog"));
    setWindowTitle(uiCaptionOr(TextId::DeviceManager, "Device Manager"));

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("PortTabs"));
    for (int port = 1; port <= DevicePorts::PortCount; ++port)
        m_tabs->addTab(QStringLiteral("COM %1").arg(port));
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildPortPage());
    m_pages->addWidget(new QWidget(m_pages));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildComputerPort());
    layout->addWidget(m_tabs);
    layout->addWidget(m_pages, 1);
    layout->addLayout(DialogButtons::okCancel(this));

    connect(m_tabs, &QTabBar::currentChanged, this, [this] { showSlot(); });
    // The connection is made after the tabs are added, so the first port is shown here by hand.
    showSlot();
    WindowPlacement::restore(m_store.context().windowPositions(), this, WindowId, QSize(500, 450));
}

QWidget* DeviceManagerDialog::buildComputerPort()
{
    auto* box = new QWidget(this);
    auto* title = new QLabel(uiCaptionOr(TextId::ComputerPortTitle, "Computer Port"), box);
    m_comRadio = new QRadioButton(QStringLiteral("COM Port:"), box);
    m_comRadio->setObjectName(QStringLiteral("RadioCom"));
    m_usbRadio = new QRadioButton(QStringLiteral("USB"), box);
    m_usbRadio->setObjectName(QStringLiteral("RadioUsb"));
    auto* group = new QButtonGroup(box);
    group->addButton(m_comRadio);
    group->addButton(m_usbRadio);
    m_comCombo = new QComboBox(box);
    m_comCombo->setObjectName(QStringLiteral("ComboComputerPort"));
    for (int port = 1; port <= DevicePorts::PortCount; ++port)
        m_comCombo->addItem(QStringLiteral("COM%1").arg(port));

    m_networkNote = new QLabel(box);
    m_networkNote->setObjectName(QStringLiteral("NetworkNote"));
    m_networkNote->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_networkNote->setWordWrap(true);
    m_networkNote->setText(uiText(TextId::NetworkSettingsFound) + QLatin1Char('\n')
        + uiText(TextId::NetworkSettingsMayBeLost));
    // Shown only when the copy already holds network assignments.
    m_networkNote->setVisible(m_ports.hasNetworkAssignments());

    if (m_ports.computerOnUsb()) {
        m_usbRadio->setChecked(true);
        m_comCombo->setEnabled(false);
        // Index -1 leaves the port list blank while the computer is on USB.
        m_comCombo->setCurrentIndex(-1);
    } else {
        m_comRadio->setChecked(true);
        // Ports are 1-based and combo entries 0-based, so COM3 is index 2.
        m_comCombo->setCurrentIndex(m_ports.computerPort() - 1);
    }
    // Only the COM radio is connected. The group is exclusive, so choosing USB unchecks COM and
    // raises its toggled signal too. The connections come after the initial state, so setting that
    // state writes nothing to the copy.
    connect(m_comRadio, &QRadioButton::toggled, this, [this] { computerPortChosen(); });
    connect(m_comCombo, &QComboBox::currentIndexChanged, this, [this] { computerPortChosen(); });

    auto* row = new QHBoxLayout;
    row->addWidget(m_comRadio);
    row->addWidget(m_comCombo);
    row->addSpacing(12);
    row->addWidget(m_usbRadio);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addLayout(row);
    layout->addWidget(m_networkNote);
    return box;
}

QComboBox* DeviceManagerDialog::addCombo(const char* name)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(24);
    return box;
}

QWidget* DeviceManagerDialog::buildPortPage()
{
    auto* page = new QWidget(this);
    m_activate = new QCheckBox(uiTextOr(TextId::Activate, "activate"), page);
    m_activate->setObjectName(QStringLiteral("CheckActivate"));
    m_heading = new QLabel(page);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);

    m_baud = addCombo("ComboBaudrate");
    fill(m_baud, DeviceLists::baudRates());
    m_wordSize = addCombo("ComboWordsize");
    fill(m_wordSize, DeviceLists::wordSizes());
    m_kind = addCombo("ComboDeviceKind");
    fill(m_kind, DeviceLists::kinds());
    m_role = addCombo("ComboPrinterRole");
    fill(m_role, DeviceLists::printerRoles());
    m_number = addCombo("ComboNumber");
    // The number and model lists are filled in showSlot, because their entries depend on the
    // device type.
    m_model = addCombo("ComboModel");

    auto* portForm = new QFormLayout;
    portForm->addRow(QStringLiteral("Baudrate:"), m_baud);
    portForm->addRow(QStringLiteral("Wordsize:"), m_wordSize);

    m_deviceFields = new QWidget(page);
    auto* deviceForm = new QFormLayout(m_deviceFields);
    deviceForm->setContentsMargins(0, 0, 0, 0);
    deviceForm->addRow(uiTextOr(TextId::DeviceType, "Device Type:"), m_kind);
    m_roleLabel = new QLabel(uiTextOr(TextId::PrinterTypeLabel, "Printer Type:"), m_deviceFields);
    deviceForm->addRow(m_roleLabel, m_role);
    m_numberLabel = new QLabel(uiTextOr(TextId::NumberLabel, "Number:"), m_deviceFields);
    deviceForm->addRow(m_numberLabel, m_number);
    m_modelLabel = new QLabel(uiTextOr(TextId::ModelType, "TYPE:"), m_deviceFields);
    deviceForm->addRow(m_modelLabel, m_model);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_activate);
    layout->addWidget(m_heading);
    layout->addLayout(portForm);
    layout->addWidget(m_deviceFields);
    layout->addStretch(1);

    connect(m_activate, &QCheckBox::toggled, this, &DeviceManagerDialog::activateToggled);
    connect(m_baud, &QComboBox::currentIndexChanged, this, [this] { formatChosen(); });
    connect(m_wordSize, &QComboBox::currentIndexChanged, this, [this] { formatChosen(); });
    connect(m_kind, &QComboBox::currentIndexChanged, this, &DeviceManagerDialog::kindChosen);
    connect(m_role, &QComboBox::currentIndexChanged, this, &DeviceManagerDialog::roleChosen);
    connect(m_number, &QComboBox::currentIndexChanged, this, &DeviceManagerDialog::numberChosen);
    connect(m_model, &QComboBox::currentIndexChanged, this, &DeviceManagerDialog::modelChosen);
    return page;
}

void DeviceManagerDialog::fill(QComboBox* box, std::span<const NamedValue> list)
{
    // The model list is refilled on every showSlot, so clearing prevents duplicates. The
    // currentIndexChanged(-1) that clearing emits is ignored by the handlers.
    box->clear();
    for (const NamedValue& entry : list)
        box->addItem(listName(entry), entry.value);
}

int DeviceManagerDialog::shownPort() const
{
    // Tab index 0 is COM 1.
    return m_tabs->currentIndex() + 1;
}

void DeviceManagerDialog::showPort(int port)
{
    m_tabs->setCurrentIndex(port - 1);
}

void DeviceManagerDialog::showSlot()
{
    const int port = shownPort();
    const bool computerHere = !m_ports.computerOnUsb() && m_ports.computerPort() == port;
    // The computer's own port holds no device, so it gets the empty page and none of the controls
    // below are touched.
    m_pages->setCurrentIndex(computerHere ? EmptyPage : ControlsPage);
    if (computerHere)
        return;

    // Setting the controls below raises their change signals, and every handler returns early
    // while this is true.
    m_showing = true;
    const PortSlot& slot = m_ports.slot(port);
    m_heading->setText(QStringLiteral("COM PORT %1").arg(port));
    m_activate->setChecked(!slot.empty());
    m_baud->setCurrentIndex(m_ports.baudIndex(port));
    m_wordSize->setCurrentIndex(m_ports.wordSizeIndex(port));

    const int type = slot.type;
    const bool printer = DeviceLists::isPrinter(type);
    // A device that is none of the kinds (no device included) shows as "None".
    int kind = DeviceLists::indexOf(DeviceLists::kinds(), printer ? 1 : type);
    // Printers share the kind entry with value 1; their exact type is chosen in the role list.
    if (kind < 0 || type < 0)
        kind = DeviceLists::indexOf(DeviceLists::kinds(), 0);
    m_kind->setCurrentIndex(kind);

    m_roleLabel->setVisible(printer);
    m_role->setVisible(printer);
    if (printer) {
        m_role->setCurrentIndex(DeviceLists::indexOf(DeviceLists::printerRoles(), type));
    }

    // Type 4 offers numbers 1 to 8 and type 5 numbers 1 to 2. The stored number is 1-based, so
    // number 2 selects index 1.
    const bool numbered = type == 4 || type == 5;
    m_numberLabel->setVisible(numbered);
    m_number->setVisible(numbered);
    if (numbered) {
        m_number->clear();
        for (int n = 1; n <= (type == 4 ? 8 : 2); ++n)
            m_number->addItem(QString::number(n));
        m_number->setCurrentIndex(slot.number - 1);
    }

    const std::span<const NamedValue> models = DeviceLists::modelsOf(type);
    m_modelLabel->setVisible(!models.empty());
    m_model->setVisible(!models.empty());
    if (!models.empty()) {
        fill(m_model, models);
        int index = DeviceLists::indexOf(models, slot.model);
        // An unknown stored model selects the entry with value -1. Without such an entry the index
        // stays -1 and the list is blank.
        if (index < 0)
            index = DeviceLists::indexOf(models, -1);
        m_model->setCurrentIndex(index);
    }

    // The activate box itself stays enabled, so an empty slot can be ticked again.
    const bool enabled = m_activate->isChecked();
    for (QWidget* control :
        { static_cast<QWidget*>(m_baud), static_cast<QWidget*>(m_wordSize), m_deviceFields })
        control->setEnabled(enabled);
    m_showing = false;
}

void DeviceManagerDialog::computerPortChosen()
{
    if (m_comRadio->isChecked()) {
        m_comCombo->setEnabled(true);
        // Coming from USB the list is blank. COM1 is chosen with signals blocked, so this method
        // is not re-entered through currentIndexChanged.
        if (m_comCombo->currentIndex() < 0) {
            const QSignalBlocker blocker(m_comCombo);
            m_comCombo->setCurrentIndex(0);
        }
        m_ports.setComputerCom(m_comCombo->currentIndex() + 1);
    } else {
        m_comCombo->setEnabled(false);
        m_ports.setComputerUsb();
    }
    // Moving the computer may turn the shown tab into the empty page, or back.
    showSlot();
}

void DeviceManagerDialog::activateToggled(bool on)
{
    // Ticks made by showSlot itself are ignored.
    if (m_showing)
        return;
    // Ticking only enables the controls; the slot stays empty until a kind is chosen.
    if (on) {
        m_baud->setEnabled(true);
        m_wordSize->setEnabled(true);
        m_deviceFields->setEnabled(true);
        return;
    }
    // Unticking clears the slot at once and shows it again as empty.
    m_ports.clearSlot(shownPort());
    showSlot();
}

void DeviceManagerDialog::kindChosen(int index)
{
    if (m_showing || index < 0)
        return;
    // The item data is the type value, not the list index; showSlot then shows the fields that
    // type needs.
    m_ports.setType(shownPort(), m_kind->itemData(index).toInt());
    showSlot();
}

void DeviceManagerDialog::roleChosen(int index)
{
    if (m_showing || index < 0)
        return;
    // The role list carries the exact printer type, which replaces the type set through the kind
    // list.
    m_ports.setType(shownPort(), m_role->itemData(index).toInt());
    showSlot();
}

void DeviceManagerDialog::numberChosen(int index)
{
    if (m_showing || index < 0)
        return;
    m_ports.setNumber(shownPort(), index + 1);
    showSlot();
}

void DeviceManagerDialog::modelChosen(int index)
{
    if (m_showing || index < 0)
        return;
    // There is no showSlot here, because the model changes no other field.
    m_ports.setModel(shownPort(), m_model->itemData(index).toInt());
}

void DeviceManagerDialog::formatChosen()
{
    if (m_showing)
        return;
    // A blank list (-1) is stored as its first entry.
    m_ports.setPortFormat(
        shownPort(), std::max(0, m_baud->currentIndex()), std::max(0, m_wordSize->currentIndex()));
}

void DeviceManagerDialog::accept()
{
    // A failed store is reported, but the dialog closes either way.
    showIfFailed(m_store.context().prompter(), m_ports.result().store(m_store));
    WindowPlacement::store(m_store.context().windowPositions(), this, WindowId);
    QDialog::accept();
}

void DeviceManagerDialog::reject()
{
    // Cancel leaves the configuration unchanged; only the window position is saved.
    WindowPlacement::store(m_store.context().windowPositions(), this, WindowId);
    QDialog::reject();
}

} // namespace tillwise::options
