/*
 * Tests the keyboard level file helpers: writing and reading one record per level, the packed
 * layout some types use for their first three levels, copying level codes into the application's
 * key table, and the default record for each file kind. Each file is created empty in a test home
 * and filled only through writeLevel, so every expectation reads bytes the test itself produced.
 */
#include "keyboard/KeyboardLevels.h"
#include "TestFiles.h"
#include "TestHome.h"
#include "store/ApplicationConfig.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tillwise::store;
using namespace tillwise::keyboard;

using namespace KeyboardLevels;

namespace {

// Builds a 256-byte code block holding `count` little-endian 16-bit codes counting up from
// `first`, with zeros after them.
QByteArray codes(quint16 first, int count)
{
    QByteArray bytes(256, '\0');
    for (int k = 0; k < count; ++k) {
        bytes[2 * k] = char((first + k) & 0xFF);
        bytes[2 * k + 1] = char((first + k) >> 8);
    }
    return bytes;
}

} // namespace

TEST(KeyboardLevels, PackedTypesKeepTheirFirstThreeLevelsInRecordZero)
{
    TestHome home;
    const QString path = home.file("APP.V23");
    QFile(path).open(QIODevice::WriteOnly);
    for (int level = 0; level < 4; ++level)
        ASSERT_TRUE(writeLevel(path, level,
            { "L" + QByteArray::number(level), codes(1000 * (level + 1), 40) }, 11, 10));

    const QByteArray file = readAll(path);
    // The file holds four records of 282 bytes each: a 26-byte name, then 256 bytes of codes.
    ASSERT_EQ(file.size(), 4 * 282);
    // Levels 1..3 (index 0..2) side by side in record 0, 80 bytes each; level 4 is not packed.
    EXPECT_EQ(file.mid(26, 80), codes(1000, 40).left(80));
    EXPECT_EQ(file.mid(26 + 80, 80), codes(2000, 40).left(80));
    EXPECT_EQ(file.mid(26 + 160, 80), codes(3000, 40).left(80));
    // After the three 80-byte blocks at 26, 106 and 186, the last 16 bytes of record 0 stay zero.
    EXPECT_EQ(file.mid(26 + 240, 16), QByteArray(16, '\0'));
    EXPECT_EQ(readLevel(path, 3)->codes, codes(4000, 40));
    EXPECT_EQ(readLevel(path, 2)->name, QByteArray("L2"));

    ApplicationConfig config;
    config.setU16(3529, 4);
    // With four levels configured, the 40 codes of each packed level fill the key table in turn,
    // so level 2 starts at key 41 and level 3 at key 81.
    importLevelCodes(config, path);
    EXPECT_EQ(config.keyCode(1), 1000);
    EXPECT_EQ(config.keyCode(41), 2000); // level 2 follows level 1 in the key table
    EXPECT_EQ(config.keyCode(81), 3000);
}

TEST(KeyboardLevels, OtherTypesStoreWholeRecordsAndImportOnlyWithSeveralLevels)
{
    TestHome home;
    const QString path = home.file("APP.V23");
    QFile(path).open(QIODevice::WriteOnly);
    ASSERT_TRUE(writeLevel(path, 0, { "A very long level name here", codes(5001, 128) }, 6, 12));
    // The name is cut to 12 characters, the trailing space included.
    EXPECT_EQ(readLevel(path, 0)->name, QByteArray("A very long "));
    // Only record 0 was written, so level 1 cannot be read.
    EXPECT_FALSE(readLevel(path, 1).ok());

    ApplicationConfig config;
    config.setU16(3529, 1);
    // With one level configured nothing is imported; with two levels the codes come in, key 128
    // taking 5001 + 127 = 5128.
    importLevelCodes(config, path);
    EXPECT_EQ(config.keyCode(1), 0);
    config.setU16(3529, 2);
    importLevelCodes(config, path);
    EXPECT_EQ(config.keyCode(128), 5128);
    importLevelCodes(config, home.file("missing.V23"));
    // A missing file leaves the key table as it was.
    EXPECT_EQ(config.keyCode(128), 5128);
}

TEST(KeyboardLevels, DefaultRecords)
{
    ApplicationConfig config;
    config.setKeyCode(1, 48);
    const QByteArray first = defaultRecord(23, 0, config);
    ASSERT_EQ(first.size(), 282);
    // Record 0 of kind 23 takes its codes from the key table, so key 1's code 48 sits at byte 26;
    // level 1 starts all zero.
    EXPECT_EQ(first.at(26), 48);
    EXPECT_EQ(defaultRecord(23, 1, config), QByteArray(282, '\0'));
    EXPECT_EQ(defaultRecord(35, 0, config).size(), 538);
    EXPECT_EQ(defaultRecord(58, 3, config), QByteArray(256, '\0'));
    EXPECT_TRUE(defaultRecord(4, 0, config).isEmpty());
}
