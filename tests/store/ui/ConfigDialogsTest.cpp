/*
 * Widget tests for FileConfigDialog, TotalizerSizesDialog and ApplicationConfigDialog. The dialogs
 * are driven as a user would drive them, through QTest key and mouse events, or by calling their
 * slot methods directly. ScriptedPrompter captures message texts and captions and supplies Yes/No
 * answers. FileConfigDialog and TotalizerSizesDialog write into an ApplicationConfig passed by
 * reference, so results are read from that object once the dialog is gone. ApplicationConfigDialog
 * changes store.config() while it is open, so a cancelled form must restore the store's config to
 * the snapshot taken when the fixture loaded it.
 */
#include "store/ui/ApplicationConfigDialog.h"
#include "store/ui/FileConfigDialog.h"
#include "store/ui/TotalizerSizesDialog.h"

#include "store/ApplicationStore.h"
#include "store/HeaderFile.h"
#include "store/ModelLimits.h"

#include "ScriptedPrompter.h"
#include "TestContext.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::store;

namespace {
// Selecting all first makes the typed text replace the old value instead of appending to it.
// Return commits the entry, and the range check and any message follow from it.
void enterRecords(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}
} // namespace

TEST(FileConfigDialog, RecordsOutsideTheRangeAreSetToTheNearerBound)
{
    ScriptedPrompter prompter;
    ApplicationConfig config = ApplicationConfig::defaultRecord();
    // The departments maximum is read from ModelLimits so that the cases follow the default model.
    // A range of at least two values is needed for the below-minimum and above-maximum cases to
    // differ.
    const int departmentsMax = ModelLimits::limit(config, 3);
    ASSERT_GT(departmentsMax, 1);
    struct Case {
        int file;
        QString typed;
        QString shown;
        bool message;
    };
    // Below the minimum and non-numeric text both snap to 1 with one Entry Error message. Above
    // the maximum snaps to the maximum, and the maximum itself is accepted silently. File 4 takes
    // 0 without a message.
    const Case cases[] = {
        { 3, "0", "1", true },
        { 3, QString::number(departmentsMax + 7), QString::number(departmentsMax), true },
        { 3, "abc", "1", true },
        { 3, QString::number(departmentsMax), QString::number(departmentsMax), false },
        { 4, "0", "0", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Clearing per case makes the size() == 1 check count only this case's message.
        prompter.clear();
        FileConfigDialog dialog(testApp(), config, c.file);
        dialog.show();
        auto* records = dialog.findChild<QLineEdit*>("E_records");
        ASSERT_NE(records, nullptr);
        enterRecords(records, c.typed);
        EXPECT_EQ(records->text(), c.shown);
        if (c.message) {
            // The expected text is built from recordRange, so it matches whatever range the dialog
            // enforces for this config and file.
            const auto [min, max] = FileConfigDialog::recordRange(config, c.file);
            ASSERT_EQ(prompter.shown().size(), 1);
            EXPECT_EQ(prompter.lastCaption(), QStringLiteral("Entry Error"));
            EXPECT_EQ(prompter.lastText(),
                QStringLiteral("Value must be in Range: %1 - %2").arg(min).arg(max));
        } else {
            EXPECT_TRUE(prompter.shown().isEmpty());
        }
    }
}

TEST(FileConfigDialog, RangesFollowCountryAndBackupPeriods)
{
    ApplicationConfig config = ApplicationConfig::defaultRecord();
    // Default minimums are 1 for file 2 and 0 for file 6. CountryNorway raises file 2's minimum to
    // 25, CountryAlbania caps file 5 at 9, and Period3And4ForBackup sets file 14's maximum to 20.
    EXPECT_EQ(FileConfigDialog::recordRange(config, 2).first, 1);
    EXPECT_EQ(FileConfigDialog::recordRange(config, 6).first, 0);
    config.setCountryId(ApplicationConfig::CountryNorway);
    EXPECT_EQ(FileConfigDialog::recordRange(config, 2).first, 25);
    config.setCountryId(ApplicationConfig::CountryAlbania);
    EXPECT_EQ(FileConfigDialog::recordRange(config, 5).second, 9);
    config.setGeneralFlag(ApplicationConfig::Period3And4ForBackup, true);
    EXPECT_EQ(FileConfigDialog::recordRange(config, 14).second, 20);
}

TEST(FileConfigDialog, OkWritesRecordsAndReportSelectionCancelAsksFirst)
{
    ScriptedPrompter prompter;
    ApplicationConfig config = ApplicationConfig::defaultRecord();
    const ApplicationConfig before = config;
    {
        FileConfigDialog dialog(testApp(), config, 3);
        dialog.show();
        enterRecords(dialog.findChild<QLineEdit*>("E_records"), "2");
        // Tab index 1 selects the second entry of tabPointers. The same mapping is used below to
        // read back the selection that was toggled here.
        dialog.findChild<QTabBar*>("RepPointer")->setCurrentIndex(1);
        QCheckBox* amount = dialog.findChild<QCheckBox*>("C_amt2");
        ASSERT_NE(amount, nullptr);
        amount->setChecked(!amount->isChecked());
        // Cancel answered No keeps the dialog open and leaves config equal to the snapshot. The
        // typed records and the toggled box are held in the dialog until OK commits them.
        prompter.script({ Prompter::Answer::No });
        QTest::mouseClick(dialog.findChild<QPushButton*>("B_cancel_53"), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(prompter.lastText(), QStringLiteral("Discard Changes Are you sure ?"));
        EXPECT_EQ(config, before);
        QTest::mouseClick(dialog.findChild<QPushButton*>("B_ok_52"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(config.records(3), 2);
    const int clerkPointer = FileConfigDialog::tabPointers(config)[1];
    EXPECT_NE(config.reportLayout(3).selection(1, clerkPointer) & ReportLayout::Amount,
        before.reportLayout(3).selection(1, clerkPointer) & ReportLayout::Amount);
}

TEST(FileConfigDialog, TabsPerFamily)
{
    ApplicationConfig config = ApplicationConfig::defaultRecord();
    config.setModelCode('A', 'P', 'P');
    // Family A offers all seven pointers 0 to 6, family 2 lacks pointer 5, and family 1 at least
    // starts with 0, ends with 6 and includes 4.
    EXPECT_EQ(FileConfigDialog::tabPointers(config), QList<int>({ 0, 1, 2, 3, 4, 5, 6 }));
    config.setModelCode('2', 'X', 'X');
    EXPECT_EQ(FileConfigDialog::tabPointers(config), QList<int>({ 0, 1, 2, 3, 4, 6 }));
    config.setModelCode('1', 'R', 'X');
    const QList<int> family1 = FileConfigDialog::tabPointers(config);
    EXPECT_EQ(family1.first(), 0);
    EXPECT_EQ(family1.last(), 6);
    EXPECT_TRUE(family1.contains(4));
}

TEST(TotalizerSizesDialog, FamilyOneCopiesPeriodTwoAndFiscalCountriesFixPeriodOne)
{
    ApplicationConfig config = ApplicationConfig::defaultRecord();
    config.setModelCode('1', 'R', 'X');
    config.setCountryId(ApplicationConfig::CountrySweden);
    {
        TotalizerSizesDialog dialog(testApp(), config);
        dialog.show();
        // For family 1 some combos are hidden, and with CountrySweden the first one of row 1 is
        // disabled while the next stays enabled.
        EXPECT_FALSE(dialog.combo(0, 2)->isVisible());
        EXPECT_FALSE(dialog.combo(3, 0)->isVisible());
        EXPECT_FALSE(dialog.combo(1, 0)->isEnabled());
        EXPECT_TRUE(dialog.combo(1, 1)->isEnabled());
        // Only the period-2 combos are set, yet after OK periods 1, 2 and 3 all hold amount size 5
        // and quantity size 3.
        dialog.findChild<QComboBox*>("CB_amt2")->setCurrentIndex(5);
        dialog.findChild<QComboBox*>("CB_qty2")->setCurrentIndex(3);
        QTest::mouseClick(dialog.findChild<QPushButton*>("B_ok_52"), Qt::LeftButton);
    }
    const ReportTotalizerSizes sizes = config.reportTotalizerSizes();
    for (int period : { 1, 2, 3 }) {
        EXPECT_EQ(sizes.size(period, ReportTotalizerSizes::Amount), 5) << period;
        EXPECT_EQ(sizes.size(period, ReportTotalizerSizes::Quantity), 3) << period;
    }

    ApplicationConfig familyA = ApplicationConfig::defaultRecord();
    familyA.setModelCode('A', 'P', 'P');
    TotalizerSizesDialog dialog(testApp(), familyA);
    dialog.show();
    // Family A shows a combo that family 1 hides, and it keeps the first combo enabled.
    EXPECT_TRUE(dialog.combo(2, 3)->isVisible());
    EXPECT_TRUE(dialog.combo(0, 0)->isEnabled());
}

// Fixture that writes an application file made of the header magic followed by a default family-A
// config with dealer id 555. It also writes SHOP.V00 as the text magic followed by TextSize filler
// bytes, then loads the pair into an ApplicationStore and keeps a copy of the loaded config in
// saved. TearDown requires closeApplication to succeed.
class ConfigFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApplicationConfig config = ApplicationConfig::defaultRecord();
        config.setModelCode('A', 'P', 'P');
        config.setDealerId(555);
        writeAll(home.file("SHOP.VAP"), HeaderFile::applicationMagic() + config.toBytes());
        writeAll(
            home.file("SHOP.V00"), HeaderFile::textMagic() + QByteArray(HeaderFile::TextSize, 't'));
        ASSERT_TRUE(store.load(home.file("SHOP.VAP")));
        saved = store.config();
    }
    void TearDown() override { ASSERT_TRUE(store.closeApplication()); }

    TestHome home;
    ScriptedPrompter prompter;
    ApplicationStore store { testApp() };
    ApplicationConfig saved;
};

TEST_F(ConfigFormTest, ModelChangeAnsweredNoKeepsTheModel)
{
    ApplicationConfigDialog form(store, {});
    form.show();
    auto* model = form.findChild<QComboBox*>("CB_model");
    ASSERT_EQ(model->currentIndex(), 1);
    // The combo index is set first and the handler is then called directly with the same index.
    // Answering No makes the handler put the index back to 1 and leaves the family at 'A'.
    prompter.script({ Prompter::Answer::No });
    model->setCurrentIndex(3);
    form.CB_modelChange(3);
    EXPECT_EQ(prompter.lastText(),
        QStringLiteral("Tarn40/Korva60 Series\n\rChanges can't be undone are you sure?"));
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("Application Configuration"));
    EXPECT_EQ(model->currentIndex(), 1);
    EXPECT_EQ(store.config().modelFamily(), 'A');

    // Yes applies the model to store.config() at once; index 2 sets the printer flag to 'F' and
    // the combo keeps the new index.
    prompter.script({ Prompter::Answer::Yes });
    model->setCurrentIndex(2);
    form.CB_modelChange(2);
    EXPECT_EQ(store.config().modelPrinterFlag(), 'F');
    EXPECT_EQ(model->currentIndex(), 2);
}

TEST_F(ConfigFormTest, CancelWithYesDropsEveryEdit)
{
    {
        ApplicationConfigDialog form(store, {});
        form.show();
        auto* country = form.findChild<QComboBox*>("CB_country");
        // The country change asks first. Yes writes countryId 101 straight into the store's
        // config, as setRecords does on the next line, so the later cancel has to undo edits made
        // to the store itself.
        prompter.script({ Prompter::Answer::Yes });
        country->setCurrentIndex(1);
        form.CB_countryChange(1);
        EXPECT_EQ(store.config().countryId(), 101);
        store.config().setRecords(3, 2);
        auto* customer = form.findChild<QLineEdit*>("E_customer");
        EXPECT_EQ(customer->text(), QStringLiteral("555"));
        customer->setText(QStringLiteral("777"));

        // The cancel question carries the caption "Cancel". No keeps the form open, and Yes
        // rejects it.
        prompter.script({ Prompter::Answer::No });
        QTest::mouseClick(form.findChild<QPushButton*>("B_cancel_53"), Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(prompter.lastCaption(), QStringLiteral("Cancel"));
        prompter.script({ Prompter::Answer::Yes });
        QTest::mouseClick(form.findChild<QPushButton*>("B_cancel_53"), Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    // After rejection the store's config equals the snapshot from SetUp, including the dealer id,
    // whose line edit had been changed to 777.
    EXPECT_EQ(store.config(), saved);
    EXPECT_EQ(store.config().dealerId(), 555u);
}

TEST_F(ConfigFormTest, OkStoresTheLoginNumberAndRowsAboveTheFilesAreNotImplemented)
{
    ApplicationConfigDialog form(store, {});
    form.show();
    // Opening file 41 only reports that it is not implemented.
    form.openFile(41);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Not Implemented Yet !!"));
    EXPECT_TRUE(form.findChild<QPushButton*>("B_config_136")->isVisible());
    EXPECT_FALSE(form.findChild<QPushButton*>("B_load_433")->isVisible());
    EXPECT_FALSE(form.findChild<QPushButton*>("B_Standard_Keylayout")->isVisible());
    // A nine-digit number fits in the dealer id, which is compared as unsigned after OK.
    form.findChild<QLineEdit*>("E_customer")->setText(QStringLiteral("123456789"));
    QTest::mouseClick(form.findChild<QPushButton*>("B_ok_52"), Qt::LeftButton);
    EXPECT_EQ(store.config().dealerId(), 123456789u);
}

TEST(FileConfigDialog, ClerkSignOnTimesAboveEightUseTheFlagAndBelgiumForcesBitFive)
{
    ApplicationConfig config = ApplicationConfig::defaultRecord();
    config.setModelCode('A', 'P', 'P');
    config.setCountryId(ApplicationConfig::CountryBelgium);
    struct Case {
        int index;
        int stored;
        bool bit6;
    };
    // Index 10 stores 2 with bit 6 set, since indexes above 8 store index − 8 plus the flag. Index
    // 8 stores 8 without the flag, and index 0 stores 0. In every case bit 5 ends set and
    // PaymentRates ends at 0, and reopening shows the original index, so the split round-trips.
    for (const Case& c : { Case { 10, 2, true }, Case { 8, 8, false }, Case { 0, 0, false } }) {
        SCOPED_TRACE(c.index);
        // Bit 5 and PaymentRates are reset before each case so that the forcing applied on OK is
        // observed afresh.
        config.setFileFlag(6, 5, false);
        config.setSizing(6, SizingField::PaymentRates, 3);
        FileConfigDialog dialog(testApp(), config, 6);
        auto* times = dialog.findChild<QComboBox*>("CB_signon");
        ASSERT_NE(times, nullptr);
        times->setCurrentIndex(c.index);
        dialog.B_ok_52Click();
        EXPECT_EQ(config.sizing(6, SizingField::SignOnTimes), c.stored);
        EXPECT_EQ(config.fileFlag(6, 6), c.bit6);
        EXPECT_TRUE(config.fileFlag(6, 5));
        EXPECT_EQ(config.sizing(6, SizingField::PaymentRates), 0);
        FileConfigDialog reopened(testApp(), config, 6);
        EXPECT_EQ(reopened.findChild<QComboBox*>("CB_signon")->currentIndex(), c.index);
    }
}
