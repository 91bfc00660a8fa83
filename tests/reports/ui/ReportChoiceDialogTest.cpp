/*
 * Checks the report choice dialog's presets, the request it builds from its widgets, and its range
 * check on the clerk number; widgets are found by object name. Each dialog gets a Context whose
 * settings record and save callback belong to the test, so saves counts how often the dialog
 * stored the settings. The close tick reads and writes bit 0x0020 of the link flags, and its state
 * shows in the request it produces.
 */
#include "reports/ui/ReportChoiceDialog.h"

#include "base/SettingsRecord.h"

#include "ScriptedPrompter.h"
#include "TestApp.h"
#include "TestHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::reports;

namespace {

// The dialog over settings of its own, with a count of the saves.
class ReportChoiceDialogTest : public ::testing::Test {
protected:
    // Offers three reports, the last with a three-digit number. Consolidate is preset on but is
    // shown only when several is true.
    ReportChoiceDialog::Context context(bool several)
    {
        ReportChoiceDialog::Context c;
        c.reports = { { "1- DAILY", 1 }, { "2- WEEKLY", 2 }, { "199- Report Journal", 199 } };
        c.settings = &settings;
        c.saveSettings = [this] { ++saves; };
        c.severalRegisters = several;
        c.consolidate = true;
        return c;
    }
    // Records a failure naming the widget when no child has that object name, and returns whatever
    // findChild gave.
    template <typename T> T* child(QWidget& dialog, const char* name)
    {
        T* widget = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    TestHome home;
    ScriptedPrompter prompter;
    SettingsRecord settings;
    int saves = 0;
};

TEST_F(ReportChoiceDialogTest, PresetsAndTheRequestOfTheChoices)
{
    // Setting bit 0x0020 before the dialog is built makes the close tick start checked.
    settings.setLinkFlags(0x0020);
    ReportChoiceDialog dialog(testApp(), context(false));
    EXPECT_EQ(child<QComboBox>(dialog, "CB_report")->currentText(), QStringLiteral("1- DAILY"));
    EXPECT_TRUE(child<QRadioButton>(dialog, "RB_X")->isChecked());
    EXPECT_EQ(child<QLineEdit>(dialog, "E_clerk")->text(), QStringLiteral("1"));
    EXPECT_EQ(child<QLineEdit>(dialog, "E_salper")->text(), QStringLiteral("1"));
    EXPECT_TRUE(child<QCheckBox>(dialog, "CB_close_430")->isChecked());
    // Without several registers there is nothing to consolidate.
    EXPECT_FALSE(child<QCheckBox>(dialog, "CB_consolidate_436")->isVisibleTo(&dialog));

    // A Z report with clerk 0 and an empty salesperson field gives report 001 and zero fields in
    // the request. Picking the third report then changes only the report number, to 199.
    child<QRadioButton>(dialog, "RB_Z")->setChecked(true);
    child<QLineEdit>(dialog, "E_clerk")->setText(QStringLiteral("0"));
    child<QLineEdit>(dialog, "E_salper")->clear();
    EXPECT_EQ(*dialog.request().bytes(), QByteArray("RUZ001000000"));

    child<QComboBox>(dialog, "CB_report")->setCurrentIndex(2);
    EXPECT_EQ(*dialog.request().bytes(), QByteArray("RUZ199000000"));
}

TEST_F(ReportChoiceDialogTest, CloseTickIsStoredAtOnceAndConsolidateFollowsTheRegisters)
{
    // With several registers the consolidate box is shown with its preset. Each click on the close
    // tick writes bit 0x0020 and saves at once, and it turns the request's x into X and back.
    ReportChoiceDialog dialog(testApp(), context(true));
    auto* close = child<QCheckBox>(dialog, "CB_close_430");
    auto* consolidate = child<QCheckBox>(dialog, "CB_consolidate_436");
    EXPECT_FALSE(close->isChecked());
    EXPECT_TRUE(consolidate->isVisibleTo(&dialog));
    EXPECT_TRUE(consolidate->isChecked());
    EXPECT_TRUE(dialog.request().bytes()->startsWith("Rux"));

    close->click();
    EXPECT_EQ(settings.linkFlags() & 0x0020, 0x0020);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(dialog.request().bytes()->startsWith("RuX"));
    close->click();
    EXPECT_EQ(settings.linkFlags() & 0x0020, 0);
    EXPECT_EQ(saves, 2);
}

TEST_F(ReportChoiceDialogTest, AClerkBeyondThreeDigitsKeepsTheDialogOpen)
{
    // The driver first tries clerk 1000: accept must leave the dialog unaccepted and show exactly
    // one range message. Clerk 100 then passes and is returned in the request.
    const std::optional<ReportRequest> chosen = ReportChoiceDialog::choose(
        testApp(), context(false), nullptr, [](ReportChoiceDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("E_clerk"))
                ->setText(QStringLiteral("1000"));
            dialog.accept();
            EXPECT_TRUE(dialog.result() != QDialog::Accepted);
            dialog.findChild<QLineEdit*>(QStringLiteral("E_clerk"))->setText(QStringLiteral("100"));
            dialog.accept();
            return dialog.result();
        });
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.lastText().startsWith(QStringLiteral("Value must be in Range")));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->clerk, 100);
}

} // namespace
