/*
 * Runs the keyboard commands in the test's process against a container prepared by
 * keyboardContainer. That helper writes two key levels through KeyboardLayout, then saves and
 * closes the store so that each command opens the container by itself. KeyboardCommand prints one
 * level as a table with a row per key. KeyboardPackageCommand writes the container's keyboard
 * files into one package, whose header sizes, level count and key bytes are checked at fixed
 * offsets.
 */
#include "KeyboardCommand.h"
#include "CliRun.h"
#include "NewCommand.h"
#include "TestContext.h"

#include "TestFiles.h"
#include "TestHome.h"
#include "files/RecordContext.h"
#include "files/RegisterFile.h"
#include "keyboard/KeyboardLayout.h"
#include "keyboard/KeyboardLevels.h"
#include "store/ApplicationStore.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::files;
using namespace tillwise::keyboard;
using namespace tillwise::store;

namespace {
// Reads four bytes at offset as a little-endian signed integer. The byte at offset + 3 is shifted
// in first, so 01 00 00 00 gives 1 and FF FF FF FF gives -1.
qint32 i32At(const QByteArray& bytes, int offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return qint32(value);
}

// A Tarn40 container whose 36-key keyboard has two levels: key 1 is the digit 0 and
// key 2 the CLR key on level 1, key 3 department 2 on level 2.
QString keyboardContainer(const TestHome& home)
{
    const QString path = home.file("SHOP.vcc");
    EXPECT_EQ(
        run<NewCommand>({ path, "--model", "tarn40", "--records", "3=5", "--records", "23=2" })
            .status,
        0);
    ApplicationStore& store = testStore();
    EXPECT_TRUE(store.load(path));
    // The keyboard type is set on the loaded store before the files below are built from its
    // config.
    store.config().setKeyboardType(11);
    // The department file and the level file of two levels, as the editor finds them
    // once the application's files were built.
    RegisterFile departments;
    EXPECT_TRUE(departments.open(testStore().path(), 3, RegisterFile::Mode::Create,
        RecordContext::fromConfig(store.config())));
    departments.close();
    // The level file holds two default level records, one per level, so the layout opens with two
    // levels.
    writeAll(KeyboardBackups::sibling(testStore().path(), ".V23"),
        KeyboardLevels::defaultRecord(23, 0, store.config())
            + KeyboardLevels::defaultRecord(23, 1, store.config()));
    {
        KeyboardLayout layout(store.config(), { testStore().path(), false, {} });
        EXPECT_TRUE(layout.open());
        // Key indexes start at 0 and are printed from 1. Index 0 gets code 48, the digit 0, and
        // index 1 gets code 1, CLR.
        EXPECT_TRUE(layout.setKeyCode(5, 0, 48));
        EXPECT_TRUE(layout.setKeyCode(5, 1, 1));
        EXPECT_TRUE(layout.selectLevel(1));
        // After the second level is selected, index 2 gets code 5002, department 2.
        EXPECT_TRUE(layout.setKeyCode(5, 2, 5002));
        EXPECT_TRUE(layout.save());
    }
    // Saving and closing leaves the store shut, so each command loads the container from its path
    // alone.
    EXPECT_TRUE(store.save(false));
    EXPECT_TRUE(store.closeApplication());
    return path;
}
} // namespace

TEST(KeyboardCli, PrintsALevelAsATable)
{
    TestHome home;
    const QString path = keyboardContainer(home);

    const CliRun first = run<KeyboardCommand>({ path });
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.startsWith(QStringLiteral("Keyboard type 11: ")));
    EXPECT_TRUE(first.out.contains(QStringLiteral("level 1 of 2")));
    EXPECT_TRUE(
        first.out.contains(QStringLiteral("\n1         48  Fixed Function              -  0\n")))
        << first.out.toStdString();
    EXPECT_TRUE(
        first.out.contains(QStringLiteral("\n2          1  Fixed Function              -  CLR\n")));

    const CliRun second = run<KeyboardCommand>({ path, "--level", "2" });
    ASSERT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_TRUE(
        second.out.contains(QStringLiteral("\n3       5002  Departments                 2  ")))
        << second.out.toStdString();
    EXPECT_TRUE(second.out.contains(QStringLiteral("\n1          0  -")));

    // A level beyond the two stored fails with status 1. A non-number or no path at all is a usage
    // error with status 2.
    EXPECT_EQ(run<KeyboardCommand>({ path, "--level", "3" }).status, 1);
    EXPECT_EQ(run<KeyboardCommand>({ path, "--level", "x" }).status, 2);
    EXPECT_EQ(run<KeyboardCommand>({}).status, 2);
    // The command closes the application it opened.
    EXPECT_FALSE(testStore().isOpen());
}

TEST(KeyboardCli, PackageHoldsTheKeyboardFilesOfTheContainer)
{
    TestHome home;
    const QString path = keyboardContainer(home);
    const QString out = home.file("tarn.def");
    const CliRun written = run<KeyboardPackageCommand>({ path, out });
    ASSERT_EQ(written.status, 0) << written.err.toStdString();
    const QByteArray package = readAll(out);
    ASSERT_GE(package.size(), 310);
    EXPECT_EQ(package.left(10), QByteArray("\x76\x23\xA3\x5A\xF1\x96\x24\xBC\xE4\x5D", 10));
    EXPECT_EQ(package.mid(14, 4), QByteArray("Tarn"));
    // Six 32-bit sizes start at byte 18, and -1 stands for a file the package leaves out.
    EXPECT_EQ(i32At(package, 18), 2 * 282); // .V23: two levels
    EXPECT_EQ(i32At(package, 18 + 4), -1); // no extra keyboard
    EXPECT_EQ(i32At(package, 18 + 8), 9 + 2 * 41984); // .V57: two levels of key records
    // The package is 310 header bytes followed by each present file, so its length is 310 plus
    // every size that is not negative.
    qint64 total = 310;
    for (int i = 0; i < 6; ++i)
        total += qMax(0, i32At(package, 18 + 4 * i));
    EXPECT_EQ(package.size(), total);
    EXPECT_EQ(package.mid(42, 2), QByteArray("\x02\x00", 2)); // the level count
    // Level 2's department key sits at byte 26 + 2 x 2 of the second level record.
    EXPECT_EQ(package.mid(310 + 282 + 26 + 4, 2), QByteArray("\x8A\x13", 2));
    // Without an output path, the command gives status 2.
    EXPECT_EQ(run<KeyboardPackageCommand>({ path }).status, 2);
}
