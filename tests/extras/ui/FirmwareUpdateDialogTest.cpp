/*
 * Tests FirmwareUpdateDialog and UpdateCommands::updateCr without ever starting an updater. Launch
 * prepares a program folder with an executable fwload32 and an Update folder, and hands out a
 * Runner that only records each program and argument list. The dialog tests call setRunner,
 * setFirmwareVersion and setDestination before pressing Continue. They find widgets by object name
 * and read any error from ScriptedPrompter. offerUpdate runs its dialog modally, so a zero-delay
 * timer clicks the button from inside that loop. updateCr is driven through Hooks lambdas that
 * stand in for reading the register, offering the update and hiding the panel.
 */
#include "extras/ui/FirmwareUpdateDialog.h"
#include "shell/ui/UpdateCommands.h"

#include "base/SettingsRecord.h"
#include "comms/RegisterInformation.h"
#include "extras/UpdateLauncher.h"

#include "ScriptedPrompter.h"
#include "TestApp.h"
#include "TestHome.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::comms;
using namespace tillwise::extras;
using namespace tillwise::shell;

namespace {
// Creates a one-byte file and, when bits are given, adds them to its permissions; ExeOwner is what
// makes fwload32 count as the updater.
void touch(const QString& path, QFileDevice::Permissions extra = {})
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    if (extra)
        file.setPermissions(file.permissions() | extra);
}

// A program folder with the updater and an Update folder holding the given files;
// records the updater runs instead of starting anything.
struct Launch {
    TestHome home;
    ScriptedPrompter prompter;
    // One entry per recorded run: the program path first, then its arguments.
    QList<QStringList> runs;

    // Passing updater as false leaves fwload32 out, so the updater lookup fails. The Update folder
    // is created even when no files are given.
    explicit Launch(const QStringList& updateFiles = {}, bool updater = true)
    {
        if (updater)
            touch(home.file(QStringLiteral("fwload32")), QFileDevice::ExeOwner);
        QDir().mkpath(home.file(QStringLiteral("Update")));
        for (const QString& name : updateFiles)
            touch(home.file(QStringLiteral("Update/") + name));
    }
    /// Notes each run of the updater instead of starting it.
    UpdateLauncher::Runner runner()
    {
        // The lambda captures this, so Launch must outlive any dialog holding the runner. Each
        // test declares Launch before the dialog, so the dialog is destroyed first.
        return [this](const QString& program, const QStringList& arguments) {
            runs << (QStringList { program } + arguments);
        };
    }
    // Gives the full path under Update, matching the path the runner receives as the file
    // argument.
    QString update(const QString& name) const
    {
        return home.file(QStringLiteral("Update/") + name);
    }
};

// Looks up a child by its object name and returns its text.
QString labelText(const FirmwareUpdateDialog& dialog, const char* name)
{
    return dialog.findChild<QLabel*>(QLatin1String(name))->text();
}

QString buttonText(const FirmwareUpdateDialog& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QLatin1String(name))->text();
}

} // namespace

