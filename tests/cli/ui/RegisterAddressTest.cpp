// The register's LAN address of a container made by tillwise-cli, as the desktop program
// shows it, stores it and uses it.
#include "NewCommand.h"
#include "TestContext.h"

#include "base/ApplicationPath.h"
#include "base/SettingsRecord.h"
#include "base/ui/GuiThreadPrompter.h"
#include "comms/JobRunner.h"
#include "comms/LinkConnection.h"
#include "comms/RegisterInformation.h"
#include "comms/ui/GuiJobHost.h"
#include "comms/ui/InterfaceSettingsDialog.h"
#include "comms/ui/IpConfigDialog.h"
#include "regsim/Simulator.h"
#include "shell/ApplicationSession.h"
#include "shell/ShellState.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"
#include "store/HeaderFile.h"

#include "ScriptedPrompter.h"
#include "TestHome.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::comms;
using namespace tillwise::shell;
using namespace tillwise::store;

namespace {

// Start of the network address block in the configuration. Each address takes 4 bytes: the
// register's address in slot 0, then the mask in slot 1 and the gateway in slot 2, as the first
// test shows.
constexpr int AddressOffset = ApplicationConfig::NetworkAddressesOffset;

// Reads the four line edits named baseName1 to baseName4. A missing edit reads as "missing", so
// the comparison fails instead of crashing.
QStringList fields(QWidget& dialog, const char* baseName)
{
    QStringList texts;
    for (int i = 1; i <= 4; ++i) {
        const auto* field
            = dialog.findChild<QLineEdit*>(QLatin1String(baseName) + QString::number(i));
        texts << (field ? field->text() : QStringLiteral("missing"));
    }
    return texts;
}

// Unlike fields, this assumes all four edits exist and that texts has at least four entries.
void fill(QWidget& dialog, const char* baseName, const QStringList& texts)
{
    for (int i = 1; i <= 4; ++i)
        dialog.findChild<QLineEdit*>(QLatin1String(baseName) + QString::number(i))
            ->setText(texts.at(i - 1));
}

// A container made by `tillwise-cli new --lan <address>` and opened as the desktop program
// opens it. The address is a loopback address of this process, so that a simulated
// register can answer on port 2030 there.
class RegisterAddressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const int pid = int(::getpid());
        // Each middle octet lies in 1..250. For example, pid 12345 gives 12345/250 = 49, 49%250+1
        // = 50, and 12345%250+1 = 96, which makes 127.50.96.77.
        address = { 127, std::uint8_t(pid / 250 % 250 + 1), std::uint8_t(pid % 250 + 1), 77 };
        addressText = Ipv4::toText(address);
        const QString container = home.file(QStringLiteral("SHOP.vcc"));
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        // Runs NewCommand directly on the shared shell, with its output collected into strings.
        ASSERT_EQ(NewCommand().run(testShell(), { container, QStringLiteral("--lan"), addressText },
                      outStream, errStream),
            0)
            << qPrintable(err);

        ApplicationStore& store = testStore();
        // The store's configuration is attached to the shell state, and the session's load hook is
        // routed to the store before loading. Opening the container therefore fills the same store
        // that storedAddress and savedAddress read.
        testShell().state().attachConfiguration(&store.config());
        testShell().session().hooks().load
            = [&store](const QString& path) { return store.load(path); };
        ASSERT_TRUE(testShell().session().load(
            container, [](const QString&) { return std::optional<QString>(); }));
        ASSERT_TRUE(testStore().isOpen());
    }

    // The register address as the open application's configuration holds it, and as its
    // saved .VAP file holds it.
    QByteArray storedAddress(int index = 0) const
    {
        // From the in-memory configuration: slot 0 is the register address, 1 the mask, 2 the
        // gateway.
        return testStore().config().bytes(AddressOffset + 4 * index, 4);
    }
    QByteArray savedAddress() const
    {
        // Reads the file at the store's path from disk, so it shows what was written rather than
        // what is in memory. It returns empty if the file cannot be opened.
        QFile vap(testStore().path());
        if (!vap.open(QIODevice::ReadOnly))
            return {};
        return vap.readAll().mid(HeaderFile::MagicSize + AddressOffset, 4);
    }

    TestHome home;
    Ipv4Address address {};
    QString addressText;
};

} // namespace

