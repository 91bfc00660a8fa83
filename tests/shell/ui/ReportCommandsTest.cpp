/*
 * Drives the Report menu commands of a main window through the shell's command table, with every
 * file, choice and viewer dialog replaced by a fixture lambda that records what it was shown and
 * answers from fixture fields. SetUp starts a simulated register on a loopback UDP port, seeds
 * register 1 with one sales entry, sends prompts through a wrapper around the scripted prompter,
 * and points the WAN settings at the simulator before installing the transfer and report commands.
 * Tests set chosenFile, zReport or storeManagementDone before running a command, then check the
 * captured proposedFile, shownFilter and viewed titles, the prompts, and whether the register
 * still holds its sales.
 */
#include "shell/ui/ReportCommands.h"

#include "base/ApplicationPath.h"
#include "base/ProgramPreferences.h"
#include "base/SettingsRecord.h"
#include "base/ui/GuiThreadPrompter.h"
#include "comms/TransferJob.h"
#include "reports/ReportFiles.h"
#include "reports/ReportRetrieval.h"
#include "reports/StockFields.h"
#include "reports/ui/StoreManagementDoneDialog.h"
#include "shell/MainCommands.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/TransferCommands.h"
#include "store/ApplicationStore.h"
#include "store/RegisterFileId.h"
#include "store/SizingField.h"

#include "ScriptedPrompter.h"
#include "TestContext.h"
#include "TestFiles.h"
#include "TestHome.h"

#include "regsim/Simulator.h"

#include <QFileInfo>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::reports;
using namespace tillwise::shell;
using namespace tillwise::store;

namespace {

// The main window's Report menu against an in-process simulated register over UDP.
class ReportCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testApp().preferences().informationBeforeTransfers = false;
        SimOptions options;
        // One UDP endpoint on loopback with port 0, so the system picks a free port; udpPort(0)
        // reads it back below for the WAN port.
        options.udp.append({ QHostAddress(QStringLiteral("127.0.0.1")), 0, 1 });
        simulator = std::make_unique<Simulator>(options);
        // An ASSERT in SetUp ends the test before any command runs if the simulator cannot start.
        ASSERT_TRUE(simulator->start());
        // Sales key 15 with 3 and 450, which the fetched Z report shows as "1;3;4.50"; the Z test
        // expects the sales gone afterwards and the cancel and store-management tests expect them
        // kept, so this entry tells whether the register was reached.
        simulator->withRegister(1, [](SimRegister& r) {
            r.state().sales.insert(15, { 3, 450 });
            return 0;
        });

        // Prompts go through threadSafe, which forwards to the scripted prompter the tests
        // inspect.
        testApp().setPrompter(&threadSafe);
        window = std::make_unique<MainWindow>(testShell());
        // Every number the commands ask for is answered with "0".
        window->setEntryDialog(
            [](const QString&) { return std::optional<QString>(QStringLiteral("0")); });
        SettingsRecord settings;
        settings.setFlag(SettingsRecord::Wan, true);
        settings.setWanAddress({ 127, 0, 0, 1 });
        testApp().settings() = settings;
        // The WAN target is the loopback address with the simulator's own port, so each transfer
        // lands in the simulator.
        testApp().wanPort() = { true, simulator->udpPort(0) };

