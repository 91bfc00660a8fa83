/*
 * Checks that RegisterState survives a save and load unchanged, keeps the password out of its
 * files, and reports damaged files as errors instead of loading them partly. It also checks that
 * clearMemory keeps the register's identity and password, and what the memory fill pattern looks
 * like. filledState sets almost every field away from its default so the equality check covers
 * them.
 */
#include "regsim/RegisterState.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

RegisterState filledState()
{
    RegisterState state;
    state.setMemorySize(3000);
    state.memory.replace(100, 5, QByteArray("\x00\xFF\x10\x03\x02", 5));
    // Files are addressed by three keys, each level a map of its own.
    state.files[5000][3][0] = QByteArray("\x10\x02\x00"
                                         "dept",
        7);
    state.files[5000][3][1] = QByteArray(512, '\xFF');
    state.files[12][56][2] = QByteArray(36, 'k');
    state.files[10000][15][0] = QByteArray(194, 'p');
    state.pluIndex = { { 1, 15 }, { 2, 4 } };
    state.config.fill('c');
    state.text.replace(0, 4, "text");
    state.identityBlock.fill('\x01');
    state.identityText = "G3151202 Saved";
    state.serialNumber = "XY9";
    state.keyboardKind = 0x0A;
    state.keyboardVariant = 2;
    state.clockOffset = -3600;
    state.setPassword("4711");
    state.lastInitialise = "CF0";
    state.reportDefinitions
        = { "901;0;\"VBC_Tagesbericht\";1;6;456;;1;0;10", "902;1;;3;1;0;0;1;0;0" };
    // A negative count and amount are included so signed sales values must round-trip.
    state.sales.insert(15, { 3, 450 });
    state.sales.insert(4, { -1, -120 });
    state.zCounter = 7;
    return state;
}

TEST(RegisterState, SavedStateLoadsBackEqual)
{
    TestHome home;
    const RegisterState state = filledState();
    ASSERT_TRUE(state.save(home.file("reg")).ok());
    auto loaded = RegisterState::load(home.file("reg"));
    ASSERT_TRUE(loaded.ok()) << loaded.error().text.toStdString();
    // Whole-state equality; the password is then checked through checkPassword because its stored
    // form is not the digits.
    EXPECT_TRUE(*loaded == state);
    EXPECT_TRUE(loaded->checkPassword("4711"));
    EXPECT_FALSE(loaded->checkPassword("4712"));
}

TEST(RegisterState, PasswordIsNotStoredInTheClear)
{
    TestHome home;
    RegisterState state;
    state.setPassword("98765432");
    ASSERT_TRUE(state.save(home.file("reg")).ok());
    // Every file in the saved folder is searched for the digits.
    for (const QString& name : QDir(home.file("reg")).entryList(QDir::Files)) {
        QFile file(QDir(home.file("reg")).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("98765432")) << name.toStdString();
    }
    EXPECT_TRUE(state.checkPassword("098765432")); // compared as a number
}

// Each damage is made on a freshly saved folder, so only one file is broken at a time.
TEST(RegisterState, BrokenFoldersAreReportedNotHalfLoaded)
{
    TestHome home;
    ASSERT_TRUE(filledState().save(home.file("reg")).ok());
    EXPECT_FALSE(RegisterState::load(home.file("missing")).ok());

    auto damage = [&](const char* name, const QByteArray& bytes) {
        QFile file(QDir(home.file("reg")).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    // Keeps a header but ends the bytes early; the error text must say "cut short".
    damage("records.bin",
        QByteArray("RSREC1\0\0", 8) + QByteArray("\x88\x13\x03\x00\x00\x40\x00xx", 9));
    auto cut = RegisterState::load(home.file("reg"));
    ASSERT_FALSE(cut.ok());
    EXPECT_TRUE(cut.error().text.contains(QStringLiteral("cut short")));

    ASSERT_TRUE(filledState().save(home.file("reg")).ok());
    // 100 bytes of filler in place of the saved config must be refused.
    damage("config.bin", QByteArray(100, 'c'));
    EXPECT_FALSE(RegisterState::load(home.file("reg")).ok());

    ASSERT_TRUE(filledState().save(home.file("reg")).ok());
    // A non-numeric field in the sales list must be refused.
    damage("sales.csv", "15;three\n");
    EXPECT_FALSE(RegisterState::load(home.file("reg")).ok());
}

TEST(RegisterState, ClearingKeepsWhoTheRegisterIs)
{
    RegisterState state = filledState();
    // Memory keeps its size of 3000 but is zeroed, while identity text and password stay.
    state.clearMemory();
    EXPECT_TRUE(state.files.isEmpty());
    EXPECT_TRUE(state.pluIndex.isEmpty());
    EXPECT_EQ(state.config, QByteArray(RegisterState::ConfigSize, '\0'));
    EXPECT_EQ(state.memory, QByteArray(3000, '\0'));
    EXPECT_EQ(state.identityText, QByteArray("G3151202 Saved"));
    EXPECT_TRUE(state.checkPassword("4711"));
    EXPECT_FALSE(state.checkPassword("1"));
}

TEST(RegisterState, MemoryPatternNamesEachRow)
{
    RegisterState state;
    // Each 16-byte row holds "@", its offset as eight hex digits and " REGSIM"; at size 0x35 the
    // row at 0x30 is cut to "@0000", and growing to 0x40 completes it.
    state.setMemorySize(0x30 + 5);
    EXPECT_EQ(state.memory.mid(0x10, 16), QByteArray("@00000010 REGSIM"));
    EXPECT_EQ(state.memory.mid(0x30), QByteArray("@0000"));
    state.setMemorySize(0x40);
    EXPECT_EQ(state.memory.mid(0x30), QByteArray("@00000030 REGSIM"));
}

} // namespace
