// fwload32's window: its controls, the buttons per model and connection, an action on
// the worker thread with every button disabled meanwhile, the settings it keeps and the
// command-line endings.
#include "ui/FlashWindow.h"
#include "ui/DialogFileChooser.h"

#include "base/ProgramPaths.h"
#include "base/ui/GuiThreadPrompter.h"
#include "comms/Transport.h"

#include "ScriptedPrompter.h"
#include "TestHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::comms;

using fwload::DialogFileChooser;
using fwload::FileChooser;
using fwload::FlashWindow;
using fwload::FwUpdater;

namespace {
// These are the object names of the seven action buttons, in the same order as Case::enabled
// below.
const QStringList ActionButtons = { "WR_Prog_Button", "WR_Font_Button", "WR_Logo_Button",
    "WR_Conf_Button", "WR_IFMod_Button", "WR_PRNMod_Button", "Update_Lumo" };

// A register that does not answer until it is released.
class StalledTransport final : public Transport {
public:
    // Only a reference to the caller's flag is kept, so the flag must outlive every transport made
    // from it.
    explicit StalledTransport(std::atomic<bool>& release)
        : m_release(release)
    {
    }
    Status open() override { return Status::success(); }
    void close() override { }
    bool isOpen() const override { return true; }
    bool isDatagram() const override { return true; }
    bool send(const QByteArray&) override { return true; }
    // receive ignores its timeout and polls the flag every 5 ms. Once released, it returns an
    // empty reply, which the updater meets as silence.
    QByteArray receive(int) override
    {
        while (!m_release)
            QThread::msleep(5);
        return {};
    }
    void purge() override { }

private:
    std::atomic<bool>& m_release;
};

// findChild looks up the button by objectName and gives nullptr when none matches.
QPushButton* button(FlashWindow& form, const QString& name)
{
    return form.findChild<QPushButton*>(name);
}

// Qt emits activated only on user interaction, not from setCurrentIndex, so the helper emits it by
// hand to run the window's model handler.
void chooseModel(FlashWindow& form, int code)
{
    auto* box = form.findChild<QComboBox*>("ComboBoxModel");
    box->setCurrentIndex(code);
    Q_EMIT box->activated(code);
}

// The fixture switches ProgramPaths to the fwload32 name and variable for the test's lifetime and
// restores the tillwise pair afterwards. TestHome supplies the scratch home.
struct Fixture {
    TestHome home;
    ScriptedPrompter prompter;
    Fixture()
    {
        ProgramPaths::setProgram(QStringLiteral("fwload32"), QStringLiteral("FWLOAD_HOME"));
    }
    ~Fixture()
    {
        ProgramPaths::setProgram(QStringLiteral("tillwise"), QStringLiteral("TILLWISE_HOME"));
    }
};
} // namespace

// The window is built without parameters. The test checks that the named controls exist, that
// there is no read button, and that the version label is set. It also checks that the machine
// number shows eight zeros and is disabled, then walks model and LAN combinations.
TEST(FlashWindow, ControlsAndButtonsPerModelAndConnection)
{
    Fixture fixture;
    FlashWindow form(fixture.prompter, {});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Varenta Update Utility 32bit"));
    for (const QString& name : ActionButtons + QStringList { "Button_Set_IP", "Exit_Button" })
        EXPECT_NE(button(form, name), nullptr) << name.toStdString();
    for (const char* name : { "ComboBoxPort", "ComboBoxBaud", "ComboBoxModel" })
        EXPECT_NE(form.findChild<QComboBox*>(name), nullptr) << name;
    for (const char* name :
        { "Edit_IP1", "Edit_IP4", "EditCRNum", "Command", "Status", "Start", "End", "FileName" })
        EXPECT_NE(form.findChild<QLineEdit*>(name), nullptr) << name;
    EXPECT_EQ(form.findChild<QPushButton*>("RD_Prog_Button"), nullptr);
    EXPECT_EQ(form.findChild<QLabel*>("L_version")->text(), QStringLiteral("Version 4.6"));
    EXPECT_EQ(form.findChild<QLineEdit*>("EditCRNum")->text(), QStringLiteral("00000000"));
    EXPECT_FALSE(form.findChild<QLineEdit*>("EditCRNum")->isEnabled());

    struct Case {
        int model;
        bool lan;
        QList<bool> enabled; // in the order of ActionButtons
        bool lanEnabled;
    };
    // With serial, model 0 enables only the four write buttons and disables the LAN box. Model 2
    // enables all but Update_Lumo, and checking LAN then drops IFMod and PRNMod. Model 3 drops
    // PRNMod, and model 7 enables only Update_Lumo.
    const Case cases[] = {
        { 0, false, { true, true, true, true, false, false, false }, false },
        { 2, false, { true, true, true, true, true, true, false }, true },
        { 2, true, { true, true, true, true, false, false, false }, true },
        { 3, false, { true, true, true, true, true, false, false }, true },
        { 7, false, { false, false, false, false, false, false, true }, true },
    };
    auto* lan = form.findChild<QCheckBox*>("CheckLAN");
    for (const Case& c : cases) {
        chooseModel(form, c.model);
        // A checked LAN box disables Button_Set_IP and the port box and enables the address
        // fields.
        lan->setChecked(c.lan);
        // The baud box reads 57600 after each model change.
        EXPECT_EQ(
            form.findChild<QComboBox*>("ComboBoxBaud")->currentText(), QStringLiteral("57600"));
        EXPECT_EQ(lan->isEnabled(), c.lanEnabled) << c.model;
        for (int i = 0; i < ActionButtons.size(); ++i)
            EXPECT_EQ(button(form, ActionButtons[i])->isEnabled(), c.enabled[i])
                << c.model << " " << ActionButtons[i].toStdString();
        EXPECT_EQ(button(form, "Button_Set_IP")->isEnabled(), !c.lan) << c.model;
        EXPECT_EQ(form.findChild<QComboBox*>("ComboBoxPort")->isEnabled(), !c.lan) << c.model;
        EXPECT_EQ(form.findChild<QLineEdit*>("Edit_IP1")->isEnabled(), c.lan) << c.model;
    }
}

