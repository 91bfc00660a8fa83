/*
 * Table-driven widget tests for FileConfigDialog across model families, variants, countries and
 * file numbers. They cover record limits and their error messages, which controls are shown, the
 * items of the size combos, and how choices are stored and read back. They also cover links
 * between controls, report boxes locked by country or VBC, and the store-management switch. Each
 * case builds a config with model, opens the dialog on one file and inspects children by object
 * name. B_ok_52Click commits into the config passed by reference, so results are read from that
 * object, often confirmed by reopening a second dialog.
 */
#include "store/ui/FileConfigDialog.h"

#include "store/ApplicationConfig.h"
#include "store/RegisterFileId.h"

#include "ScriptedPrompter.h"
#include "TestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::store;

namespace {
namespace File = RegisterFileId;

// Family A gets 'P' as its third model letter and every other family gets 'X'; the country
// defaults to 0.
ApplicationConfig model(char family, char variant, int country = 0)
{
    ApplicationConfig config = ApplicationConfig::defaultRecord();
    config.setModelCode(family, variant, family == 'A' ? 'P' : 'X');
    config.setCountryId(country);
    return config;
}

void enterRecords(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Uses isHidden rather than isVisible because many of these dialogs are never shown, and isVisible
// is false for every child of an unshown window. A widget that does not exist counts as not shown.
bool shown(const QDialog& dialog, const QString& name)
{
    const auto* widget = dialog.findChild<QWidget*>(name);
    return widget && !widget->isHidden();
}

// A click on the box's indicator, as a user ticks it.
void clickBox(QCheckBox* box)
{
    // QTest::mouseClick defaults to the widget's centre, which can fall on the label. A point 6
    // pixels from the left edge at half the height hits the indicator instead.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Collects the item texts in order so that cases can compare the count, the first item and the
// last item.
QStringList itemTexts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}
} // namespace

TEST(FileConfigDialog, RecordLimitsPerFamilyAreAnsweredWithTheRangeAndTheNearerBound)
{
    ScriptedPrompter prompter;
    struct Case {
        const char* what;
        char family;
        char variant;
        int country;
        bool serviceMode;
        int invoiceRecords;
        int file;
        const char* typed;
        const char* shown;
        int min; // -1: no message
        int max;
    };
    // Family 2 departments cap at 100; service mode lifts that to 500, but variant R keeps 100.
    // Invoice totals allow only 0 until invoice records exist, and then 0 to 500. With country
    // 401, groups narrow to exactly 25 on family 2 and exactly 20 on family 1, while family A
    // keeps 25 to 255. Text such as "x1" becomes 0.
    const Case cases[] = {
        { "family 2 departments", '2', 'X', 0, false, 0, File::Departments, "150", "100", 1, 100 },
        { "family 2 departments in service mode", '2', 'X', 0, true, 0, File::Departments, "450",
            "450", -1, 0 },
        { "family 2 departments above 500", '2', 'X', 0, true, 0, File::Departments, "600", "500",
            1, 500 },
        { "family 2 R keeps its departments limit", '2', 'R', 0, true, 0, File::Departments, "150",
            "100", 1, 100 },
        { "family 2 invoices without records", '2', 'X', 0, false, 0, File::InvoiceTotals, "1", "0",
            0, 0 },
        { "family 2 invoices with records", '2', 'X', 0, false, 5, File::InvoiceTotals, "501",
            "500", 0, 500 },
        { "family 2 invoices in service mode", '2', 'X', 0, true, 0, File::InvoiceTotals, "300",
            "300", -1, 0 },
        { "family 2 groups", '2', 'X', 0, false, 0, File::Groups, "25", "20", 1, 20 },
        { "family 2 Norway groups", '2', 'X', 401, false, 0, File::Groups, "20", "25", 25, 25 },
        { "family 1 Norway groups", '1', 'R', 401, false, 0, File::Groups, "25", "20", 20, 20 },
        { "family A Norway groups", 'A', 'P', 401, false, 0, File::Groups, "24", "25", 25, 255 },
        { "family 1 R table totals", '1', 'R', 0, false, 0, File::TableTotals, "101", "100", 0,
            100 },
        { "family 1 table totals", '1', 'X', 0, false, 0, File::TableTotals, "5000", "5000", -1,
            0 },
        { "family A PLU", 'A', 'P', 0, false, 0, File::Plu, "55001", "55000", 0, 55000 },
        { "not a number", 'A', 'P', 0, false, 0, File::Tax, "x1", "0", 0, 8 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.clear();
        ApplicationConfig config = model(c.family, c.variant, c.country);
        // Invoice records are set before the dialog opens because the invoice totals range depends
        // on them.
        config.setRecords(File::InvoiceTotals, c.invoiceRecords);
        FileConfigDialog::Options options;
        options.serviceMode = c.serviceMode;
        FileConfigDialog dialog(testApp(), config, c.file, options);
        dialog.show();
        auto* records = dialog.findChild<QLineEdit*>("E_records");
        enterRecords(records, QString::fromLatin1(c.typed));
        EXPECT_EQ(records->text(), QString::fromLatin1(c.shown));
        if (c.min < 0) {
            EXPECT_TRUE(prompter.shown().isEmpty());
        } else {
            ASSERT_EQ(prompter.shown().size(), 1);
            EXPECT_EQ(prompter.lastCaption(), QStringLiteral("Entry Error"));
            EXPECT_EQ(prompter.lastText(),
                QStringLiteral("Value must be in Range: %1 - %2").arg(c.min).arg(c.max));
        }
        // OK stores the corrected value, so the config ends with the number shown in the edit.
        dialog.B_ok_52Click();
        EXPECT_EQ(config.records(c.file), QString::fromLatin1(c.shown).toInt());
    }
}

TEST(FileConfigDialog, ControlsFollowTheFileAndTheModel)
{
    struct Case {
        const char* what;
        char family;
        char variant;
        int file;
        QStringList shown;
        QStringList absent;
    };
    const Case cases[] = {
        { "family A departments", 'A', 'P', File::Departments,
            { "CB_kp_99", "CB_group2_390", "CB_action_391", "C_condi" }, {} },
        { "family 2 departments", '2', 'X', File::Departments, { "CB_kp_99", "CB_group2_390" },
            { "CB_action_391", "C_condi" } },
        { "family 2 R departments", '2', 'R', File::Departments, { "C_condi" },
            { "CB_action_391" } },
        { "family 1 PLU", '1', 'X', File::Plu, { "CB_code_92", "CB_invq_96", "CB_invm_98", "C_sm" },
            { "CB_inva_97", "C_condi", "CB_limit_383" } },
        { "family 1 R PLU", '1', 'R', File::Plu, { "CB_inva_97", "C_condi" }, { "CB_limit_383" } },
        { "family A PLU", 'A', 'P', File::Plu,
            { "CB_inva_97", "C_condi", "CB_limit_383", "CB_dept2_392" }, {} },
        { "family 1 clerks", '1', 'R', File::Clerks, { "CB_secret_156", "CB_firstlast_1147" },
            { "CB_commission_155", "CB_signon_157", "CB_pricelevel_1012", "CB_signon",
                "CB_periods" } },
        { "family A clerks", 'A', 'P', File::Clerks,
            { "CB_commission_155", "CB_secret_156", "CB_signon_157", "CB_pricelevel_1012",
                "CB_firstlast_1147", "CB_signon", "CB_periods" },
            {} },
        { "FTP with three taxes", 'A', 'P', File::FtpTurnover,
            { "CB_tax1_1198", "CB_tax3_1198", "CB_counter_1213", "CB_discount_1214",
                "CB_tender_1355" },
            { "CB_tax4_1198", "G_report_70", "CB_caption" } },
        { "balance items without PLU codes", 'A', 'P', File::BalanceItemBlocks, {},
            { "CB_scan_882", "CB_caption" } },
        { "invoices", 'A', 'P', File::InvoiceTotals,
            { "CB_date_410", "CB_time_411", "CB_clerk_412" }, { "CB_caption" } },
        { "interrupt buffers", 'A', 'P', File::InterruptBuffers, { "CB_lines_224", "CB_scan_882" },
            {} },
        { "levels extra keyboard", 'A', 'P', File::LevelsExtraKeyboard,
            { "CB_large_753", "CB_caption" }, {} },
        { "tax", 'A', 'P', File::Tax, { "CB_regular_356", "CB_irregular_362", "G_report_70" }, {} },
        { "card table", 'A', 'P', 41, { "E_records" }, { "CB_caption", "G_report_70" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ApplicationConfig config = model(c.family, c.variant);
        // Every case gets 3 tax records and PLU code size 0. With three taxes, the FTP case shows
        // tax boxes 1 and 3 but not 4, and the cases expecting no scan box rely on PLUs having no
        // code.
        config.setRecords(File::Tax, 3);
        config.setSizing(File::Plu, SizingField::CodeSize, 0);
        FileConfigDialog dialog(testApp(), config, c.file);
        for (const QString& name : c.shown)
            EXPECT_TRUE(shown(dialog, name)) << name.toStdString();
        for (const QString& name : c.absent)
            EXPECT_FALSE(shown(dialog, name)) << name.toStdString();
    }
}

TEST(FileConfigDialog, SizeItemsPerFamily)
{
    struct Case {
        const char* what;
        ApplicationConfig config;
        int file;
        const char* combo;
        QString first;
        QString last;
        int count;
    };
    ApplicationConfig twoWithRooms = model('2', 'X');
    twoWithRooms.setOption(385);
    ApplicationConfig twoRWithRooms = model('2', 'R');
    twoRWithRooms.setOption(385);
    ApplicationConfig twelveDigits = model('A', 'P');
    twelveDigits.setGeneralFlag(ApplicationConfig::PricesOf12Digits, true);
    // Option 385 widens family 2 table text lines from 0–2 to 0–6, but not for variant R. Code
    // digits run from 0 to 16 in only 9 items, so the steps are not one apart. With country 101,
    // report links start at 12, leaving 27 items up to 38 instead of 39. 12-digit prices cut PLU
    // levels from 20 to 15.
    const Case cases[] = {
        { "text lines, family 1", model('1', 'X'), File::TableTotals, "CB_lines_141", "0", "3", 4 },
        { "text lines, family 1 R", model('1', 'R'), File::TableTotals, "CB_lines_141", "0", "1",
            2 },
        { "text lines, family 2", model('2', 'X'), File::TableTotals, "CB_lines_141", "0", "2", 3 },
        { "text lines, family 2 with option 385", twoWithRooms, File::TableTotals, "CB_lines_141",
            "0", "6", 7 },
        { "text lines, family 2 R with option 385", twoRWithRooms, File::TableTotals,
            "CB_lines_141", "0", "2", 3 },
        { "text lines, family A", model('A', 'P'), 18, "CB_lines_141", "0", "6", 7 },
        { "periods, family 2", model('2', 'X'), 17, "CB_periods_142", "0", "2", 3 },
        { "periods, family A", model('A', 'P'), File::TableTotals, "CB_periods_142", "0", "4", 5 },
        { "table code digits", model('A', 'P'), File::TableTotals, "CB_code_92", "0", "16", 9 },
        { "PLU levels, family 1", model('1', 'R'), File::Plu, "CB_levels_94", "1", "4", 4 },
        { "PLU levels, family A", model('A', 'P'), File::Plu, "CB_levels_94", "1", "20", 20 },
        { "PLU levels, 12-digit prices", twelveDigits, File::Plu, "CB_levels_94", "1", "15", 15 },
        { "PLU price, 12-digit prices", twelveDigits, File::Plu, "CB_price_93", "0", "5", 6 },
        { "report links, Sweden", model('A', 'P', 101), 14, "CB_links_143", "12", "38", 27 },
        { "report links, standard", model('A', 'P'), 14, "CB_links_143", "0", "38", 39 },
        { "condiments", model('A', 'P'), File::Departments, "C_condi", "0", "32", 5 },
        { "journal text size", model('A', 'P'), File::Journal, "CB_textsize_140", "17", "48", 32 },
        { "journal format", model('A', 'P'), File::Journal, "CB_format_348", "Text", "Binary", 2 },
        { "interrupt lines", model('A', 'P'), File::InterruptBuffers, "CB_lines_224", "0", "500",
            11 },
        { "sign-on times", model('A', 'P'), File::Clerks, "CB_signon", "0", "32", 17 },
        { "menu items", model('A', 'P'), 25, "CB_items_352", "0", "12", 13 },
        { "action steps", model('A', 'P'), 31, "CB_steps_352", "0", "10", 11 },
        { "endorsement text size", model('A', 'P'), 22, "CB_textsize_140", "0", "40", 41 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case table is const, so its config is copied to give the dialog a modifiable
        // reference.
        ApplicationConfig config = c.config;
        FileConfigDialog dialog(testApp(), config, c.file);
        const auto* box = dialog.findChild<QComboBox*>(c.combo);
        ASSERT_NE(box, nullptr);
        const QStringList texts = itemTexts(box);
        EXPECT_EQ(texts.size(), c.count);
        // QList::value returns an empty string for an out-of-range index, so an empty combo fails
        // by comparison instead of crashing.
        EXPECT_EQ(texts.value(0), c.first);
        EXPECT_EQ(texts.value(texts.size() - 1), c.last);
    }
}

TEST(FileConfigDialog, ChoicesStoreTheirValuesAndShowThemAgain)
{
    struct Case {
        const char* what;
        int file;
        const char* combo;
        int index;
        int storedFile;
        SizingField field;
        int stored;
    };
    // Most combos store their index unchanged. PLU levels store index + 1, so index 0 stores 1,
    // and interrupt lines and journal text size store the item's value: index 3 stores 150 and 20.
    const Case cases[] = {
        { "department condiments 16", File::Departments, "C_condi", 2, File::Departments,
            SizingField::CondimentSize, 2 },
        { "PLU code 6 digits", File::Plu, "CB_code_92", 3, File::Plu, SizingField::CodeSize, 3 },
        { "PLU levels start at 1", File::Plu, "CB_levels_94", 0, File::Plu,
            SizingField::PriceLevels, 1 },
        { "interrupt lines 150", File::InterruptBuffers, "CB_lines_224", 3, File::InterruptBuffers,
            SizingField::Lines, 150 },
        { "journal text size 20", File::Journal, "CB_textsize_140", 3, File::Journal,
            SizingField::LineSize, 20 },
        { "report links", 14, "CB_links_143", 7, 14, SizingField::ReportLinks, 7 },
        { "table amount 8 digits", File::TableTotals, "CB_amount_80", 4, File::TableTotals,
            SizingField::AmountSize, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ApplicationConfig config = model('A', 'P');
        {
            FileConfigDialog dialog(testApp(), config, c.file);
            dialog.findChild<QComboBox*>(c.combo)->setCurrentIndex(c.index);
            dialog.B_ok_52Click();
        }
        EXPECT_EQ(config.sizing(c.storedFile, c.field), c.stored);
        FileConfigDialog reopened(testApp(), config, c.file);
        EXPECT_EQ(reopened.findChild<QComboBox*>(c.combo)->currentIndex(), c.index);
    }
}

TEST(FileConfigDialog, FreeAssignmentOfNumbersReplacesTheOtherTableOptions)
{
    ApplicationConfig config = model('A', 'P');
    config.setSizing(File::TableTotals, SizingField::CodeSize, 0);
    config.setSizing(File::TableTotals, SizingField::Periods, 3);
    config.setSizing(File::TableTotals, SizingField::TextLines, 2);
    config.setFileFlags(
        File::TableTotals, 0b1110'0101); // limit, tax itemizers, discount, time, time link
    {
        FileConfigDialog dialog(testApp(), config, File::TableTotals);
        auto* free = dialog.findChild<QCheckBox*>("CB_free_225");
        // Code size 0 keeps the free-numbers box hidden, and choosing code index 2 reveals it; the
        // items box starts ticked.
        EXPECT_TRUE(free->isHidden());
        EXPECT_TRUE(dialog.findChild<QCheckBox*>("CB_items_408")->isChecked());
        dialog.findChild<QComboBox*>("CB_code_92")->setCurrentIndex(2);
        EXPECT_FALSE(free->isHidden());
        // Ticking free numbers hides the text lines, text size, limit and time controls but leaves
        // periods visible.
        free->setChecked(true);
        for (const char* name :
            { "CB_lines_141", "CB_textsize_140", "CB_limit_353", "CB_time_411" })
            EXPECT_TRUE(dialog.findChild<QWidget*>(name)->isHidden()) << name;
        EXPECT_FALSE(dialog.findChild<QWidget*>("CB_periods_142")->isHidden());
        dialog.B_ok_52Click();
    }
    // After OK the flags are just bit 3, which was clear in the starting value, and every other
    // starting bit is gone. Text lines drop from 2 to 0, periods drop from 3 to 1, and the chosen
    // code index is stored.
    EXPECT_EQ(config.fileFlags(File::TableTotals), 1 << 3);
    EXPECT_EQ(config.sizing(File::TableTotals, SizingField::CodeSize), 2);
    EXPECT_EQ(config.sizing(File::TableTotals, SizingField::TextLines), 0);
    EXPECT_EQ(config.sizing(File::TableTotals, SizingField::Periods), 1);

    // Without free numbers: "Time Link" only with "Store Time", individual items inverted.
    config.setFileFlags(File::TableTotals, 0b1100'0000);
    {
        FileConfigDialog dialog(testApp(), config, File::TableTotals);
        dialog.findChild<QCheckBox*>("CB_free_225")->setChecked(false);
        auto* time = dialog.findChild<QCheckBox*>("CB_time_411");
        auto* link = dialog.findChild<QCheckBox*>("CB_timelink_1080");
        EXPECT_TRUE(link->isEnabled());
        // Unticking Store Time disables Time Link but leaves it ticked.
        time->setChecked(false);
        EXPECT_FALSE(link->isEnabled());
        EXPECT_TRUE(link->isChecked());
        dialog.findChild<QCheckBox*>("CB_items_408")->setChecked(false);
        dialog.B_ok_52Click();
    }
    // Starting from 0b1100'0000, the stored flags are 1 << 1. Both starting bits end clear, and
    // the unticked items box and the still-ticked but disabled Time Link leave only bit 1.
    EXPECT_EQ(config.fileFlags(File::TableTotals), 1 << 1);
}

TEST(FileConfigDialog, JournalFormatAndPluCodes)
{
    ApplicationConfig config = model('A', 'P');
    config.setSizing(File::Plu, SizingField::CodeSize, 0);
    config.setFileFlags(File::Journal, 0);
    {
        FileConfigDialog dialog(testApp(), config, File::Journal);
        auto* format = dialog.findChild<QComboBox*>("CB_format_348");
        EXPECT_FALSE(dialog.findChild<QWidget*>("CB_textsize_140")->isHidden());
        // Index 1 is "Binary". Choosing it hides the text size, and the scan box stays hidden
        // while PLUs have no code; OK stores flags value 1.
        format->setCurrentIndex(1);
        EXPECT_TRUE(dialog.findChild<QWidget*>("CB_textsize_140")->isHidden());
        EXPECT_TRUE(dialog.findChild<QWidget*>("CB_scan_882")->isHidden()); // no PLU codes
        dialog.B_ok_52Click();
    }
    EXPECT_EQ(config.fileFlags(File::Journal), 1);

    // Giving PLUs a code makes a binary journal keep their scan codes.
    {
        FileConfigDialog dialog(testApp(), config, File::Plu);
        // Giving PLUs a code adds bit 1 to a binary journal's flags, taking them from 1 to 0b11,
        // and the journal dialog then shows the scan box ticked.
        dialog.findChild<QComboBox*>("CB_code_92")->setCurrentIndex(4);
        dialog.B_ok_52Click();
    }
    EXPECT_EQ(config.fileFlags(File::Journal), 0b11);
    FileConfigDialog dialog(testApp(), config, File::Journal);
    EXPECT_FALSE(dialog.findChild<QWidget*>("CB_scan_882")->isHidden());
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("CB_scan_882")->isChecked());

    // A text journal is left alone.
    ApplicationConfig text = model('A', 'P');
    text.setSizing(File::Plu, SizingField::CodeSize, 0);
    text.setFileFlags(File::Journal, 0);
    FileConfigDialog plu(testApp(), text, File::Plu);
    plu.findChild<QComboBox*>("CB_code_92")->setCurrentIndex(4);
    plu.B_ok_52Click();
    EXPECT_EQ(text.fileFlags(File::Journal), 0);
}

TEST(FileConfigDialog, BothKeyboardLevelFilesEditTheLargeKeyboardFlag)
{
    ApplicationConfig config = model('A', 'P');
    config.setFileFlags(File::KeyboardLevels, 0);
    {
        // The large-keyboard box on LevelsExtraKeyboard writes bit 0 of the KeyboardLevels file's
        // flags, so the KeyboardLevels dialog shows it ticked.
        FileConfigDialog dialog(testApp(), config, File::LevelsExtraKeyboard);
        dialog.findChild<QCheckBox*>("CB_large_753")->setChecked(true);
        dialog.B_ok_52Click();
    }
    EXPECT_TRUE(config.fileFlag(File::KeyboardLevels, 0));
    FileConfigDialog levels(testApp(), config, File::KeyboardLevels);
    EXPECT_TRUE(levels.findChild<QCheckBox*>("CB_large_753")->isChecked());
}

TEST(FileConfigDialog, CountryAndVbcLockTheirReportBoxes)
{
    struct Case {
        const char* what;
        int country;
        bool vbc;
        int file;
        int tab;
        const char* box;
        bool enabled;
    };
    // With country 401, period-1 quantity locks on the standard tab for departments, but not on
    // the clerk tab or for file 26. Country 301 locks it on the clerk tab. VBC locks clerk
    // period-3 amount, and on the time zone tab locks amount for groups but not for departments.
    const Case cases[] = {
        { "standard country", 0, false, File::Departments, 0, "C_qty1", true },
        { "Norway, standard period 1", 401, false, File::Departments, 0, "C_qty1", false },
        { "Norway, standard period 2", 401, false, File::Departments, 0, "C_qty2", true },
        { "Norway, clerk period 1", 401, false, File::Departments, 1, "C_qty1", true },
        { "Belgium, clerk period 1", 301, false, File::Departments, 1, "C_qty1", false },
        { "Norway, file without preset", 401, false, 26, 0, "C_qty1", true },
        { "VBC, clerk period 3", 0, true, File::Departments, 1, "C_amt3", false },
        { "VBC, departments time zone", 0, true, File::Departments, 3, "C_amt1", true },
        { "VBC, groups time zone", 0, true, File::Groups, 3, "C_amt1", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ApplicationConfig config = model('A', 'P', c.country);
        config.setConfigFlag(ApplicationConfig::VbcActivated, c.vbc);
        FileConfigDialog dialog(testApp(), config, c.file);
        // The enabled state of the boxes follows the current report tab, so the tab is switched
        // before the box is read.
        dialog.findChild<QTabBar*>("RepPointer")->setCurrentIndex(c.tab);
        EXPECT_EQ(dialog.findChild<QCheckBox*>(c.box)->isEnabled(), c.enabled);
    }
}

TEST(FileConfigDialog, StoreManagementLocksTheStockSizesAndCancelForgetsIt)
{
    ScriptedPrompter prompter;
    ApplicationConfig config = model('A', 'P');
    // Cost size 3, inventory quantity size 2, flag 10 clear, and cost selected in period 1 give
    // store management values to override and later restore.
    config.setSizing(File::Plu, SizingField::CostPriceSize, 3);
    config.setSizing(File::Plu, SizingField::InventoryQuantitySize, 2);
    config.setFileFlag(File::Plu, 10, false);
    ReportLayout layout = config.reportLayout(File::Plu);
    layout.setSelection(0, ReportLayout::Standard, ReportLayout::Amount | ReportLayout::Cost);
    layout.setSelection(1, ReportLayout::Standard, ReportLayout::Amount);
    config.setReportLayout(File::Plu, layout);
    const ApplicationConfig before = config;
    int topic = 0;
    FileConfigDialog::Options options;
    options.help = [&topic](int t) { topic = t; };

    {
        FileConfigDialog dialog(testApp(), config, File::Plu, options);
        dialog.show();
        auto* sm = dialog.findChild<QCheckBox*>("C_sm");
        // Ticking store management sets the cost combo to 0 and disables it, and it unticks and
        // disables the period-1 cost box. In period 2 it swaps amount for quantity and locks the
        // amount box.
        clickBox(sm);
        ASSERT_TRUE(sm->isChecked());
        auto* cost = dialog.findChild<QComboBox*>("CB_cost_95");
        EXPECT_EQ(cost->currentIndex(), 0);
        EXPECT_FALSE(cost->isEnabled());
        EXPECT_FALSE(dialog.findChild<QCheckBox*>("C_cost1")->isChecked());
        EXPECT_FALSE(dialog.findChild<QCheckBox*>("C_cost1")->isEnabled());
        EXPECT_TRUE(dialog.findChild<QCheckBox*>("C_qty2")->isChecked());
        EXPECT_FALSE(dialog.findChild<QCheckBox*>("C_amt2")->isChecked());
        EXPECT_FALSE(dialog.findChild<QCheckBox*>("C_amt2")->isEnabled());
        EXPECT_TRUE(dialog.storeManagementToggled());
        // Help goes through the options.help callback, which receives the topic number.
        QTest::mouseClick(dialog.findChild<QPushButton*>("B_help_54"), Qt::LeftButton);
        EXPECT_EQ(topic, 413000);
        // Cancel answered Yes drops every change, including the store-management toggle, and the
        // config equals the snapshot.
        prompter.script({ Prompter::Answer::Yes });
        QTest::mouseClick(dialog.findChild<QPushButton*>("B_cancel_53"), Qt::LeftButton);
        EXPECT_FALSE(dialog.storeManagementToggled());
    }
    EXPECT_EQ(config, before);

    {
        FileConfigDialog dialog(testApp(), config, File::Plu);
        dialog.show();
        auto* sm = dialog.findChild<QCheckBox*>("C_sm");
        clickBox(sm);
        clickBox(sm); // unticked: the sizes come back
        EXPECT_EQ(dialog.findChild<QComboBox*>("CB_cost_95")->currentIndex(), 3);
        EXPECT_TRUE(dialog.findChild<QComboBox*>("CB_cost_95")->isEnabled());
        // Ticked again and confirmed: flag 10 is set and both stock sizes become 0. Period 1 keeps
        // only Amount and period 2 holds Quantity, and the toggle stays reported after OK, unlike
        // after cancel.
        clickBox(sm);
        dialog.B_ok_52Click();
        EXPECT_TRUE(dialog.storeManagementToggled());
    }
    EXPECT_TRUE(config.fileFlag(File::Plu, 10));
    EXPECT_EQ(config.sizing(File::Plu, SizingField::CostPriceSize), 0);
    EXPECT_EQ(config.sizing(File::Plu, SizingField::InventoryQuantitySize), 0);
    EXPECT_EQ(
        config.reportLayout(File::Plu).selection(0, ReportLayout::Standard), ReportLayout::Amount);
    EXPECT_EQ(config.reportLayout(File::Plu).selection(1, ReportLayout::Standard),
        ReportLayout::Quantity);
}
