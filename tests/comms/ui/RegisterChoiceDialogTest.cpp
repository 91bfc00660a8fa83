/*
 * Tests for RegisterChoiceDialog, which lets the user pick the registers a command applies to.
 * Send-type commands get a check list for several registers; the others get a radio group for one.
 * The static helpers registerCount, columns and presetRegister are checked directly against an
 * optional ApplicationConfig. store() writes the choice into the SettingsRecord and reports false
 * when nothing is ticked. run() skips the dialog unless SeveralRegisters is set, and otherwise
 * shows it modally and saves on OK.
 */
#include "comms/ui/RegisterChoiceDialog.h"
#include "base/ApplicationPath.h"
#include "base/SettingsRecord.h"
#include "shell/ShellState.h"
#include "store/ApplicationConfig.h"

#include "TestApp.h"
#include "TestContext.h"
#include "TestHome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::comms;

namespace {
// Puts the own register number into parameter 53 and the network size into parameter 55; both are
// cast to one byte.
ApplicationConfig withParameters(int ownNumber, int networkSize)
{
    ApplicationConfig config;
    config.setParameter(53, std::uint8_t(ownNumber));
    config.setParameter(55, std::uint8_t(networkSize));
    return config;
}

QList<QAbstractButton*> entries(const RegisterChoiceDialog& form)
{
    // Created in register order, named after their group and number.
    QList<QAbstractButton*> list;
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
        // The name filter keeps the register entries and leaves out OK and Cancel.
        if (button->objectName().contains(QLatin1String("mcno")))
            list.append(button);
    }
    return list;
}
} // namespace

TEST(RegisterChoiceDialogTest, SendCommandsTickSeveralRegistersOthersChooseOne)
{
    SettingsRecord settings;
    const struct {
        int command;
        bool checkList;
    } cases[] = { { 20, true }, { 21, true }, { 22, true }, { 45, true }, { 6, false },
        { 738, false }, { 739, false }, { 40, false } };
    for (const auto& c : cases) {
        RegisterChoiceDialog form(testApp(), c.command, settings, nullptr);
        EXPECT_EQ(form.findChild<QGroupBox*>(QStringLiteral("CB_mcno")) != nullptr, c.checkList)
            << c.command;
        EXPECT_EQ(
            form.findChild<QGroupBox*>(QStringLiteral("RB_mcno_435")) != nullptr, !c.checkList)
            << c.command;
        const QList<QAbstractButton*> buttons = entries(form);
        // Without a config, the list always holds 24 registers.
        ASSERT_EQ(buttons.size(), 24) << c.command;
        EXPECT_EQ(qobject_cast<QCheckBox*>(buttons.first()) != nullptr, c.checkList) << c.command;
    }
    EXPECT_EQ(RegisterChoiceDialog(testApp(), 21, settings, nullptr).windowTitle(),
        QStringLiteral("Complete Program"));
}

TEST(RegisterChoiceDialogTest, RegisterCountAndColumns)
{
    const ApplicationConfig six = withParameters(0, 6);
    const ApplicationConfig none = withParameters(0, 0);
    const ApplicationConfig huge = withParameters(0, 200);
    // With no config, or with size 0, the count is 24. A size of 6 is used as given, and 200 is
    // capped at 64. LoadFromRegisterId always gets 24, whatever the config says.
    EXPECT_EQ(RegisterChoiceDialog::registerCount(21, nullptr), 24);
    EXPECT_EQ(RegisterChoiceDialog::registerCount(21, &six), 6);
    EXPECT_EQ(RegisterChoiceDialog::registerCount(21, &none), 24);
    EXPECT_EQ(RegisterChoiceDialog::registerCount(21, &huge), 64);
    EXPECT_EQ(
        RegisterChoiceDialog::registerCount(RegisterChoiceDialog::LoadFromRegisterId, &six), 24);

    const std::pair<int, int> columns[]
        = { { 1, 1 }, { 8, 1 }, { 9, 2 }, { 16, 2 }, { 17, 3 }, { 64, 3 } };
    for (const auto& [count, expected] : columns)
        EXPECT_EQ(RegisterChoiceDialog::columns(count), expected) << count;

    // Entries run down a column first: with 24 registers in 3 columns, 9 heads column 2.
    SettingsRecord settings;
    RegisterChoiceDialog form(testApp(), 21, settings, nullptr);
    auto* box = form.findChild<QGroupBox*>(QStringLiteral("CB_mcno"));
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->columnCount(), 3);
    int row = -1, column = -1, span = 0;
    // Entry 8 is register 9. With 24 registers in 3 columns of 8, it sits at the top of the second
    // column (row 0, column 1). span receives both span outputs and is not checked.
    grid->getItemPosition(grid->indexOf(entries(form).at(8)), &row, &column, &span, &span);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 1);
}

