/*
 * Drives the IP configuration dialog with Qt test events and a scripted prompter. It checks octet
 * validation, focus moves between fields, default and checked masks, which panels show for each
 * mode and link, and what gets saved. The fixture gives the dialog a Context pointing at its own
 * settings and configuration records, with save callbacks that only count calls, so tests can
 * assert how often each save happened. configure() runs the static IpConfigDialog::configure with
 * a show callback that counts the dialog, lets the test work it, and presses OK or Cancel by
 * object name. The last tests cover the store-level configureIp and a prompter that takes focus
 * the way a real message box does.
 */
#include "comms/ui/IpConfigDialog.h"
#include "base/ApplicationPath.h"
#include "base/SettingsRecord.h"
#include "comms/ui/AddressFields.h"
#include "comms/ui/IpConfiguration.h"
#include "comms/ui/NumberField.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"

#include "ScriptedPrompter.h"
#include "TestContext.h"
#include "TestHome.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::comms;

namespace {

using Octets = IpConfigDialog::Octets;

// The records the dialog edits, with counters for what it saves, and a way to drive it.
class IpConfigDialogTest : public ::testing::Test {
protected:
    // A fresh Context is built on each call. It points at the fixture's members, which must
    // outlive the dialog, and copies m_applicationOpen at call time, so tests change that flag
    // before calling.
    IpConfigDialog::Context context()
    {
        IpConfigDialog::Context c;
        c.settings = &m_settings;
        c.config = &m_config;
        c.applicationOpen = m_applicationOpen;
        // The pre-increment starts from zero or more, so every save is counted and reported as
        // successful.
        c.saveSettings = [this] { return ++m_settingsSaves > 0; };
        c.saveApplication = [this] { return ++m_applicationSaves > 0; };
        c.addConfigEntry = [this] { ++m_configEntries; };
        return c;
    }

    void setLink(std::uint16_t flags) { m_settings.setLinkFlags(flags); }

    // Runs configureIp in `mode`; `drive` works the shown dialog and says whether to press
    // OK (true) or Cancel (false).
    bool configure(int mode, const std::function<bool(IpConfigDialog&)>& drive)
    {
        // The callback runs only when configure decides to show a dialog, and it returns the
        // dialog's result(). When no dialog is needed, m_dialogsShown stays unchanged, which the
        // no-dialog tests check.
        return IpConfigDialog::configure(
            testApp(), mode, context(), nullptr, [&](IpConfigDialog& dialog) {
                ++m_dialogsShown;
                dialog.show();
                // Making the dialog the active window lets focus changes and key clicks reach its
                // fields, so focusWidget() can be compared.
                QApplication::setActiveWindow(&dialog);
                const bool ok = drive(dialog);
                QTest::mouseClick(button(dialog, ok ? "B_ok_52" : "B_cancel_53"), Qt::LeftButton);
                return dialog.result();
            });
    }

