/*
 * Runs the transfer commands of a main window against a simulated register reached over loopback
 * UDP, with the interface, open and save dialogs replaced by fixture lambdas. interfaceDialog
 * records that it was shown and returns interfaceAnswer; both file dialogs return chosenFile. Each
 * test prepares register 1 through withRegister, runs a command by name, then checks what reached
 * the scripted prompter and what changed in the register's clock, memory or configuration, or in
 * the chosen files and the application store.
 */
#include "shell/ui/TransferCommands.h"
#include "base/ApplicationPath.h"
#include "base/ProgramPreferences.h"
#include "base/SettingsRecord.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/WindowPositions.h"
#include "base/ui/GuiThreadPrompter.h"
#include "shell/MainCommands.h"
#include "shell/ShellState.h"
#include "shell/ui/MainWindow.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"
#include "store/MemoryBackupFile.h"

#include "ScriptedPrompter.h"
#include "TestContext.h"
#include "TestFiles.h"
#include "TestHome.h"

#include "regsim/Simulator.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::shell;

namespace {
using IR = TransferPreamble::InterfaceResult;

// The main window with the transfer commands, talking to an in-process simulated
// register over UDP on the loopback address (as a WAN target with its own port).
class TransferCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testApp().preferences().informationBeforeTransfers = false;

        SimOptions options;
        // Port 0 lets the system choose a free port, which udpPort(0) later supplies as the WAN
        // port.
        options.udp.append({ QHostAddress(QStringLiteral("127.0.0.1")), 0, 1 });
        simulator = std::make_unique<Simulator>(options);
        ASSERT_TRUE(simulator->start());

        // Prompts go through threadSafe, which forwards to the scripted prompter the tests read.
        testApp().setPrompter(&threadSafe);
        window = std::make_unique<MainWindow>(testShell());
        // No application is open: the memory jobs ask for a login number first.
        window->setEntryDialog(
            [](const QString&) { return std::optional<QString>(QStringLiteral("0")); });
        // After the window: it loads the program's settings when it is built.
        SettingsRecord settings;
        settings.setFlag(SettingsRecord::Wan, true);
        settings.setWanAddress({ 127, 0, 0, 1 });
        testApp().settings() = settings;
        testApp().wanPort() = { true, simulator->udpPort(0) };
        TransferCommands::Services services;
        // Lets a test both see that the dialog appeared and choose its answer.
        services.interfaceDialog = [this](bool) {
            interfaceShown = true;
            return interfaceAnswer;
        };
        services.openFile = [this](const QString&, const QString&) { return chosenFile; };
        services.saveFile
            = [this](const QString&, const QString&, const QString&) { return chosenFile; };
        TransferCommands::install(*window, services);
    }
    void TearDown() override
    {
        window.reset();
        simulator->stop();
    }

    // Reads register 1's clock offset under the simulator's withRegister access.
    qint64 clockOffset()
    {
        return simulator->withRegister(1, [](SimRegister& r) { return r.state().clockOffset; });
    }

    TestHome home;
    TestContext context; // after the home: the preferences start from its defaults
    ScriptedPrompter prompter;
    GuiThreadPrompter threadSafe { prompter };
    std::unique_ptr<Simulator> simulator;
    std::unique_ptr<MainWindow> window;
    IR interfaceAnswer = IR::Confirmed;
    bool interfaceShown = false;
    QString chosenFile;
};
} // namespace

TEST_F(TransferCommandsTest, TimeAndDateSetsTheRegisterClock)
{
    // The register starts far from the program's clock.
    simulator->withRegister(1, [](SimRegister& r) { r.state().clockOffset = 86400; });
    ASSERT_TRUE(testShell().commands().run(QStringLiteral("M_timedate_45")));
    EXPECT_TRUE(interfaceShown);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Finished !!"));
    // Afterwards the offset must lie within 5 of zero on either side, hence llabs.
    EXPECT_LT(std::llabs(clockOffset()), 5);
}

TEST_F(TransferCommandsTest, ACancelledInterfaceDialogSendsNothing)
{
    simulator->withRegister(1, [](SimRegister& r) { r.state().clockOffset = 86400; });
    // Cancelled: no prompt at all and the register's clock offset untouched.
    interfaceAnswer = IR::Cancelled;
    testShell().commands().run(QStringLiteral("M_timedate_45"));
    EXPECT_TRUE(interfaceShown);
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(clockOffset(), 86400);
}

TEST_F(TransferCommandsTest, RestoreRefusesAFileWithoutTheBackupHeader)
{
    chosenFile = home.file(QStringLiteral("old.vbu"));
    QFile file(chosenFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 9 header bytes plus 5111 zeros make a 5120-byte file whose header the restore refuses,
    // naming the file.
    file.write(QByteArray("VBU 1.01\0", 9) + QByteArray(5111, '\0'));
    file.close();
    testShell().commands().run(QStringLiteral("M_restore_739"));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("Invalid Backup File"));
    EXPECT_EQ(prompter.lastText(), chosenFile);

    // A backup file that cannot be created reports it before anything is sent.
    prompter.clear();
    // The folder does not exist, so the backup file cannot be created.
    chosenFile = home.file(QStringLiteral("missing/folder/new.vbu"));
    testShell().commands().run(QStringLiteral("M_backup_738"));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("File Create Error"));
}