TEST_F(RegisterAddressTest, DialogsShowAndKeepTheAddressInItsOwnOrder)
{
    const QByteArray bytes = Ipv4::toBytes(address);
    const QStringList shown = addressText.split(QLatin1Char('.'));
    ASSERT_EQ(storedAddress(), bytes) << "most significant octet first";
    // The shell's settings take the same address as their IP base.
    EXPECT_EQ(testApp().settings().ipBase(), address);

    {
        InterfaceSettingsDialog dialog(
            testApp(), InterfaceSettingsDialog::Context::program(testStore()));
        EXPECT_EQ(fields(dialog, "E_ip"), shown);
        // Pressing OK in the interface dialog must keep the address unchanged, both in memory and
        // in the saved file.
        dialog.findChild<QPushButton*>(QStringLiteral("B_ok_52"))->click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(storedAddress(), bytes);
    EXPECT_EQ(savedAddress(), bytes);
    EXPECT_EQ(testApp().settings().ipBase(), address);

    ScriptedPrompter prompter;
    // The callback stands in for the user: it checks the shown address, fills the mask and
    // gateway, presses OK and returns the dialog's result.
    const bool confirmed = IpConfigDialog::configure(testApp(), 0,
        IpConfigDialog::Context::program(testStore()), nullptr, [&](IpConfigDialog& dialog) {
            EXPECT_EQ(fields(dialog, "E_ip"), shown);
            fill(dialog, "E_mask", { "255", "0", "0", "0" });
            fill(dialog, "E_gateway", { "127", "0", "0", "1" });
            dialog.findChild<QPushButton*>(QStringLiteral("B_ok_52"))->click();
            return dialog.result();
        });
    ASSERT_TRUE(confirmed) << qPrintable(prompter.lastText());
    EXPECT_EQ(storedAddress(0), bytes);
    // Mask and gateway fill the slots after the register address, also most significant octet
    // first.
    EXPECT_EQ(storedAddress(1), QByteArray("\xff\x00\x00\x00", 4));
    EXPECT_EQ(storedAddress(2), QByteArray("\x7f\x00\x00\x01", 4));
    EXPECT_EQ(savedAddress(), bytes);
    EXPECT_EQ(testApp().settings().ipBase(), address);
}

TEST_F(RegisterAddressTest, RegisterInformationIsReadFromTheRegisterAtThatAddress)
{
    SimOptions options;
    // A simulated register answering on UDP port 2030 of the address derived in SetUp.
    options.udp.append({ QHostAddress(addressText), 2030, 1 });
    Simulator simulator(options);
    ASSERT_TRUE(simulator.start().ok());

    // The desktop program's way: the interface dialog confirmed, then the information job
    // on the GUI's job host, silent.
    {
        InterfaceSettingsDialog dialog(
            testApp(), InterfaceSettingsDialog::Context::program(testStore()));
        dialog.findChild<QPushButton*>(QStringLiteral("B_ok_52"))->click();
    }
    ScriptedPrompter prompter;
    GuiThreadPrompter threadSafe(prompter);
    // The scripted prompter is set wrapped in GuiThreadPrompter while the job runs, and it is set
    // directly again afterwards.
    testApp().setPrompter(&threadSafe);
    GuiJobHost host(testApp());
    LinkConnection connection;
    JobRunner runner(host, connection, testStore());
    // In silent mode the job must show nothing, which the empty list of shown prompts confirms
    // below.
    runner.setSilent(true);
    EXPECT_TRUE(runner.runJob(JobKind::RegisterInfo).ok()) << qPrintable(prompter.lastText());
    testApp().setPrompter(&prompter);
    const RegisterInformation& info = runner.lastOutcome().information;
    // A non-empty firmware version shows that the information came back from the simulator.
    EXPECT_FALSE(info.firmwareVersion.isEmpty());
    EXPECT_TRUE(prompter.shown().isEmpty()) << qPrintable(prompter.lastText());
    simulator.stop();
}