    static QPushButton* button(QWidget& dialog, const char* name)
    {
        // A missing name is recorded as a test failure that names the widget, and the null result
        // is still returned.
        auto* found = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    template <typename T = QLineEdit> static T* child(QWidget& dialog, const QString& name)
    {
        auto* found = dialog.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    static void fill(QWidget& dialog, const QString& group, const QStringList& texts)
    {
        // A group is four fields named group+"1" to group+"4". QStringList::value gives an empty
        // string past the list's end, so shorter lists clear the remaining fields.
        for (int i = 0; i < 4; ++i)
            child(dialog, group + QString::number(i + 1))->setText(texts.value(i));
    }
    static QStringList texts(QWidget& dialog, const QString& group)
    {
        QStringList out;
        for (int i = 0; i < 4; ++i)
            out.append(child(dialog, group + QString::number(i + 1))->text());
        return out;
    }
    static void typeInto(QWidget& dialog, const QString& name, const char* keys)
    {
        // Clearing, focusing and typing key by key runs the dialog's key handling as for a user,
        // which setText would bypass.
        QLineEdit* field = child(dialog, name);
        field->clear();
        field->setFocus();
        QTest::keyClicks(field, QString::fromLatin1(keys));
    }

    TestHome m_home;
    ScriptedPrompter m_prompter;
    SettingsRecord m_settings;
    ApplicationConfig m_config;
    bool m_applicationOpen = true;
    int m_settingsSaves = 0;
    int m_applicationSaves = 0;
    int m_configEntries = 0;
    int m_dialogsShown = 0;
};

} // namespace

TEST_F(IpConfigDialogTest, FullOctetFieldsAreCheckedAndMoveOn)
{
    const struct {
        const char* field;
        const char* keys;
        const char* text; // the field afterwards
        const char* message; // empty: none
        const char* focus; // the field that has the focus afterwards
    } cases[] = {
        { "E_ip1", "127", "1",
            "127 are reserved for loopback-addresses. Enter value between 1 - 223.", "E_ip1" },
        { "E_ip1", "224", "223", "224 is not a valid entry. Enter value between 1 - 223.",
            "E_ip1" },
        { "E_ip1", "223", "223", "", "E_ip2" },
        { "E_ip2", "300", "255", "300 is not a valid entry. Enter value between 1 - 255.",
            "E_ip2" },
        { "E_ip3", "255", "255", "", "E_ip4" },
        { "E_ip4", "255", "255", "", "E_ip4" },
        { "E_mask1", "256", "255", "256 is not a valid entry. Enter value between 1 - 255.",
            "E_mask1" },
        { "E_gateway1", "240", "223", "240 is not a valid entry. Enter value between 1 - 223.",
            "E_gateway1" },
        { "E_ip1", "1a.", "1", "", "E_ip2" },
        { "E_ip1", "0.", "1", "0 is not a valid entry. Enter value between 1 - 223.", "E_ip1" },
    };
    // Worked rows: "127" in E_ip1 becomes "1" with the loopback message and the focus stays. "223"
    // fills all three digits and moves the focus on to E_ip2. E_ip4 keeps the focus because it is
    // the last field. In "1a." the letter is dropped and the dot moves on. "0." is rejected and
    // reset to "1". First address and gateway octets are limited to 1–223, and the other rows to
    // 1–255.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.keys);
        auto ctx = context();
        // Each row gets a new dialog so that text and focus from the previous row cannot leak into
        // it.
        IpConfigDialog dialog(testApp(), 0, ctx);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        // The prompter is cleared so that lastText() is this row's message, or empty when none is
        // shown.
        m_prompter.clear();
        typeInto(dialog, QString::fromLatin1(c.field), c.keys);
        QLineEdit* field = child(dialog, QString::fromLatin1(c.field));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(m_prompter.lastText(), QString::fromLatin1(c.message));
        if (*c.message) {
            EXPECT_EQ(m_prompter.lastCaption(), QStringLiteral("Errors"));
            EXPECT_EQ(m_prompter.shown().last().icon, Prompter::Icon::Warning);
        }
        // Where an out-of-range value was clamped to three digits (224→223, 300→255, 256→255,
        // 240→223), the cursor must return to the start of the field.
        if (QString::fromLatin1(c.text).size() == 3 && *c.message) {
            EXPECT_EQ(field->cursorPosition(), 0);
        }
        EXPECT_EQ(QApplication::focusWidget(), child(dialog, QString::fromLatin1(c.focus)));
    }
}

TEST_F(IpConfigDialogTest, ArrowsAndBackspaceMoveBetweenTheFields)
{
    auto ctx = context();
    IpConfigDialog dialog(testApp(), 0, ctx);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    fill(dialog, QStringLiteral("E_ip"),
        { QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"), {} });

    QLineEdit* second = child(dialog, QStringLiteral("E_ip2"));
    QLineEdit* third = child(dialog, QStringLiteral("E_ip3"));
    second->setFocus();
    second->setCursorPosition(2);
    // Right at the end of E_ip2 goes to E_ip3 at position 0. Backspace at the start of E_ip3
    // returns to E_ip2 at its end, position 2. Left at the start of E_ip2 goes to E_ip1.
    QTest::keyClick(second, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), third);
    EXPECT_EQ(third->cursorPosition(), 0);
    QTest::keyClick(third, Qt::Key_Backspace);
    EXPECT_EQ(QApplication::focusWidget(), second);
    EXPECT_EQ(second->cursorPosition(), 2);
    second->setCursorPosition(0);
    QTest::keyClick(second, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), child(dialog, QStringLiteral("E_ip1")));

    // Backspace on the last character stays; emptying a field otherwise goes back.
    third->setFocus();
    third->setText(QStringLiteral("3"));
    third->setCursorPosition(1);
    QTest::keyClick(third, Qt::Key_Backspace);
    EXPECT_EQ(QApplication::focusWidget(), third);
    third->setText(QStringLiteral("33"));
    third->selectAll();
    QTest::keyClick(third, Qt::Key_Backspace);
    EXPECT_EQ(QApplication::focusWidget(), second);
    // None of these focus moves may show a message.
    EXPECT_TRUE(m_prompter.shown().isEmpty());
}

TEST_F(IpConfigDialogTest, EnteringAnEmptyMaskFillsTheDefaultOfTheAddressClass)
{
    m_applicationOpen = false;
    const struct {
        const char* first;
        QStringList mask;
    } cases[] = {
        { "10", { "255", "0", "0", "0" } },
        { "172", { "255", "255", "0", "0" } },
        { "192", { "255", "255", "255", "0" } },
        { "20", { "255", "0", "0", "0" } },
        { "", { "", "", "", "" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        auto ctx = context();
        IpConfigDialog dialog(testApp(), 0, ctx);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        child(dialog, QStringLiteral("E_ip1"))->setText(QString::fromLatin1(c.first));
        child(dialog, QStringLiteral("E_mask3"))->setFocus();
        EXPECT_EQ(texts(dialog, QStringLiteral("E_mask")), c.mask);
    }
}

TEST_F(IpConfigDialogTest, OkChecksTheMaskAndKeepsTheDialogOpen)
{
    const struct {
        QStringList mask;
        const char* message; // empty: accepted
        QStringList rewritten;
    } cases[] = {
        { { "255", "255", "252", "0" }, "", {} },
        { { "252", "0", "0", "0" }, "", {} },
        { { "255", "255", "255", "254" }, "", {} },
        { { "255", "255", "255", "255" },
            "Invalid IP-subnet-mask combination. All network-address-sections were set to 1. Enter "
            "a valid mask.",
            { "255", "255", "255", "255" } },
        { { "240", "", "", "" },
            "Invalid IP-subnet-mask combination. All network-address-sections were set to 0. Enter "
            "a valid mask.",
            { "240", "0", "0", "0" } },
        { { "255", "0", "255", "0" },
            "Invalid subnet-mask. Subnet-mask must be sequential. Enter a valid mask.",
            { "255", "0", "255", "0" } },
        { { "254", "128", "0", "0" },
            "Invalid subnet-mask. Subnet-mask must be sequential. Enter a valid mask.",
            { "254", "128", "0", "0" } },
        { { "", "", "", "" }, "Please enter a subnet-mask.", { "255", "255", "255", "0" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask.join(QLatin1Char('.')).toStdString());
        auto ctx = context();
        IpConfigDialog dialog(testApp(), 0, ctx);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        m_prompter.clear();
        fill(dialog, QStringLiteral("E_ip"),
            { QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("1"),
                QStringLiteral("10") });
        fill(dialog, QStringLiteral("E_mask"), c.mask);
        QTest::mouseClick(button(dialog, "B_ok_52"), Qt::LeftButton);
        EXPECT_EQ(m_prompter.lastText(), QString::fromLatin1(c.message));
        // The dialog stays open exactly when a message was shown. In that case the mask fields
        // hold the rewritten values and the focus is back in E_mask1.
        EXPECT_EQ(dialog.isVisible(), *c.message != 0);
        if (*c.message) {
            EXPECT_EQ(texts(dialog, QStringLiteral("E_mask")), c.rewritten);
            EXPECT_EQ(QApplication::focusWidget(), child(dialog, QStringLiteral("E_mask1")));
        }
    }
}

TEST_F(IpConfigDialogTest, OkWantsAnAddress)
{
    auto ctx = context();
    IpConfigDialog dialog(testApp(), 0, ctx);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    fill(dialog, QStringLiteral("E_mask"),
        { QStringLiteral("255"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0") });
    // OK with the mask filled but no address is refused with its own message.
    QTest::mouseClick(button(dialog, "B_ok_52"), Qt::LeftButton);
    EXPECT_EQ(m_prompter.lastText(), QStringLiteral("Please enter a IP-address."));
    EXPECT_TRUE(dialog.isVisible());

    fill(dialog, QStringLiteral("E_ip"),
        { {}, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") });
    // An empty first octet among filled ones is refused as 0 and the field is reset to "1".
    QTest::mouseClick(button(dialog, "B_ok_52"), Qt::LeftButton);
    EXPECT_EQ(m_prompter.lastText(),
        QStringLiteral("0 is not a valid entry. Enter value between 1 - 223."));
    EXPECT_EQ(child(dialog, QStringLiteral("E_ip1"))->text(), QStringLiteral("1"));
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(IpConfigDialogTest, FullDialogStoresChangedAddressesIntoTheApplication)
{
    setLink(SettingsRecord::Lan);
    m_config.setNetworkAddress(0, Octets { 10, 0, 0, 5 });
    m_config.setNetworkAddress(1, Octets { 255, 0, 0, 0 });
    const bool ok = configure(0, [&](IpConfigDialog& dialog) {
        EXPECT_EQ(texts(dialog, QStringLiteral("E_ip")),
            (QStringList { QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"),
                QStringLiteral("5") }));
        EXPECT_FALSE(child<QWidget>(dialog, QStringLiteral("P_wan"))->isVisible());
        child(dialog, QStringLiteral("E_ip4"))->setText(QStringLiteral("9"));
        fill(dialog, QStringLiteral("E_gateway"),
            { QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"),
                QStringLiteral("1") });
        return true;
    });
    EXPECT_TRUE(ok);
    // After OK, configuration entries 0, 1 and 2 hold the address, mask and gateway. The
    // application is saved once, one configuration entry is added, and the settings' ipBase
    // follows the new address with one settings save.
    EXPECT_EQ(m_config.networkAddress(0), (Octets { 10, 0, 0, 9 }));
    EXPECT_EQ(m_config.networkAddress(1), (Octets { 255, 0, 0, 0 }));
    EXPECT_EQ(m_config.networkAddress(2), (Octets { 10, 0, 0, 1 }));
    EXPECT_EQ(m_applicationSaves, 1);
    EXPECT_EQ(m_configEntries, 1);
    EXPECT_EQ(m_settings.ipBase(), (Octets { 10, 0, 0, 9 }));
    EXPECT_EQ(m_settingsSaves, 1);
}

TEST_F(IpConfigDialogTest, CancelChangesNothing)
{
    setLink(SettingsRecord::Wan);
    m_config.setNetworkAddress(0, Octets { 10, 0, 0, 5 });
    m_settings.setWanAddress({ 80, 1, 2, 3 });
    // Copies taken before the dialog let the test prove that the WAN, DNS and address edits were
    // all discarded, byte for byte, and that no callback ran.
    const SettingsRecord settings = m_settings;
    const QByteArray config = m_config.toBytes();
    const bool ok = configure(0, [&](IpConfigDialog& dialog) {
        child(dialog, QStringLiteral("E_ip4"))->setText(QStringLiteral("9"));
        child(dialog, QStringLiteral("E_wan4"))->setText(QStringLiteral("9"));
        child<QRadioButton>(dialog, QStringLiteral("RB_dns"))->setChecked(true);
        child(dialog, QStringLiteral("E_dns"))->setText(QStringLiteral("register.example"));
        return false;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(m_settings, settings);
    EXPECT_EQ(m_config.toBytes(), config);
    EXPECT_EQ(m_settingsSaves + m_applicationSaves + m_configEntries, 0);
}

TEST_F(IpConfigDialogTest, DnsHostNameKeeps39Characters)
{
    setLink(SettingsRecord::Wan);
    m_applicationOpen = false;
    m_settings.setIpBase({ 192, 168, 0, 10 });
    const QString name = QString(40, QLatin1Char('h'));
    // In mode 1 on a WAN link with no application open, the address panel is hidden. E_dns appears
    // only after RB_dns is clicked, which also hides the WAN octets. Typing 41 characters must
    // leave 39 'h's saved and set WanByHostName.
    const bool ok = configure(1, [&](IpConfigDialog& dialog) {
        EXPECT_FALSE(child<QWidget>(dialog, QStringLiteral("P_address"))->isVisible());
        EXPECT_FALSE(child<QWidget>(dialog, QStringLiteral("E_dns"))->isVisible());
        QTest::mouseClick(child<QRadioButton>(dialog, QStringLiteral("RB_dns")), Qt::LeftButton);
        EXPECT_TRUE(child<QWidget>(dialog, QStringLiteral("E_dns"))->isVisible());
        EXPECT_FALSE(child<QWidget>(dialog, QStringLiteral("E_wan1"))->isVisible());
        typeInto(dialog, QStringLiteral("E_dns"), qPrintable(name + QLatin1Char('x')));
        return true;
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(m_settings.hasFlag(SettingsRecord::WanByHostName));
    EXPECT_EQ(m_settings.wanHostName(), QByteArray(39, 'h'));
    EXPECT_EQ(m_settingsSaves, 1);
}

TEST_F(IpConfigDialogTest, PanelsByModeAndLink)
{
    const struct {
        int mode;
        std::uint16_t flags;
        bool applicationOpen;
        bool address, mask, wan;
    } cases[] = {
        { 0, 0, true, true, true, false },
        { 0, SettingsRecord::Lan, true, true, true, false },
        { 0, SettingsRecord::Wan, true, true, true, true },
        { 1, SettingsRecord::Lan, true, true, false, false },
        { 1, SettingsRecord::Wan, false, false, false, true },
        { 3, SettingsRecord::Lan, false, true, false, false },
    };
    // Columns are mode, link flags, whether an application is open, and the expected visibility of
    // the address, mask and WAN panels. For example, mode 1 on WAN without an application shows
    // only the WAN panel. Every row must show exactly one dialog.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.flags));
        setLink(c.flags);
        m_applicationOpen = c.applicationOpen;
        m_dialogsShown = 0;
        configure(c.mode, [&](IpConfigDialog& dialog) {
            EXPECT_EQ(child<QWidget>(dialog, QStringLiteral("P_address"))->isVisible(), c.address);
            EXPECT_EQ(child<QWidget>(dialog, QStringLiteral("P_mask"))->isVisible(), c.mask);
            EXPECT_EQ(child<QWidget>(dialog, QStringLiteral("P_wan"))->isVisible(), c.wan);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("IP Configuration"));
            EXPECT_GE(dialog.minimumWidth(), 275);
            return false;
        });
        EXPECT_EQ(m_dialogsShown, 1);
    }
}

TEST_F(IpConfigDialogTest, BeforeTransfersWithoutNetworkOrWithAnApplicationNoDialogShows)
{
    m_config.setNetworkAddress(0, Octets { 10, 1, 2, 3 });
    m_settings.setIpBase({ 192, 168, 0, 10 });
    const auto noDialog = [](IpConfigDialog&) {
        ADD_FAILURE() << "no dialog expected";
        return false;
    };
    // With no link flags, modes 3 and 1 return true without a dialog or a save.
    setLink(0);
    EXPECT_TRUE(configure(3, noDialog));
    EXPECT_TRUE(configure(1, noDialog));
    EXPECT_EQ(m_settingsSaves, 0);

    setLink(SettingsRecord::Lan);
    EXPECT_TRUE(configure(3, noDialog));
    EXPECT_EQ(m_settings.ipBase(), (Octets { 10, 1, 2, 3 }));
    EXPECT_EQ(m_settingsSaves, 1);
    EXPECT_TRUE(configure(3, noDialog));
    EXPECT_EQ(m_settingsSaves, 1); // nothing differs any more
    EXPECT_EQ(m_dialogsShown, 0);
}

TEST_F(IpConfigDialogTest, ProgramRecordsMode3CopiesTheRegisterAddressAndSavesTheSettings)
{
    // This test works on the shared test store and the application's settings rather than the
    // fixture's records.
    testStore().config().setNetworkAddress(0, Octets { 10, 7, 7, 7 });
    SettingsRecord& settings = testApp().settings();
    settings.setLinkFlags(SettingsRecord::Lan);
    settings.setIpBase({ 192, 168, 0, 10 });
    testStore().setPath(m_home.file(QStringLiteral("SHOP.VAP")));
    // A dialog would block: close any that opens.
    QTimer guard;
    // Every 200 ms any modal widget is closed, so a dialog opened by configureIp cannot block the
    // test.
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    guard.start(200);

    EXPECT_TRUE(configureIp(testStore(), 3));
    testStore().clearPath();
    EXPECT_EQ(settings.ipBase(), (Octets { 10, 7, 7, 7 }));
    SettingsRecord saved;
    ASSERT_TRUE(saved.load(QString()));
    EXPECT_EQ(saved.ipBase(), (Octets { 10, 7, 7, 7 }));
}

namespace {

// A prompter whose box takes the focus from the field, as a real message box does.
class FocusTakingPrompter final : public Prompter {
public:
    FocusTakingPrompter() { testApp().setPrompter(this); }
    ~FocusTakingPrompter() override { testApp().setPrompter(nullptr); }
    // Records the text and sends a FocusOut to the focused widget before answering with the
    // request's default, as a modal box taking focus would.
    Answer show(const Request& request) override
    {
        texts.append(request.text);
        if (QWidget* focused = QApplication::focusWidget()) {
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(focused, &out);
        }
        return request.defaultAnswer;
    }
    QStringList texts;
};

} // namespace

TEST_F(IpConfigDialogTest, AMessageBoxTakingTheFocusGivesOneMessage)
{
    FocusTakingPrompter prompter;
    // Although the box takes the focus during its message, each invalid entry must give exactly
    // one message, and the field must end as "1".
    for (const char* keys : { "0.", "127" }) {
        SCOPED_TRACE(keys);
        prompter.texts.clear();
        auto ctx = context();
        IpConfigDialog dialog(testApp(), 0, ctx);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        typeInto(dialog, QStringLiteral("E_ip1"), keys);
        EXPECT_EQ(prompter.texts.size(), 1);
        EXPECT_EQ(child(dialog, QStringLiteral("E_ip1"))->text(), QStringLiteral("1"));
    }
}