TEST_F(TransferCommandsTest, RestoreRefusesABackupWithoutItsWholeMemoryImage)
{
    const auto memory = [this] {
        return simulator->withRegister(1, [](SimRegister& r) { return r.state().memory; });
    };
    simulator->withRegister(1, [](SimRegister& r) {
        ApplicationConfig config = ApplicationConfig::defaultRecord();
        config.setMemoryUsed(3000);
        // The register's configuration reports 3000 bytes of memory used, which sets the size of
        // the backup.
        r.state().config = config.toBytes();
    });
    chosenFile = home.file(QStringLiteral("whole.vbu"));
    ASSERT_TRUE(testShell().commands().run(QStringLiteral("M_backup_738")));
    ASSERT_EQ(prompter.lastText(), QStringLiteral("Finished !!"));
    const QByteArray whole = readAll(chosenFile);
    // The memory image follows MemoryBackupFile::MemoryOffset, so the bytes after it are exactly
    // the 3000 used.
    const qint64 used = whole.size() - MemoryBackupFile::MemoryOffset;
    ASSERT_EQ(used, 3000);
    // Filling the memory with one value lets the checks tell whether any restore reached it.
    simulator->withRegister(1, [](SimRegister& r) { r.state().memory.fill('\x55'); });
    const QByteArray changed = memory();

    // One byte short or one too many: refused with the sizes before the register is reached.
    for (const QByteArray& damaged : { whole.chopped(1), whole + 'x' }) {
        SCOPED_TRACE(damaged.size());
        prompter.clear();
        chosenFile = home.file(QStringLiteral("damaged.vbu"));
        writeAll(chosenFile, damaged);
        testShell().commands().run(QStringLiteral("M_restore_739"));
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.lastCaption(), QStringLiteral("Invalid Backup File"));
        // The message opens with the file path on its own line and names both the file's size and
        // the expected size.
        EXPECT_TRUE(prompter.lastText().startsWith(chosenFile + QLatin1Char('\n')));
        EXPECT_TRUE(prompter.lastText().contains(QString::number(damaged.size())));
        EXPECT_TRUE(prompter.lastText().contains(QString::number(whole.size())));
        // A refused file never changes the register's memory.
        EXPECT_TRUE(memory() == changed);
    }

    // The whole backup restores.
    prompter.clear();
    chosenFile = home.file(QStringLiteral("whole.vbu"));
    testShell().commands().run(QStringLiteral("M_restore_739"));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Finished !!"));
    // Only the used part is compared: the first 3000 bytes of memory equal the file's image.
    EXPECT_TRUE(memory().left(used) == whole.mid(MemoryBackupFile::MemoryOffset));
}

TEST_F(TransferCommandsTest, LoadFromRegisterReceivesTheInstalledApplicationIntoANewContainer)
{
    const auto finished = [this] {
        // Searches every prompt shown, not only the last one.
        for (const Prompter::Request& r : prompter.shown())
            if (r.text == QStringLiteral("Finished !!"))
                return true;
        return false;
    };
    ApplicationStore& store = testStore();
    store.loadTemplate();
    ASSERT_TRUE(store.createApplication(home.file(QStringLiteral("SHOP.VAP"))));
    store.config().setParameter(54, 7); // marks that tell the sent records from new ones
    store.textRecord().replace(0, 4, "SHOP");
    // Installs the application on the register, including the marked parameter and the "SHOP"
    // text.
    ASSERT_TRUE(testShell().commands().run(QStringLiteral("M_install_22")));
    ASSERT_TRUE(finished());
    const ApplicationConfig sent = store.config();
    const QByteArray sentText = store.textRecord();

    prompter.clear();
    chosenFile = home.file(QStringLiteral("BACK.vcc"));
    // Receives into a new BACK.vcc, which is then open with the configuration and text that were
    // sent.
    ASSERT_TRUE(testShell().commands().run(QStringLiteral("M_loadreg_6")));
    ASSERT_TRUE(finished());
    EXPECT_TRUE(QFileInfo::exists(chosenFile));
    EXPECT_TRUE(store.containerOpen());
    EXPECT_TRUE(store.config() == sent);
    EXPECT_EQ(store.config().parameter(54), 7);
    EXPECT_EQ(store.textRecord(), sentText);
    // Closed so the next run meets BACK.vcc only as an existing file.
    ASSERT_TRUE(store.closeApplication());

    // An existing container answered No to "File Exists Overwrite?" stays as it was.
    const QByteArray before = readAll(chosenFile);
    prompter.clear();
    // Answers No to the overwrite question.
    prompter.script({ Prompter::Answer::No });
    testShell().commands().run(QStringLiteral("M_loadreg_6"));
    ASSERT_FALSE(prompter.shown().isEmpty());
    EXPECT_EQ(prompter.shown().first().text, uiText(TextId::FileExistsOverwrite));
    EXPECT_FALSE(finished());
    // The file is byte for byte as before and the job never finished.
    EXPECT_EQ(readAll(chosenFile), before);
}