TEST(RegisterChoiceDialogTest, RadioPresets)
{
    SettingsRecord settings;
    settings.setRegisterNumber(3);
    const ApplicationConfig ownFive = withParameters(5, 6);
    const ApplicationConfig ownZero = withParameters(0, 6);
    const ApplicationConfig smallNet = withParameters(0, 2);
    EXPECT_EQ(RegisterChoiceDialog::presetRegister(738, settings, nullptr), 3);
    // Command 738 takes the config's own number 5. When that number is 0, it falls back to the
    // stored 3. Command 40 always keeps the stored value. With only 2 registers, 3 is out of range
    // and becomes 1.
    EXPECT_EQ(RegisterChoiceDialog::presetRegister(738, settings, &ownFive), 5);
    EXPECT_EQ(RegisterChoiceDialog::presetRegister(738, settings, &ownZero), 3);
    EXPECT_EQ(RegisterChoiceDialog::presetRegister(40, settings, &ownFive),
        3); // get report keeps the setting
    EXPECT_EQ(RegisterChoiceDialog::presetRegister(738, settings, &smallNet),
        1); // 3 is beyond 2 registers

    RegisterChoiceDialog form(testApp(), 738, settings, &ownFive);
    const QList<QAbstractButton*> buttons = entries(form);
    ASSERT_EQ(buttons.size(), 6);
    // Entry 4 is register 5, preset from the config; clicking entry 1 picks register 2, which
    // store() saves.
    EXPECT_TRUE(buttons.at(4)->isChecked());
    buttons.at(1)->click();
    EXPECT_TRUE(form.store());
    EXPECT_EQ(settings.registerNumber(), 2);
}

TEST(RegisterChoiceDialogTest, CheckListShowsAndStoresTheSelectionAndNoTickCancels)
{
    SettingsRecord settings;
    for (int n = 1; n <= 64; ++n)
        settings.setRegisterSelected(n, n == 2 || n == 5);
    const ApplicationConfig six = withParameters(0, 6);
    RegisterChoiceDialog form(testApp(), 20, settings, &six);
    QList<QAbstractButton*> buttons = entries(form);
    ASSERT_EQ(buttons.size(), 6);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(buttons.at(n - 1)->isChecked(), n == 2 || n == 5) << n;

    // Clicking toggles the ticks: register 2 goes off and register 3 comes on, so 3 and 5 are
    // stored.
    buttons.at(1)->click();
    buttons.at(2)->click();
    EXPECT_TRUE(form.store());
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(settings.registerSelected(n), n == 3 || n == 5) << n;

    buttons.at(2)->click();
    buttons.at(4)->click();
    // Unticking 3 and 5 leaves nothing chosen, so store() returns false.
    EXPECT_FALSE(form.store());
}

TEST(RegisterChoiceDialogTest, RunAsksOnlyOnARegisterNetworkAndSavesOnOk)
{
    TestHome home;
    SettingsRecord& settings = testApp().settings();
    settings.setFlag(SettingsRecord::SeveralRegisters, false);
    // Without SeveralRegisters, run() returns true without showing the dialog, so no timer is
    // needed to close it.
    EXPECT_TRUE(
        RegisterChoiceDialog::run(testStore(), 21, nullptr)); // no dialog: nothing to answer it

    settings.setFlag(SettingsRecord::SeveralRegisters, true);
    // Clears every selection, so only the scripted tick counts.
    for (int n = 1; n <= 64; ++n)
        settings.setRegisterSelected(n, false);
    auto press = [](const char* button, int tick) {
        // A zero-delay timer fires once run() is inside the modal loop. It finds the active modal
        // dialog, optionally ticks a register (counting from 1), then clicks the named button.
        QTimer::singleShot(0, [button, tick] {
            auto* form = qobject_cast<RegisterChoiceDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(form);
            if (tick > 0)
                entries(*form).at(tick - 1)->click();
            form->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        });
    };
    press("B_ok_52", 0);
    EXPECT_FALSE(RegisterChoiceDialog::run(
        testStore(), 21, nullptr)); // OK without a tick cancels the command
    press("B_cancel_53", 4);
    // Cancel returns false and leaves the tick of register 4 unstored.
    EXPECT_FALSE(RegisterChoiceDialog::run(testStore(), 21, nullptr));
    EXPECT_FALSE(settings.registerSelected(4));
    press("B_ok_52", 4);
    EXPECT_TRUE(RegisterChoiceDialog::run(testStore(), 21, nullptr));
    EXPECT_TRUE(settings.registerSelected(4));
    // OK with a tick also writes the settings file at the default save path.
    EXPECT_TRUE(QFileInfo::exists(SettingsRecord::savePath(QString())));
}
