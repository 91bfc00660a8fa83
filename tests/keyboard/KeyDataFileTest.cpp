/*
 * Tests KeyDataFile's creation, growth and record access by level, row and column, and the
 * conversions between the two file versions. It also tests KeyFile's byte round trip and its
 * refusals. On creation, a key given a code by prepare gets that kind's default background, and
 * later levels start zeroed. A foreign header is left as it stands.
 */
#include "keyboard/KeyDataFile.h"
#include "TestFiles.h"
#include "TestHome.h"
#include "keyboard/KeyFile.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tillwise::keyboard;

namespace {

// The array holds 128 little-endian 16-bit codes, with the given code at keyIndex.
QByteArray codesWith(int keyIndex, quint16 code)
{
    QByteArray codes(256, '\0');
    codes[keyIndex * 2] = char(code & 0xFF);
    codes[keyIndex * 2 + 1] = char(code >> 8);
    return codes;
}

} // namespace

TEST(KeyDataFile, CreatedWithDefaultsThenExtendedByLevels)
{
    TestHome home;
    const QString path = home.file("APP.V57V2");
    KeyDataFile file(path, 6); // Touch 44: 9 x 8 grid
    // Each level is 256 records of 164 bytes (41984), after a 9-byte header, so two levels take 9
    // + 83968 bytes.
    ASSERT_TRUE(file.prepare(2, KeyFont {}, codesWith(16, 5001)));
    EXPECT_EQ(QFileInfo(path).size(), 9 + 2 * 41984);
    EXPECT_EQ(file.levelCount(), 2);

    // Key index 16 sits at stored row 0, column 4: grid row 7 of 8.
    const auto key = file.read(0, 7, 4);
    ASSERT_TRUE(key.ok());
    EXPECT_EQ(key->background(), 0x00FF00u); // a department key
    EXPECT_EQ(key->fontName(), QByteArray("Courier New"));
    EXPECT_EQ(file.read(0, 7, 0)->background(), 0xFFFFFFu); // empty key
    EXPECT_EQ(file.read(1, 7, 4)->bytes(), QByteArray(164, '\0')); // further levels are empty
    // Row 8 lies past the grid's eight rows, so read fails.
    EXPECT_FALSE(file.read(0, 8, 0).ok()); // beyond the type's rows

    KeyRecord record = KeyRecord::cleared();
    record.setLine(0, "TEA");
    ASSERT_TRUE(file.write(1, 0, 2, record));
    EXPECT_EQ(file.read(1, 0, 2)->line(0), QByteArray("TEA"));

    // Growing to four levels with empty codes keeps the record already written on level 1.
    ASSERT_TRUE(file.prepare(4, KeyFont {}, {}));
    EXPECT_EQ(file.levelCount(), 4);
    EXPECT_EQ(file.read(1, 0, 2)->line(0), QByteArray("TEA"));
}

TEST(KeyDataFile, ForeignHeaderIsUsedAsItStands)
{
    TestHome home;
    const QString path = home.file("APP.V66");
    writeAll(path, QByteArray("XKEY1.00", 9) + QByteArray(100, '\1'));
    KeyDataFile file(path, 3);
    // prepare succeeds but leaves the 109-byte file untouched, neither rewriting nor extending it.
    ASSERT_TRUE(file.prepare(3, KeyFont {}, {}));
    EXPECT_EQ(QFileInfo(path).size(), 109);
}

// V1 size flags 16 convert to 0x02 in V2. When the existing V2 file has the same size, its bits
// 0x80 and 3 << 3 survive, and when the size differs it is rebuilt with 0x02 alone. V2 back to V1
// gives 14 and the Picture display kind.
TEST(KeyDataFile, ConversionsKeepLayoutBitsOnlyAcrossEqualSizes)
{
    TestHome home;
    const QString v1 = home.file("APP.V57");
    const QString v2 = home.file("APP.V57V2");
    KeyRecord pointSized;
    pointSized.setSizeFlags(16);
    KeyRecord spanned;
    spanned.setSizeFlags(0x01 | (3 << 3) | 0x80);
    writeAll(v1, KeyDataFile::header() + pointSized.bytes());
    writeAll(v2, KeyDataFile::header() + spanned.bytes());

    ASSERT_TRUE(convertKeyDataToV2(v1, v2, 6));
    QFile converted(v2);
    ASSERT_TRUE(converted.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        KeyRecord::fromBytes(converted.readAll().mid(9)).sizeFlags(), 0x02u | (3 << 3) | 0x80);
    converted.close();

    writeAll(v2, KeyDataFile::header() + spanned.bytes() + spanned.bytes()); // another size
    ASSERT_TRUE(convertKeyDataToV2(v1, v2, 6));
    ASSERT_TRUE(converted.open(QIODevice::ReadOnly));
    const QByteArray fresh = converted.readAll();
    EXPECT_EQ(fresh.size(), 9 + 164);
    EXPECT_EQ(KeyRecord::fromBytes(fresh.mid(9)).sizeFlags(), 0x02u);
    converted.close();

    writeAll(v2, KeyDataFile::header() + spanned.bytes());
    ASSERT_TRUE(convertKeyDataToV1(v2, v1, 6));
    QFile back(v1);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    const KeyRecord v1Record = KeyRecord::fromBytes(back.readAll().mid(9));
    EXPECT_EQ(v1Record.sizeFlags(), 14u);
    EXPECT_EQ(v1Record.displayKind(), KeyRecord::Picture);
}

// Keyboard type 19 holds 96 records, and its picture block is 64 × 4823 × 2 bytes after a 784-byte
// head. fromBytes returns error 1163 for a mismatched type or second argument, and 203 for a
// truncated image or a changed first four bytes.
TEST(KeyFile, RoundTripAndRefusals)
{
    KeyFile file;
    file.keyboardType = 19; // 8 x 8 keys plus four screen-area columns
    file.pictureState = KeyFile::Pictures64K;
    file.keyCodes[0] = 'x';
    KeyRecord record;
    record.setLine(0, "A");
    file.records = QList<KeyRecord>(KeyFile::recordCount(19), record);
    file.pictures = QByteArray(KeyFile::pictureBytes(19, 2), '\x5a');
    const QByteArray bytes = file.toBytes();
    EXPECT_EQ(KeyFile::recordCount(19), 8 * 12);
    EXPECT_EQ(bytes.size(), 784 + 96 * 164 + 64 * 4823 * 2);

    const auto read = KeyFile::fromBytes(bytes, 19, 2, false, "k.vkb2");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->records.at(95).line(0), QByteArray("A"));
    EXPECT_EQ(read->pictures, file.pictures);
    EXPECT_EQ(read->keyCodes, file.keyCodes);

    EXPECT_EQ(KeyFile::fromBytes(bytes, 18, 2, false, "k.vkb2").error().code, 1163);
    EXPECT_EQ(KeyFile::fromBytes(bytes, 19, 1, false, "k.vkb2").error().code, 1163);
    EXPECT_EQ(KeyFile::fromBytes(bytes.left(700), 19, 2, false, "k.vkb2").error().code, 203);
    EXPECT_EQ(KeyFile::fromBytes("VKBX" + bytes.mid(4), 19, 2, false, "k.vkb2").error().code, 203);
}