        TransferCommands::Services transfer;
        transfer.interfaceDialog
            = [](bool) { return TransferPreamble::InterfaceResult::Confirmed; };
        TransferCommands::install(*window, transfer);
        ReportCommands::Services services;
        // Records the proposed name and the filter, then answers chosenFile; an empty chosenFile
        // is how the cancel test makes the dialog return nothing.
        services.saveFile = [this](const QString&, const QString& proposed, const QString& filter) {
            proposedFile = proposed;
            shownFilter = filter;
            return chosenFile;
        };
        services.openFile = [this](const QString&, const QString& filter) {
            shownFilter = filter;
            return chosenFile;
        };
        // Picks the Z or the other report by zReport and always accepts.
        services.choice = [this](ReportChoiceDialog& dialog) {
            dialog.findChild<QRadioButton*>(QStringLiteral("RB_Z"))->setChecked(zReport);
            return int(QDialog::Accepted);
        };
        services.stockViewer = [this](StockReportViewer& viewer) {
            stockViewed << viewer.text().kind();
            return int(QDialog::Accepted);
        };
        // Without a test-set storeManagementDone the dialog is simply accepted.
        services.storeManagementDone = [this] {
            return storeManagementDone ? storeManagementDone() : int(QDialog::Accepted);
        };
        // Keeps the window title and the number cell of the first table row, which the Z test
        // compares with "Z REPORT 001".
        services.viewer = [this](ReportViewer& viewer) {
            viewed << viewer.windowTitle();
            viewedTitle = viewer.table().cell(0, ReportTable::NumberColumn);
            return int(QDialog::Accepted);
        };
        ReportCommands::install(*window, services);
    }
    void TearDown() override
    {
        // The window goes first, while the simulator it was pointed at is still running.
        window.reset();
        simulator->stop();
    }

    TestHome home;
    TestContext context;
    ScriptedPrompter prompter;
    // Declared after prompter, so it wraps an already built prompter and is destroyed before it.
    GuiThreadPrompter threadSafe { prompter };
    std::unique_ptr<Simulator> simulator;
    std::unique_ptr<MainWindow> window;
    QString chosenFile;
    QString proposedFile;
    QString shownFilter;
    bool zReport = false;
    QStringList viewed;
    QString viewedTitle;
    QList<StockReportText::Kind> stockViewed;
    // Left empty unless a test wants a specific answer from the done dialog.
    std::function<int()> storeManagementDone;
};

TEST_F(ReportCommandsTest, GetReportFetchesIntoTheChosenFileAndShowsIt)
{
    testApp().preferences().reportFolder = home.path();
    // An older UZ001.csv in the report folder makes the command propose UZ001_1.csv, which is
    // exactly the name chosen here and checked below.
    writeAll(home.file(QStringLiteral("UZ001.csv")), "old");
    chosenFile = home.file(QStringLiteral("UZ001_1.csv"));
    zReport = true;
    ASSERT_TRUE(testShell().commands().run(QStringLiteral("M_getrepo_40")));

    EXPECT_EQ(proposedFile, chosenFile);
    EXPECT_EQ(shownFilter, QStringLiteral("Report (*.csv)"));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Finished !!"));
    const QByteArray written = readAll(chosenFile);
    EXPECT_TRUE(written.contains("\"Z REPORT 001\"")) << written.constData();
    // The report arrives as semicolon-separated text with CRLF line ends; 3 and 450 from SetUp
    // appear as 3 and 4.50.
    EXPECT_TRUE(written.contains("0;1;0;1;1;\"NET SALES\";1;3;4.50\r\n"));
    // Taking the Z report cleared the register's sales.
    EXPECT_TRUE(
        simulator->withRegister(1, [](SimRegister& r) { return r.state().sales.isEmpty(); }));
    ASSERT_EQ(viewed.size(), 1);
    EXPECT_TRUE(viewed.first().endsWith(chosenFile));
    EXPECT_EQ(viewedTitle, QStringLiteral("Z REPORT 001"));
}

TEST_F(ReportCommandsTest, CancelledSaveDialogFetchesNothing)
{
    // An empty answer from the save dialog: no transfer, no viewer, no prompt.
    chosenFile.clear();
    testShell().commands().run(QStringLiteral("M_getrepo_40"));
    EXPECT_TRUE(viewed.isEmpty());
    EXPECT_FALSE(
        simulator->withRegister(1, [](SimRegister& r) { return r.state().sales.isEmpty(); }));
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(ReportCommandsTest, ViewAndDeleteFollowTheReportFormat)
{
    testApp().settings().setReportFormat(ReportFiles::Both);
    const QString csv = home.file(QStringLiteral("UX001.csv"));
    const QString vrb = home.file(QStringLiteral("UX001.vrb"));
    writeAll(csv, "0;1;0;1;1;\"NET SALES\";1;2;3.00\r\n");
    // The binary file holds the same line as the CSV, so both files form one report pair.
    writeAll(vrb, ReportFiles::binaryLine("0;1;0;1;1;\"NET SALES\";1;2;3.00"));
    chosenFile = csv;
    // Though the format is Both, viewing offers only the CSV filter.
    ASSERT_TRUE(testShell().commands().run(QStringLiteral("M_viewrepo_41")));
    EXPECT_EQ(shownFilter, QStringLiteral("Report (*.csv)"));
    ASSERT_EQ(viewed.size(), 1);

    // chosenFile is still the CSV; deleting it also removes the .vrb of the same name.
    ASSERT_TRUE(testShell().commands().run(QStringLiteral("M_delrepo_42")));
    EXPECT_FALSE(QFileInfo::exists(csv));
    EXPECT_FALSE(QFileInfo::exists(vrb));

    testApp().settings().setReportFormat(ReportFiles::Binary);
    // Its content does not matter to deleting.
    writeAll(vrb, "x");
    chosenFile = vrb;
    ASSERT_TRUE(testShell().commands().run(QStringLiteral("M_delrepo_42")));
    // With the Binary format the delete dialog filters for .vrb instead.
    EXPECT_EQ(shownFilter, QStringLiteral("Report (*.vrb)"));
    EXPECT_FALSE(QFileInfo::exists(vrb));
}

TEST_F(ReportCommandsTest, StoreManagementNeedsAnApplicationWithAPluFile)
{
    // Nothing is open yet, so the command stops at its first check.
    testShell().commands().run(QStringLiteral("M_stomng_1249"));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("First must load a Tillwise-File"));
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("Store Management"));

    // Only the path is set; no file of that application exists on disk, so the PLU check fails
    // next.
    testStore().setPath(home.file(QStringLiteral("SHOP.VAP")));
    testShell().commands().run(QStringLiteral("M_stomng_1249"));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("No PLU-File found"));
    // Nothing was asked of the register: its sales are still there.
    EXPECT_FALSE(
        simulator->withRegister(1, [](SimRegister& r) { return r.state().sales.isEmpty(); }));
}