TEST(FirmwareUpdateDialog, LanguageBoxSwitchesEveryTextIncludingTheErrors)
{
    struct Case {
        int language;
        const char* caption;
        const char* label06;
        const char* continueText;
        const char* abortText;
        const char* skipText;
        const char* errorCaption;
        const char* destinationError;
    };
    // Language index 0 is English, 1 is German and 2 is Spanish. After setFirmwareVersion, the
    // caption is the translated title followed by " - " and the version.
    const Case cases[] = {
        { 0, "Important Software Update - G1151201",
            "5. Keep holding the keys depressed until the message BOOTBLOCK appears in the "
            "display.",
            "Continue", "Abbort", "Skip", "Flash Error",
            "It couldn`t found destination parameter." },
        { 1, "Wichtiges Software-Update - G1151201",
            "5. Halten Sie die Tasten weiter gedrückt bis in der Anzeige der Text BOOTBLOCK "
            "erscheint.",
            "Weiter", "Abbrechen", "Überspringen", "Fehler beim einspielen.",
            "Die Zielparameter konnten nicht gefunden werden." },
        { 2, "Actualizaciones importantes de Software - G1151201",
            "5. Mantenga presionadas las teclas hasta leer en el display del operador \"PORT ...\"",
            "Continuar", "Cancelar", "Omitir", "Error de Flash",
            "No se pudo encontrar el parámetro de destino." },
    };
    for (const Case& c : cases) {
        Launch launch({ QStringLiteral("G1160101.bin") });
        FirmwareUpdateDialog dialog(testApp());
        dialog.setRunner(launch.runner());
        // Before any version is set, the title has no version suffix.
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Important Software Update"));
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("ComboBox_Language"))->currentText(),
            QStringLiteral("English"));
        // The version is set before the language switch, so the switch must rebuild the caption
        // with the version included.
        dialog.setFirmwareVersion(QStringLiteral("G1151201"));
        dialog.findChild<QComboBox*>(QStringLiteral("ComboBox_Language"))
            ->setCurrentIndex(c.language);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(labelText(dialog, "Label_06"), QString::fromUtf8(c.label06));
        EXPECT_EQ(buttonText(dialog, "BitBtn_Continue"), QString::fromUtf8(c.continueText));
        EXPECT_EQ(buttonText(dialog, "BitBtn_Abbort"), QString::fromUtf8(c.abortText));
        EXPECT_EQ(buttonText(dialog, "BitBtn_Skip"), QString::fromUtf8(c.skipText));
        // Label_01 holds multi-line text in every language.
        EXPECT_TRUE(labelText(dialog, "Label_01").contains(QLatin1Char('\n')));

        // An empty destination makes Continue fail: the dialog ends Cancelled, shows the error in
        // the chosen language and records no run.
        dialog.setDestination({}, {});
        QTest::mouseClick(
            dialog.findChild<QPushButton*>(QStringLiteral("BitBtn_Continue")), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), FirmwareUpdateDialog::Cancelled);
        EXPECT_EQ(launch.prompter.lastCaption(), QString::fromUtf8(c.errorCaption));
        EXPECT_EQ(launch.prompter.lastText(), QString::fromUtf8(c.destinationError));
        EXPECT_TRUE(launch.runs.isEmpty());
    }
}

TEST(FirmwareUpdateDialog, ContinueStartsTheUpdaterWithTheFileModelAndDestination)
{
    struct Case {
        const char* name;
        QStringList files;
        const char* version;
        const char* serial;
        const char* network;
        QStringList expected; // after the updater's path; empty: the file error
    };
    // When both a serial port and a network address are given, only the serial port is passed on.
    // A missing file for the prefix, or a prefix with no model, gives the file error instead.
    const Case cases[] = {
        { "serial", { "G1160101.bin", "G3160101.bin" }, "G1151201", "COM1", "",
            { "-P", "G1160101.bin", "Korva60", "COM1" } },
        { "LAN", { "G4160101.bin" }, "G4151201", "", "10 0 0 5",
            { "-P", "G4160101.bin", "BRANDEL", "LAN", "10", "0", "0", "5" } },
        { "serial wins over LAN", { "H4160101.vtz" }, "H4151201", "COM3", "10 0 0 5",
            { "-P", "H4160101.vtz", "Korva7000", "COM3" } },
        { "no file for the prefix", { "G3160101.bin" }, "G1151201", "COM1", "", {} },
        { "prefix without a model", { "K1160101.bin" }, "K1151201", "COM1", "", {} },
    };
    for (const Case& c : cases) {
        Launch launch(c.files);
        FirmwareUpdateDialog dialog(testApp());
        dialog.setRunner(launch.runner());
        dialog.setFirmwareVersion(QLatin1String(c.version));
        dialog.setDestination(QLatin1String(c.serial), QLatin1String(c.network));
        // The click slot is called directly, without clicking the button.
        dialog.BitBtn_ContinueClick();
        if (c.expected.isEmpty()) {
            EXPECT_EQ(dialog.result(), FirmwareUpdateDialog::Cancelled) << c.name;
            EXPECT_EQ(launch.prompter.lastCaption(), QStringLiteral("Flash Error")) << c.name;
            EXPECT_EQ(launch.prompter.lastText(),
                QStringLiteral("It couldn`t found binary file for update."))
                << c.name;
            EXPECT_TRUE(launch.runs.isEmpty()) << c.name;
            continue;
        }
        EXPECT_EQ(dialog.result(), FirmwareUpdateDialog::Ok) << c.name;
        // A successful start shows no prompt at all.
        EXPECT_TRUE(launch.prompter.shown().isEmpty()) << c.name;
        QStringList expected = c.expected;
        // The table holds bare file names, so the file argument is replaced by its full path under
        // Update.
        expected[1] = launch.update(expected[1]);
        ASSERT_EQ(launch.runs.size(), 1) << c.name;
        EXPECT_EQ(
            launch.runs[0], QStringList { launch.home.file(QStringLiteral("fwload32")) } + expected)
            << c.name;
    }
}

