/*
 * Tests the static helpers of UpdateLauncher that pick a firmware update file, build the updater's
 * command line and start the updater. Each test works in a fresh program folder from TestHome and
 * creates one-byte placeholder files with touch. chooseFile is fed the listing that updateFiles
 * returns. destination and arguments are fed values set on a SettingsRecord. The remaining tests
 * check how the updater is found and that run passes its arguments unchanged and blocks until the
 * program ends. The tables carry a case name that is streamed into every failed expectation.
 */
#include "extras/UpdateLauncher.h"

#include "base/SettingsRecord.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::extras;

namespace {
// Writes a one-byte file so that it exists, then ORs any extra permission bits onto its current
// ones; for example, ExeOwner makes it runnable. A failed open ends only this helper, not the
// calling test.
void touch(const QString& path, QFileDevice::Permissions extra = {})
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    // With an empty permission set the file keeps the permissions it was created with.
    if (extra)
        file.setPermissions(file.permissions() | extra);
}
} // namespace

TEST(UpdateLauncher, ChoosesTheFirstListedFileOfTheFirmwaresPrefix)
{
    struct Case {
        const char* name;
        const char* version;
        QStringList files;
        const char* chosen; // nullptr: none
        const char* model;
    };
    // Each row gives a firmware version, the files in the folder, the expected file (nullptr when
    // none is chosen) and the expected model. A file must share the version's prefix, such as G1
    // for G1151201, with the letter case equal. Among matching files, .bin ranks above .vtz and
    // .vtz above .vtu, and the extension may be in any case. With G3170101.bin and G3160101.bin,
    // G3160101.bin is expected, so the higher number does not win.
    const Case cases[] = {
        { "prefix picks the file", "G1151201", { "G1160101.bin", "G3160101.bin" }, "G1160101.bin",
            "Korva60" },
        { "model outside the updater's list", "G4151201", { "G4160101.bin" }, "G4160101.bin",
            "BRANDEL" },
        { "same prefix: listing order, not date", "G3151201", { "G3170101.bin", "G3160101.bin" },
            "G3160101.bin", "Korva30" },
        { ".bin before .vtz and .vtu", "H4151201",
            { "H4000000.vtu", "H4000000.vtz", "H4999999.bin" }, "H4999999.bin", "Korva7000" },
        { ".vtz before .vtu", "F6151201", { "F6000000.vtu", "F6999999.vtz" }, "F6999999.vtz",
            "Korva9000" },
        { "extension in any case", "F2151201", { "F2160101.BIN" }, "F2160101.BIN", "Korva9000" },
        { "other extensions are not update files", "G1151201", { "G1160101.txt", "G1160101" },
            nullptr, nullptr },
        { "prefix without a model", "K1151201", { "K1160101.bin" }, nullptr, nullptr },
        { "prefix case matters", "g1151201", { "G1160101.bin" }, nullptr, nullptr },
        { "empty version", "", { "G1160101.bin" }, nullptr, nullptr },
    };
    // Each case gets its own TestHome, so files from one row never show up in the listing of the
    // next.
    for (const Case& c : cases) {
        TestHome home;
        for (const QString& name : c.files)
            touch(home.file(name));
        // chooseFile returns an optional Choice holding the full path of the file and the model
        // name.
        const auto choice = UpdateLauncher::chooseFile(
            QLatin1String(c.version), UpdateLauncher::updateFiles(home.path()));
        if (!c.chosen) {
            EXPECT_FALSE(choice.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(choice.has_value()) << c.name;
        // The expected path goes through home.file because the choice carries a full path, not a
        // bare name.
        EXPECT_EQ(choice->file, home.file(QLatin1String(c.chosen))) << c.name;
        EXPECT_EQ(choice->model, QLatin1String(c.model)) << c.name;
    }
}

TEST(UpdateLauncher, DestinationComesFromTheConnectionSettings)
{
    struct Case {
        const char* name;
        bool lan;
        int comPortIndex;
        std::array<std::uint8_t, 4> ip;
        int registerNumber;
        QStringList expected;
    };
    // comPortIndex is zero-based: 0 gives COM1 and 11 gives COM12. On LAN each of the four address
    // bytes becomes its own argument, and register number 3 does not change them.
    const Case cases[] = {
        { "first serial port", false, 0, { 192, 168, 0, 100 }, 1, { "COM1" } },
        { "two-digit port", false, 11, { 0, 0, 0, 0 }, 1, { "COM12" } },
        { "LAN: the base address, whatever register is current", true, 0, { 10, 0, 0, 5 }, 3,
            { "LAN", "10", "0", "0", "5" } },
    };
    for (const Case& c : cases) {
        SettingsRecord settings;
        settings.setFlag(SettingsRecord::Lan, c.lan);
        settings.setComPortIndex(c.comPortIndex);
        settings.setIpBase(c.ip);
        settings.setRegisterNumber(c.registerNumber);
        // serialDestination and networkAddress read the settings, and destination combines the two
        // parts into the updater's trailing arguments.
        const QStringList destination = UpdateLauncher::destination(
            UpdateLauncher::serialDestination(settings), UpdateLauncher::networkAddress(settings));
        EXPECT_EQ(destination, c.expected) << c.name;
        // The path contains a space and must still arrive as a single argument.
        const UpdateLauncher::Choice choice { QStringLiteral("/opt/till wise/Update/G1160101.bin"),
            QStringLiteral("Korva60") };
        // The command line is -P, the file, the model, and then the destination arguments.
        EXPECT_EQ(UpdateLauncher::arguments(choice, destination),
            QStringList({ "-P", "/opt/till wise/Update/G1160101.bin", "Korva60" }) + c.expected)
            << c.name;
    }
    // With neither a serial nor a network part, there is no destination at all.
    EXPECT_TRUE(UpdateLauncher::destination({}, {}).isEmpty());
}

// The updater is fwload32 in the program folder, and the Update folder sits beside it.
TEST(UpdateLauncher, FindsTheUpdaterInTheProgramFolder)
{
    TestHome home;
    // Before any fwload32 exists, no updater is reported.
    EXPECT_FALSE(UpdateLauncher::updaterPresent());
    touch(home.file(QStringLiteral("fwload32")));
    EXPECT_FALSE(UpdateLauncher::updaterPresent()) << "a file that cannot run is no updater";
    // Rewriting the file with the owner's execute bit makes it count as the updater.
    touch(home.file(QStringLiteral("fwload32")), QFileDevice::ExeOwner);
    EXPECT_EQ(UpdateLauncher::updaterPath(), home.file(QStringLiteral("fwload32")));
    EXPECT_EQ(UpdateLauncher::updateFolder(), home.file(QStringLiteral("Update")));
}

TEST(UpdateLauncher, RunsTheUpdaterWithoutAShellAndWaitsForIt)
{
    TestHome home;
    QDir().mkpath(home.file(QStringLiteral("my tools")));
    // The folder name contains a space, so the program path would be split if it went through a
    // shell.
    const QString program = home.file(QStringLiteral("my tools/fwload32"));
    const QString out = home.file(QStringLiteral("arguments.txt"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The updater takes a while before it writes what it got: the run must wait for it.
    script.write(
        "#!/bin/sh\nsleep 0.3\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

    // The second argument holds a space, quotes, a command substitution and a semicolon. A shell
    // would run touch on it, but a direct start hands it to the script verbatim.
    const QStringList arguments { "-P", "/tmp/a b/G1 \"x\" $(touch pwned);.bin", "Korva60",
        "COM1" };
    // run must block through the script's 0.3 s sleep; if it returned early, the .out file would
    // not exist yet.
    UpdateLauncher::run(program, arguments);
    QFile written(program + QStringLiteral(".out"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the run returned before the updater ended";
    // The script prints one argument per line, so an exact match shows that no argument was split
    // or altered.
    EXPECT_EQ(QString::fromUtf8(written.readAll()),
        arguments.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // No pwned file in the working directory shows that the substitution was never evaluated.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("pwned"))));

    // A program that cannot start is not waited for: the run comes back (a run that waited
    // for it would never end, and the test's time-out would report it).
    UpdateLauncher::run(home.file(QStringLiteral("missing/fwload32")), arguments);
}
