// The support mail's register read from the main window against an in-process simulated
// register over UDP: information, configuration and memory backup packed into one ZIP named
// by the register's serial number, and the application that was open opened again.
#include "shell/ui/HelpCommands.h"

#include "base/ApplicationPath.h"
#include "base/ProgramPreferences.h"
#include "base/SettingsRecord.h"
#include "base/ui/GuiThreadPrompter.h"
#include "extras/SupportMail.h"
#include "extras/ui/SupportMailDialog.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/TransferCommands.h"
#include "store/ApplicationStore.h"

#include "ScriptedPrompter.h"
#include "TestContext.h"
#include "TestHome.h"

#include "regsim/Simulator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>

#include <gtest/gtest.h>
#include <zip.h>

using namespace tillwise::base;
using namespace tillwise::extras;
using namespace tillwise::shell;
using namespace tillwise::store;

namespace {

// Lists the entry names in archive order, or returns an empty list if the archive cannot be
// opened; the open error code is not examined.
QStringList zipEntries(const QString& path)
{
    QStringList names;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return names;
    // Entries are read back by index, from zero up to the count libzip reports.
    for (zip_int64_t k = 0; k < zip_get_num_entries(archive, 0); ++k)
        names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(k), 0));
    zip_close(archive);
    return names;
}

class SupportMailReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The read's files go to the temporary folder: one of this test's own.
        m_previousTemp = qgetenv("TMPDIR");
        // The path is encoded the way the file system expects; TearDown puts the earlier value
        // back.
        qputenv("TMPDIR", QFile::encodeName(home.path()));
        // Set before the window and transfer commands, as in the other simulator tests of the
        // shell.
        testApp().preferences().informationBeforeTransfers = false;
        SimOptions options;
        options.udp.append({ QHostAddress(QStringLiteral("127.0.0.1")), 0, 1 });
        simulator = std::make_unique<Simulator>(options);
        ASSERT_TRUE(simulator->start());

        // Prompts go through threadSafe, which forwards them to the scripted prompter.
        testApp().setPrompter(&threadSafe);
        window = std::make_unique<MainWindow>(testShell());
        window->setEntryDialog(
            [](const QString&) { return std::optional<QString>(QStringLiteral("0")); });
        SettingsRecord settings;
        settings.setFlag(SettingsRecord::Wan, true);
        settings.setWanAddress({ 127, 0, 0, 1 });
        testApp().settings() = settings;
        // The simulator's UDP port becomes the WAN port, so the read reaches it.
        testApp().wanPort() = { true, simulator->udpPort(0) };
        TransferCommands::Services transfer;
        transfer.interfaceDialog
            = [](bool) { return TransferPreamble::InterfaceResult::Confirmed; };
        TransferCommands::install(*window, transfer);
    }
    void TearDown() override
    {
        window.reset();
        simulator->stop();
        qputenv("TMPDIR", m_previousTemp);
    }

    TestHome home;
    TestContext context;
    ScriptedPrompter prompter;
    GuiThreadPrompter threadSafe { prompter };
    std::unique_ptr<Simulator> simulator;
    std::unique_ptr<MainWindow> window;
    QByteArray m_previousTemp;
};

} // namespace

TEST_F(SupportMailReadTest, ReadPacksConfigurationAndMemoryIntoAZipNamedBySerial)
{
    SupportMailDialog dialog(testApp());
    // This choice makes the dialog read from the register rather than from a file.
    dialog.findChild<QRadioButton*>(QStringLiteral("RB_loadCR"))->setChecked(true);
    // Only returns true when the read is complete; the checks below read the state the dialog now
    // holds.
    ASSERT_TRUE(HelpCommands::readRegister(*window, dialog));
    // The serial number comes from the simulated register and names every file below.
    EXPECT_EQ(dialog.serial(), QStringLiteral("SIM0000001"));
    // The three items of the read, each marked "O.K.".
    for (int item = 0; item < 3; ++item)
        EXPECT_EQ(dialog.itemStatusText(item), QStringLiteral("O.K.")) << item;
    const QString zip = SupportPackage::folder() + QStringLiteral("SNSIM0000001.zip");
    EXPECT_EQ(QFileInfo(dialog.attachment()).absoluteFilePath(), QFileInfo(zip).absoluteFilePath());
    // Exactly these three entries in this order, each prefixed with "SN" and the serial.
    EXPECT_EQ(zipEntries(zip),
        QStringList(
            { "SNSIM0000001_configBackup.vcc", "SNSIM0000001_memBackup.vbu", "createStamp" }));
    // The packed inputs are gone; only the package stays for the mail.
    EXPECT_FALSE(QFileInfo::exists(SupportPackage::configurationPath(
        SupportPackage::folder(), QStringLiteral("SNSIM0000001"))));
    // No memory files for this serial remain in the folder either.
    EXPECT_TRUE(
        SupportPackage::memoryFiles(SupportPackage::folder(), QStringLiteral("SNSIM0000001"))
            .isEmpty());
}
