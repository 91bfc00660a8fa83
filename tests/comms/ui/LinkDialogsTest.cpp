/*
 * Tests for the two dialogs that edit link settings, InterfaceSettingsDialog and
 * ConnectionSettingsDialog. Each test fills a Records bundle and gives the dialog a Context of
 * pointers into it, plus callbacks that count saves. It then drives widgets found by object name,
 * through sent focus events, typed keys, setters and clicks. Finally it presses OK and checks the
 * record fields, the flag bits and the save counts. The dialogs are never shown, so focus changes
 * are sent straight to the widget rather than moved by the window system.
 */
#include "TestApp.h"
#include "base/ProgramPreferences.h"
#include "base/SettingsRecord.h"
#include "comms/ui/ComPortBox.h"
#include "comms/ui/ConnectionSettingsDialog.h"
#include "comms/ui/InterfaceSettingsDialog.h"
#include "comms/ui/NumberField.h"
#include "store/ApplicationConfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::comms;

namespace {

// Flag bits that do not describe the link itself; the confirm test sets them beforehand and
// expects them unchanged after each OK.
constexpr std::uint16_t KeptBits = SettingsRecord::SetClockAfterSend | SettingsRecord::DialPrompting
    | SettingsRecord::InventoryRegisterOneOnly | SettingsRecord::ThaiFont
    | SettingsRecord::CloseOpenTransaction;

// Sends a focus-out straight to the widget, so a NumberField runs its leave check (reverting an
// out-of-range entry) even though no window holds real focus.
void leave(QWidget* field)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

// Matching focus-in, sent before typing so the field begins an edit as if the user had tabbed into
// it.
void enter(QWidget* field)
{
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(field, &in);
}

// The records a dialog edits, with counters for what it saves.
struct Records {
    SettingsRecord settings;
    ProgramPreferences load;
    WorkingWanPort wanPort;
    ApplicationConfig application;
    // Bumped by the context's save callbacks; each callback returns true because the
    // pre-incremented count is at least 1, so saves always report success.
    int settingsSaves = 0;
    int applicationSaves = 0;
    // Counts addConfigEntry calls, which only the interface dialog makes.
    int configEntries = 0;

    // The lambdas capture this, so a Records must outlive any dialog built from its context.
    // withApplication=false leaves application null, which the tests use for the case where no
    // application is open. autoScan is written into load before the dialog reads it.
    InterfaceSettingsDialog::Context comContext(bool withApplication, bool autoScan = false)
    {
        load.automaticScan = autoScan;
        InterfaceSettingsDialog::Context c;
        c.settings = &settings;
        c.load = &load;
        c.wanPort = &wanPort;
        c.application = withApplication ? &application : nullptr;
        c.saveSettings = [this] { return ++settingsSaves > 0; };
        c.saveApplication = [this] { return ++applicationSaves > 0; };
        c.addConfigEntry = [this] { ++configEntries; };
        c.ports.setMapping(1, QString()); // no environment surprises for COM1
        return c;
    }