TEST_F(ReportCommandsTest, StoreManagementUpdatesTheStockAndOffersThePluFile)
{
    const QString vap = home.file(QStringLiteral("SHOP.VAP"));
    testStore().setPath(vap);
    // Twenty PLU records, each written below as in use with a quantity of 10.
    testStore().config().setRecords(RegisterFileId::Plu, 20);
    testStore().config().setSizing(RegisterFileId::Plu, SizingField::CodeSize, 0);
    QByteArray records;
    for (int n = 1; n <= 20; ++n) {
        QByteArray record(StockFields::RecordSize, '\0');
        record[0] = char(StockFields::InUse);
        StockFields::write(record, StockFields::QuantityOffset, 10);
        records += record;
    }
    // chopped(4) drops ".VAP", so the PLU file is SHOP.V04 beside it.
    writeAll(vap.chopped(4) + QStringLiteral(".V04"), records);
    int doneShown = 0;
    bool pluOpened = false;
    // Replaces the PLU command with a flag setter, so the OpenPluFile answer can be seen to run
    // it.
    testShell().commands().set(QStringLiteral("M_plu_103"), [&pluOpened] { pluOpened = true; });
    storeManagementDone = [&doneShown] {
        ++doneShown;
        return int(StoreManagementDoneDialog::OpenPluFile);
    };
    ASSERT_TRUE(testShell().commands().run(QStringLiteral("M_stomng_1249")));
    EXPECT_EQ(doneShown, 1);
    EXPECT_TRUE(pluOpened);
    const QByteArray after = readAll(vap.chopped(4) + QStringLiteral(".V04"));
    // Record index 14 is the 15th record, matching sales key 15: its quantity 10 less the 3 sold
    // gives 7.
    EXPECT_DOUBLE_EQ(
        double(StockFields::read(after.mid(14 * StockFields::RecordSize, StockFields::RecordSize),
            StockFields::QuantityOffset)),
        7);
    // Silent jobs: no "Finished !!".
    EXPECT_NE(prompter.lastText(), QStringLiteral("Finished !!"));
}

TEST_F(ReportCommandsTest, ViewStoreReportOffersBothFormsAndShowsTheFile)
{
    testApp().settings().setReportFormat(ReportFiles::Both);
    chosenFile = home.file(QStringLiteral("list.csv"));
    // The single "Inventory Report" line is what the test expects to be shown as an InventoryList.
    writeAll(chosenFile, "\"Inventory Report\";\r\n");
    ASSERT_TRUE(testShell().commands().run(QStringLiteral("M_viewSR_1264")));
    // With the Both format, opening a store report lists both extensions in one filter.
    EXPECT_EQ(shownFilter, QStringLiteral("Report (*.csv *.vrb)"));
    ASSERT_EQ(stockViewed.size(), 1);
    EXPECT_EQ(stockViewed.first(), StockReportText::InventoryList);
}

} // namespace