TEST(FirmwareUpdateDialog, OfferReturnsTrueOnlyAfterSkipOrTheUpdaterRan)
{
    RegisterInformation info;
    info.firmwareVersion = QStringLiteral("G1151201");
    info.updateAvailable = true;
    SettingsRecord settings;
    // Index 1 should reach the updater as COM2, which is checked on the last argument of the run.
    settings.setComPortIndex(1);
    struct Case {
        const char* name;
        bool updater;
        const char* button; // nullptr: no dialog expected
        bool result;
        int runs;
    };
    const Case cases[] = {
        { "updater missing", false, nullptr, false, 0 },
        { "skip", true, "BitBtn_Skip", true, 0 },
        { "abort", true, "BitBtn_Abbort", false, 0 },
        { "continue", true, "BitBtn_Continue", true, 1 },
    };
    for (const Case& c : cases) {
        Launch launch({ QStringLiteral("G1160101.bin") }, c.updater);
        bool shown = false;
        // offerUpdate blocks in the modal dialog, so the click is queued beforehand; a zero-delay
        // timer fires inside the modal event loop.
        QTimer::singleShot(0, [&] {
            // When the updater is missing, no dialog opens. The timer then fires only at
            // processEvents below and finds no modal widget.
            shown = QApplication::activeModalWidget() != nullptr;
            if (shown)
                QTest::mouseClick(QApplication::activeModalWidget()->findChild<QPushButton*>(
                                      QLatin1String(c.button)),
                    Qt::LeftButton);
        });
        // The offer returns true for Skip, and for Continue once the updater has run; it returns
        // false for Abort or a missing updater.
        EXPECT_EQ(
            FirmwareUpdateDialog::offerUpdate(testApp(), info, settings, nullptr, launch.runner()),
            c.result)
            << c.name;
        // Lets a timer that has not fired yet run, so that shown is settled in the no-dialog case.
        QApplication::processEvents();
        EXPECT_EQ(shown, c.button != nullptr) << c.name;
        ASSERT_EQ(launch.runs.size(), c.runs) << c.name;
        if (c.runs) {
            EXPECT_EQ(launch.runs[0].last(), QStringLiteral("COM2")) << c.name;
        }
    }
}

TEST(UpdateCommands, UpdateCrSaysWhyNothingIsOfferedOrHidesThePanelAfterTheUpdate)
{
    struct Case {
        const char* name;
        bool read;
        bool available;
        bool offerResult;
        const char* message; // nullptr: none
        bool offered;
        bool hidden;
    };
    // A failed read or an up-to-date register gives a Firmware Error message and no offer. An
    // available update is offered, and the panel is hidden only when the offer returns true.
    const Case cases[] = {
        { "read failed", false, false, true,
            "No valid Information about your cash register firmware found.", false, false },
        { "up to date", true, false, true, "Connected cash register is up-to-date!", false, false },
        { "updated", true, true, true, nullptr, true, true },
        { "offer declined", true, true, false, nullptr, true, false },
    };
    for (const Case& c : cases) {
        ScriptedPrompter prompter;
        bool offered = false;
        bool hidden = false;
        UpdateCommands::Hooks hooks;
        // Returning nullopt stands for a register read that failed.
        hooks.readInformation = [&]() -> std::optional<RegisterInformation> {
            if (!c.read)
                return std::nullopt;
            RegisterInformation info;
            info.firmwareVersion = QStringLiteral("G1151201");
            info.updateAvailable = c.available;
            return info;
        };
        hooks.offer = [&](const RegisterInformation& info) {
            // offered becomes true only if the offer receives the information that was read.
            offered = info.firmwareVersion == QStringLiteral("G1151201");
            return c.offerResult;
        };
        hooks.hidePanel = [&] { hidden = true; };
        UpdateCommands::updateCr(testApp().prompter(), hooks);
        EXPECT_EQ(offered, c.offered) << c.name;
        EXPECT_EQ(hidden, c.hidden) << c.name;
        if (c.message) {
            EXPECT_EQ(prompter.lastCaption(), QStringLiteral("Firmware Error")) << c.name;
            EXPECT_EQ(prompter.lastText(), QLatin1String(c.message)) << c.name;
        } else {
            EXPECT_TRUE(prompter.shown().isEmpty()) << c.name;
        }
    }
}