    // Carries only the settings, the load preferences and one save callback; automatic scanning is
    // always switched off here.
    ConnectionSettingsDialog::Context settingsContext()
    {
        load.automaticScan = false;
        ConnectionSettingsDialog::Context c;
        c.settings = &settings;
        c.load = &load;
        c.saveSettings = [this] { return ++settingsSaves > 0; };
        return c;
    }
};

// Looks a widget up by object name. On a miss, EXPECT_NE records a non-fatal failure tagged with
// the name, and the pointer is returned anyway, possibly null.
template <typename T> T* child(QWidget& dialog, const char* name)
{
    T* found = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The OK click runs the dialog's accept path, which writes the widgets back into the records and
// calls the save callbacks.
void clickOk(QWidget& dialog)
{
    child<QPushButton>(dialog, "B_ok_52")->click();
}

} // namespace

TEST(InterfaceSettingsDialog, OctetAbove255RevertsWhenLeft)
{
    Records r;
    // LAN enables the IP base fields. individual=true makes the port field editable, as the
    // enabling test shows it follows that checkbox.
    r.settings.setIpBase({ 192, 168, 0, 10 });
    r.settings.setLinkFlags(SettingsRecord::Lan);
    r.wanPort.individual = true;
    InterfaceSettingsDialog dialog(testApp(), r.comContext(false));
    NumberField* octet = child<NumberField>(dialog, "E_ip4");
    ASSERT_EQ(octet->text(), QStringLiteral("10"));

    enter(octet);
    octet->selectAll();
    // selectAll made the keystrokes replace the old "10"; while focus stays, 300 is shown as
    // typed, and only leaving the field reverts it.
    QTest::keyClicks(octet, QStringLiteral("300"));
    EXPECT_EQ(octet->text(), QStringLiteral("300"));
    leave(octet);
    EXPECT_EQ(octet->text(), QStringLiteral("10"));

    // Letters are refused, at most three digits are kept, 255 stays.
    enter(octet);
    octet->selectAll();
    // Of the characters 2,x,5,a,5,9, the letters are refused; 2, 5 and 5 fill the three digits and
    // the last 9 is dropped, giving 255.
    QTest::keyClicks(octet, QStringLiteral("2x5a59"));
    EXPECT_EQ(octet->text(), QStringLiteral("255"));
    leave(octet);
    EXPECT_EQ(octet->text(), QStringLiteral("255"));

    NumberField* port = child<NumberField>(dialog, "E_wanport");
    // setValue gives the field a known value to fall back to; 70000 is typed, rejected on leave,
    // and the field shows 2030 again.
    port->setValue(2030);
    enter(port);
    port->selectAll();
    QTest::keyClicks(port, QStringLiteral("70000"));
    leave(port);
    EXPECT_EQ(port->text(), QStringLiteral("2030"));
}

TEST(InterfaceSettingsDialog, EnablingFollowsTheChoices)
{
    struct Case {
        const char* name;
        std::uint16_t flags;
        bool com, lanWan, ipBase, wanChoice, wanStatic, hostName;
    };
    // No flags means serial, which enables only the COM controls. LAN enables the LAN/WAN choice
    // and the IP base. WAN enables the static/name choice and then either the static address or
    // the host name, depending on WanByHostName.
    const Case cases[] = {
        { "serial", 0, true, false, false, false, false, false },
        { "LAN", SettingsRecord::Lan, false, true, true, false, false, false },
        { "WAN static", SettingsRecord::Wan, false, true, false, true, true, false },
        { "WAN by name", SettingsRecord::Wan | SettingsRecord::WanByHostName, false, true, false,
            true, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Records r;
        r.settings.setLinkFlags(c.flags);
        InterfaceSettingsDialog dialog(testApp(), r.comContext(false));
        EXPECT_EQ(child<QComboBox>(dialog, "CB_comport")->isEnabled(), c.com);
        EXPECT_EQ(child<QComboBox>(dialog, "CB_baudrate")->isEnabled(), c.com);
        EXPECT_EQ(child<QCheckBox>(dialog, "CHB_autoscan_1441")->isEnabled(), c.com);
        EXPECT_EQ(child<QRadioButton>(dialog, "RB_lan_1458")->isEnabled(), c.lanWan);
        EXPECT_EQ(child<QLineEdit>(dialog, "E_ip1")->isEnabled(), c.ipBase);
        EXPECT_EQ(child<QLineEdit>(dialog, "E_mask1")->isEnabled(), c.ipBase);
        EXPECT_EQ(child<QLineEdit>(dialog, "E_gateway4")->isEnabled(), c.ipBase);
        EXPECT_EQ(child<QRadioButton>(dialog, "RB_static_1010")->isEnabled(), c.wanChoice);
        EXPECT_EQ(child<QCheckBox>(dialog, "CHB_wanport_1560")->isEnabled(), c.wanChoice);
        EXPECT_EQ(child<QLineEdit>(dialog, "E_wan1")->isEnabled(), c.wanStatic);
        EXPECT_EQ(child<QLineEdit>(dialog, "E_url")->isEnabled(), c.hostName);
    }

    // Switching to network at run time moves the enabling along.
    Records r;
    // A fresh Records has no link flags, so this dialog starts on serial.
    InterfaceSettingsDialog dialog(testApp(), r.comContext(false));
    child<QRadioButton>(dialog, "RB_network_1409")->setChecked(true);
    EXPECT_FALSE(child<QComboBox>(dialog, "CB_comport")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>(dialog, "RB_wan_1459")->isEnabled());
    // The WAN port field stays disabled until its own checkbox is ticked, even once network is
    // chosen.
    EXPECT_FALSE(child<QLineEdit>(dialog, "E_wanport")->isEnabled());
    child<QCheckBox>(dialog, "CHB_wanport_1560")->setChecked(true);
    EXPECT_TRUE(child<QLineEdit>(dialog, "E_wanport")->isEnabled());
}

TEST(InterfaceSettingsDialog, ConfirmingRewritesOnlyTheConnectionBits)
{
    Records r;
    r.settings.setLinkFlags(KeptBits | SettingsRecord::Wan | SettingsRecord::WanByHostName);
    r.settings.setBaudIndex(9); // out of range: shown as 9600
    // Index 4 is shown as COM5 with device /dev/ttyS4: the index counts from zero while the COM
    // number counts from one.
    r.settings.setComPortIndex(4);
    InterfaceSettingsDialog dialog(testApp(), r.comContext(true));
    EXPECT_EQ(child<QComboBox>(dialog, "CB_baudrate")->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(
        child<QComboBox>(dialog, "CB_comport")->currentText(), QStringLiteral("COM5 (/dev/ttyS4)"));

    child<QRadioButton>(dialog, "RB_network_1409")->setChecked(true);
    child<QRadioButton>(dialog, "RB_lan_1458")->setChecked(true);
    // Network, LAN and several registers are chosen in turn; the last adds SeveralRegisters to the
    // saved flags.
    child<QRadioButton>(dialog, "RB_networkreg_44")->setChecked(true);
    const char* base[] = { "10", "0", "0", "20" };
    const char* mask[] = { "255", "255", "255", "0" };
    for (int i = 0; i < 4; ++i) {
        child<QLineEdit>(dialog, ("E_ip" + std::to_string(i + 1)).c_str())
            ->setText(QString::fromLatin1(base[i]));
        child<QLineEdit>(dialog, ("E_mask" + std::to_string(i + 1)).c_str())
            ->setText(QString::fromLatin1(mask[i]));
    }
    // A non-numeric gateway is accepted on OK and saved as 0.0.0.0.
    child<QLineEdit>(dialog, "E_gateway1")->setText(QStringLiteral("x"));
    clickOk(dialog);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Wan is cleared and Lan set, SeveralRegisters comes from the register choice, and KeptBits
    // pass through. WanByHostName also stays, because choosing LAN does not touch it.
    EXPECT_EQ(r.settings.linkFlags(),
        KeptBits | SettingsRecord::WanByHostName | SettingsRecord::Lan
            | SettingsRecord::SeveralRegisters);
    // The out-of-range index 9 was shown as 9600 and is saved as index 3, the position of 9600 in
    // the baud list.
    EXPECT_EQ(r.settings.baudIndex(), 3);
    EXPECT_EQ(r.settings.comPortIndex(), 4);
    EXPECT_EQ(r.settings.ipBase(), (std::array<std::uint8_t, 4> { 10, 0, 0, 20 }));
    // The application receives the IP base in slot 0, the mask in slot 1 and the gateway in slot
    // 2.
    EXPECT_EQ(r.application.networkAddress(0), (Ipv4Address { 10, 0, 0, 20 }));
    EXPECT_EQ(r.application.networkAddress(1), (Ipv4Address { 255, 255, 255, 0 }));
    EXPECT_EQ(r.application.networkAddress(2), Ipv4Address {}); // non-numeric counts as 0
    // One OK saves each store once; with an application present, one config entry is added.
    EXPECT_EQ(r.settingsSaves, 1);
    EXPECT_EQ(r.applicationSaves, 1);
    EXPECT_EQ(r.configEntries, 1);

    // Back to serial: LAN and WAN are cleared, the name choice stays as it was.
    InterfaceSettingsDialog again(testApp(), r.comContext(true));
    // With setKeepUpdateFile(true), this second OK adds no config entry, so the count stays at 1.
    again.setKeepUpdateFile(true);
    child<QRadioButton>(again, "RB_serial_1408")->setChecked(true);
    clickOk(again);
    EXPECT_EQ(r.settings.linkFlags(),
        KeptBits | SettingsRecord::WanByHostName | SettingsRecord::SeveralRegisters);
    EXPECT_EQ(r.configEntries, 1);
}

TEST(InterfaceSettingsDialog, WanFieldsAndPortAreTaken)
{
    Records r;
    r.settings.setLinkFlags(SettingsRecord::Wan);
    InterfaceSettingsDialog dialog(testApp(), r.comContext(false));
    child<QRadioButton>(dialog, "RB_dns_1460")->setChecked(true);
    // A 45-character host name is saved cut to 39 characters.
    child<QLineEdit>(dialog, "E_url")->setText(QString(45, QLatin1Char('h')));
    child<QCheckBox>(dialog, "CHB_wanport_1560")->setChecked(true);
    child<QLineEdit>(dialog, "E_wanport")->setText(QStringLiteral("4000"));
    clickOk(dialog);
    EXPECT_EQ(r.settings.linkFlags(), SettingsRecord::Wan | SettingsRecord::WanByHostName);
    EXPECT_EQ(r.settings.wanHostName().size(), 39);
    EXPECT_TRUE(r.wanPort.individual);
    EXPECT_EQ(r.wanPort.port, 4000);
    EXPECT_EQ(r.applicationSaves, 0); // no application open
    EXPECT_EQ(r.configEntries, 0);
}

TEST(InterfaceSettingsDialog, EmptyScannedPortListKeepsBaudAndPort)
{
    Records r;
    r.settings.setBaudIndex(5);
    r.settings.setComPortIndex(7);
    InterfaceSettingsDialog::Context context = r.comContext(false, true);
    // Every COM number is mapped to a device that cannot be opened, so the automatic scan finds
    // nothing and the port list stays empty.
    context.ports = ComPortTable();
    for (int n = 1; n <= ComPortTable::MaxPort; ++n)
        context.ports.setMapping(n, QStringLiteral("/nonexistent/tty%1").arg(n));
    InterfaceSettingsDialog dialog(testApp(), std::move(context));
    EXPECT_EQ(child<QComboBox>(dialog, "CB_comport")->count(), 0);
    // Changing the baud rate and then pressing OK still leaves baud 5 and port 7 saved; with no
    // port listed, neither value is taken from the dialog.
    child<QComboBox>(dialog, "CB_baudrate")->setCurrentIndex(0);
    clickOk(dialog);
    EXPECT_EQ(r.settings.baudIndex(), 5);
    EXPECT_EQ(r.settings.comPortIndex(), 7);
    EXPECT_TRUE(r.load.automaticScan);
}

TEST(InterfaceSettingsDialog, PortListShowsTheDeviceOfEachNumber)
{
    // A scanned list offers the devices that open; a pseudo-terminal mapped to COM 40
    // stands in for a USB adapter.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ::grantpt(master);
    ::unlockpt(master);
    const QString device = QString::fromLocal8Bit(::ptsname(master));
    Records r;
    // Index 39 is COM40, the only number mapped to an openable device.
    r.settings.setComPortIndex(39);
    InterfaceSettingsDialog::Context context = r.comContext(false, true);
    context.ports = ComPortTable();
    for (int n = 1; n <= ComPortTable::MaxPort; ++n)
        context.ports.setMapping(n, QStringLiteral("/nonexistent/tty%1").arg(n));
    context.ports.setMapping(40, device);
    {
        InterfaceSettingsDialog dialog(testApp(), std::move(context));
        auto* ports = child<QComboBox>(dialog, "CB_comport");
        ASSERT_EQ(ports->count(), 1);
        EXPECT_EQ(ports->currentText(), QStringLiteral("COM40 (%1)").arg(device));
        // The stored index is zeroed before OK, so the 39 checked afterwards can only come from
        // the dialog's combo.
        r.settings.setComPortIndex(0);
        clickOk(dialog);
    }
    EXPECT_EQ(r.settings.comPortIndex(), 39);

    // Without the scan every number is listed, each with the device it stands for.
    InterfaceSettingsDialog all(testApp(), r.comContext(false));
    auto* ports = child<QComboBox>(all, "CB_comport");
    ASSERT_EQ(ports->count(), ComPortTable::MaxPort);
    // Item 32 is COM33, the first number mapped by default to a ttyUSB device; COM40 maps to
    // ttyUSB7.
    EXPECT_EQ(ports->itemText(32), QStringLiteral("COM33 (/dev/ttyUSB0)"));
    EXPECT_EQ(ports->currentText(), QStringLiteral("COM40 (/dev/ttyUSB7)"));
    ::close(master);
}

TEST(InterfaceSettingsDialog, CrInfoChoice)
{
    Records r;
    r.load.informationBeforeTransfers = false;
    InterfaceSettingsDialog dialog(testApp(), r.comContext(false));
    // With the choice off, the box is disabled and shown ticked. OK ignores it, so the stored
    // false survives.
    dialog.setCrInfoChoice(false);
    QCheckBox* box = child<QCheckBox>(dialog, "CHB_crinfo_1537");
    EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(box->isChecked());
    clickOk(dialog);
    EXPECT_FALSE(r.load.informationBeforeTransfers); // not taken while disabled

    InterfaceSettingsDialog chosen(testApp(), r.comContext(false));
    // With the choice on, the box is enabled and shows the stored value (false); ticking it makes
    // OK store true.
    chosen.setCrInfoChoice(true);
    box = child<QCheckBox>(chosen, "CHB_crinfo_1537");
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());
    box->setChecked(true);
    clickOk(chosen);
    EXPECT_TRUE(r.load.informationBeforeTransfers);
}

TEST(ConnectionSettingsDialog, ComControlsOnlyWithCom)
{
    Records r;
    r.settings.setLinkFlags(SettingsRecord::Lan);
    // The link is LAN, so the five COM-related controls start disabled; choosing COM enables them
    // all.
    ConnectionSettingsDialog form(testApp(), r.settingsContext());
    for (const char* name :
        { "CB_comport", "CB_baudrate", "CHB_dial_734", "E_modem", "CHB_autoscan" })
        EXPECT_FALSE(child<QWidget>(form, name)->isEnabled()) << name;
    child<QRadioButton>(form, "RB_com")->setChecked(true);
    for (const char* name :
        { "CB_comport", "CB_baudrate", "CHB_dial_734", "E_modem", "CHB_autoscan" })
        EXPECT_TRUE(child<QWidget>(form, name)->isEnabled()) << name;
}

TEST(ConnectionSettingsDialog, ConfirmingRewritesItsBitsAndKeepsTheOthers)
{
    Records r;
    r.settings.setLinkFlags(SettingsRecord::CloseOpenTransaction | SettingsRecord::WanByHostName
        | SettingsRecord::DialPrompting | SettingsRecord::Lan);
    ConnectionSettingsDialog form(testApp(), r.settingsContext());
    // DialPrompting in the flags shows as a ticked dial checkbox.
    EXPECT_TRUE(child<QCheckBox>(form, "CHB_dial_734")->isChecked());
    child<QRadioButton>(form, "RB_com")->setChecked(true);
    child<QCheckBox>(form, "CHB_time_45")->setChecked(true);
    child<QCheckBox>(form, "CHB_thai_1178")->setChecked(true);
    child<QCheckBox>(form, "CHB_dial_734")->setChecked(false);
    child<QRadioButton>(form, "RB_network_44")->setChecked(true);
    child<QRadioButton>(form, "RB_both_798")->setChecked(true);
    child<QComboBox>(form, "CB_baudrate")->setCurrentIndex(7);
    child<QComboBox>(form, "CB_comport")->setCurrentIndex(2);
    child<QLineEdit>(form, "E_modem")->setText(QStringLiteral("ATZ"));
    clickOk(form);
    // COM replaces Lan, and unticking dial clears DialPrompting. The time and Thai boxes add
    // SetClockAfterSend and ThaiFont, and the network choice adds SeveralRegisters.
    // CloseOpenTransaction and WanByHostName are not edited by this dialog and stay set.
    EXPECT_EQ(r.settings.linkFlags(),
        SettingsRecord::CloseOpenTransaction | SettingsRecord::WanByHostName
            | SettingsRecord::SetClockAfterSend | SettingsRecord::ThaiFont
            | SettingsRecord::SeveralRegisters);
    EXPECT_EQ(r.settings.baudIndex(), 7);
    EXPECT_EQ(r.settings.comPortIndex(), 2);
    // The RB_both_798 choice is saved as report format 2.
    EXPECT_EQ(r.settings.reportFormat(), 2);
    EXPECT_EQ(r.settings.modemInit(), QByteArray("ATZ"));
    EXPECT_EQ(r.settingsSaves, 1);
}