TEST(FlashWindow, ActionRunsOffTheWindowThreadWithEveryButtonDisabled)
{
    Fixture fixture;
    ScriptedPrompter& scripted = fixture.prompter;
    // The window reports through the wrapping prompter, while the checks read the scripted one it
    // wraps.
    GuiThreadPrompter prompter(scripted);
    FlashWindow form(prompter, {});
    // The flag stays false until the busy checks are done, which holds the worker inside receive.
    std::atomic<bool> release = false;
    // Every connection the updater opens gets a stalled transport tied to the flag.
    form.updater().setTransportFactory(
        [&](const FwUpdater::Connection&) { return std::make_unique<StalledTransport>(release); });
    chooseModel(form, 0);
    QSignalSpy finished(&form, &FlashWindow::actionFinished);

    QTest::mouseClick(button(form, "WR_Prog_Button"), Qt::LeftButton);
    // The window's thread goes on handling events while the register is silent.
    QTest::qWait(50);
    EXPECT_TRUE(form.busy());
    for (const QString& name : ActionButtons + QStringList { "Button_Set_IP", "Exit_Button" })
        EXPECT_FALSE(button(form, name)->isEnabled()) << name.toStdString();
    // The font button is disabled, so this click must not start a second action. The single
    // actionFinished checked below confirms it.
    QTest::mouseClick(button(form, "WR_Font_Button"), Qt::LeftButton);

    // After release, receive returns an empty reply, and the action fails with a no-contact error
    // naming Korva30 (model 0).
    release = true;
    ASSERT_TRUE(finished.wait(20000));
    // A false first argument of actionFinished marks failure.
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(scripted.lastCaption(), QStringLiteral("Error"));
    EXPECT_EQ(scripted.lastText(), QStringLiteral("No Contact to Korva30 !"));
    // The buttons come back once the action has finished.
    EXPECT_TRUE(button(form, "WR_Prog_Button")->isEnabled());
    EXPECT_TRUE(button(form, "Exit_Button")->isEnabled());
}

// Closing the window writes the 82-byte settings file, and a new window loads the model, LAN box
// and address from it. Edit_IP4's 77 lands at byte 22, so Ip1 is 16, since ip(3) sits at Ip1 + 6.
TEST(FlashWindow, SettingsAreReadAtStartAndWrittenAtTheEnd)
{
    Fixture fixture;
    {
        FlashWindow form(fixture.prompter, {});
        chooseModel(form, 4);
        form.findChild<QCheckBox*>("CheckLAN")->setChecked(true);
        form.findChild<QLineEdit*>("Edit_IP4")->setText(QStringLiteral("77"));
        // The inner block destroys the form before the file is opened.
        form.close();
    }
    // The path comes from the fwload32 name the fixture set.
    QFile file(ProgramPaths::withExtension(QStringLiteral(".set")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 82);
    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(bytes[22], 77);
    EXPECT_EQ(bytes[36], 4);
    EXPECT_EQ(bytes[2], 6);

    // The second window reads the file at construction, with no call beyond the constructor.
    FlashWindow again(fixture.prompter, {});
    EXPECT_EQ(again.findChild<QComboBox*>("ComboBoxModel")->currentIndex(), 4);
    EXPECT_TRUE(again.findChild<QCheckBox*>("CheckLAN")->isChecked());
    EXPECT_EQ(again.findChild<QLineEdit*>("Edit_IP4")->text(), QStringLiteral("77"));
}

// commandLineDone reports 2 for an unusable interface word. It reports 0 for a bare "exit" and for
// a LAN run on a missing file that ends in exit.
TEST(FlashWindow, CommandLineEndings)
{
    Fixture fixture;
    struct Case {
        QStringList parameters;
        int status;
    };
    const Case cases[] = {
        { { "P", "f.bin", "Korva30", "XYZ1" }, 2 },
        { { "exit" }, 0 },
        { { "P", "/no/such/file.bin", "Korva60", "LAN", "127", "0", "0", "1", "exit" }, 0 },
    };
    for (const Case& c : cases) {
        FlashWindow form(fixture.prompter, c.parameters);
        QSignalSpy done(&form, &FlashWindow::commandLineDone);
        form.show();
        // Each case waits up to five seconds for the signal after show().
        ASSERT_TRUE(done.wait(5000)) << c.parameters.join(' ').toStdString();
        EXPECT_EQ(done.first().first().toInt(), c.status) << c.parameters.join(' ').toStdString();
    }
}

// Filters are "description|patterns" pairs separated by '|'. dialogFilter turns them into Qt's
// ";;" form, with the patterns in parentheses after each description.
TEST(FlashWindow, FileFiltersOfTheOpenDialog)
{
    EXPECT_EQ(FileChooser::filter(FileChooser::Kind::Font),
        QStringLiteral("Font Files (*.VRF)|*.VRF|All Files (*.*)|*.*"));
    EXPECT_EQ(FileChooser::filter(FileChooser::Kind::Package),
        QStringLiteral("Update Package (*.VTU) (*.VTZ)|*.VTU;*.VTZ|All Files (*.*)|*.*"));
    EXPECT_EQ(DialogFileChooser::dialogFilter(FileChooser::filter(FileChooser::Kind::Binary)),
        QStringLiteral("Binary Files (*.BIN) (*.BIN);;All Files (*.*) (*.*)"));
}
