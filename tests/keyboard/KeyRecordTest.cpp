/*
 * Checks the key colour helpers and the fixed 164-byte key record: RGB565 and palette conversions,
 * where each field sits in the record's bytes, the line widths of the register's key record, and
 * the conversion between the two record forms in both directions. Each test sets values through
 * setters and reads them back as raw bytes or through getters, so a moved offset or a changed
 * conversion shows up as a mismatch here.
 */
#include "keyboard/KeyRecord.h"
#include "keyboard/KeyColors.h"
#include "keyboard/RegisterKeyRecord.h"

#include <gtest/gtest.h>

using namespace tillwise::keyboard;

TEST(KeyColors, Rgb565ConversionsAndPalettes)
{
    // The expected values match each 5- or 6-bit field of 0xFFFF shifted up with its low bits left
    // empty (31 << 3 = 248, 63 << 2 = 252), whereas colourFromRgb565 below gives full white.
    EXPECT_EQ(KeyColors::pixelFromRgb565(0xFFFF), QColor(248, 252, 248));
    EXPECT_EQ(KeyColors::colourFromRgb565(0xFFFF), QColor(255, 255, 255));
    EXPECT_EQ(KeyColors::colourFromRgb565(0), QColor(0, 0, 0));
    EXPECT_EQ(KeyColors::colourToRgb565(QColor(255, 0, 0)), 0xF800);
    EXPECT_EQ(KeyColors::palette332(255), QColor(255, 255, 255));
    // 0b10110110 splits 3-3-2 into the fields 101, 101 and 10.
    EXPECT_EQ(KeyColors::palette332(0b10110110), QColor(160, 160, 128));
    EXPECT_EQ(KeyColors::nearest332(QColor(250, 250, 250)), 255);
    EXPECT_EQ(KeyColors::vgaPalette(15), QColor(255, 255, 255));
    EXPECT_EQ(KeyColors::vgaPalette(32), QColor(0, 0, 255));
    EXPECT_EQ(KeyColors::vgaPalette(40), QColor(255, 0, 0));
    using KeyboardTypes::ColourModel;
    // An index of 300 lies past 255; the two expected results differ by colour model and by the
    // last argument.
    EXPECT_EQ(KeyColors::displayColour(300, ColourModel::VgaPalette, true), QColor(255, 255, 255));
    EXPECT_EQ(KeyColors::displayColour(300, ColourModel::Palette332, false), QColor(0, 0, 0));
    // The stored value 0x0000FF shows as red, so red is held in the low byte.
    EXPECT_EQ(KeyColors::displayColour(0x0000FF, ColourModel::Rgb, true), QColor(255, 0, 0));
}

TEST(KeyRecord, FieldsSitAtTheirOffsets)
{
    KeyRecord record;
    record.setDisplayKind(KeyRecord::Picture);
    record.setAlphaBold(true);
    record.setLine(1, QByteArray(30, 'a'));
    record.setBackground(0x00FFFF);
    // The size flags pack several fields: bits 0..2 give sizeCode 3, bits 3..4 give spanKind 2,
    // the value from bit 5 gives spanPart 1, and 0x80 sets showsPicture.
    record.setSizeFlags(0x3 | (2 << 3) | (1 << 5) | 0x80);
    record.setFontName(QByteArray(50, 'F'));
    const QByteArray bytes = record.bytes();
    ASSERT_EQ(bytes.size(), 164);
    EXPECT_EQ(quint8(bytes.at(0)), 0x12);
    // The 30-character line keeps only 25 characters plus a terminating zero.
    EXPECT_EQ(bytes.mid(28, 26), QByteArray(25, 'a') + '\0');
    // Background 0x00FFFF is stored little-endian as ff ff 00 00.
    EXPECT_EQ(bytes.mid(106, 4), QByteArray::fromHex("ffff0000"));
    EXPECT_EQ(record.sizeCode(), 3);
    EXPECT_EQ(record.spanKind(), 2);
    EXPECT_EQ(record.spanPart(), 1);
    EXPECT_TRUE(record.showsPicture());
    // The 50-byte font name is cut to 40 bytes.
    EXPECT_EQ(record.fontName().size(), 40);
    EXPECT_EQ(KeyRecord::fromBytes(bytes), record);
    EXPECT_EQ(KeyRecord::fromBytes(bytes.left(100)), KeyRecord()); // not read whole: zero
}

TEST(RegisterKeyRecord, LineWidths)
{
    struct Case {
        int type;
        int key;
        int size;
        int width;
    };
    // Each case gives type, key, size code and expected width; on type 6 key 17, size code 1
    // halves 10 to 5.
    const Case cases[] = { { 6, 16, 0, 8 }, { 6, 17, 0, 10 }, { 6, 17, 1, 5 }, { 9, 30, 0, 8 },
        { 10, 20, 2, 8 }, { 10, 21, 0, 10 }, { 19, 40, 0, 8 }, { 20, 4, 0, 8 }, { 20, 5, 0, 10 },
        { 20, 8, 3, 4 } };
    for (const Case& c : cases)
        EXPECT_EQ(RegisterKeyRecord::lineWidth(c.type, c.key, c.size), c.width)
            << c.type << "/" << c.key;
}

TEST(RegisterKeyRecord, TextIsCentredPackedAndSplitBack)
{
    KeyRecord record;
    record.setBackground(0x0000FF); // red
    record.setTextColour(0xFFFFFF);
    record.setSizeFlags(0);
    const QList<QByteArray> lines = { "COLA", "", "0,5 L" };
    // With a width of 10, COLA gets (10 - 4) / 2 = 3 spaces on each side, the empty line becomes
    // ten spaces, and 0,5 L gets (10 - 5) / 2 = 2 leading spaces and no trailing ones.
    const RegisterKeyRecord out = registerKeyRecordFromKeyRecord(record, 6, 20, lines);
    // Ten characters a line for key 20 of a Touch 44: centred, padded, the last one not.
    EXPECT_EQ(out.text(), QByteArray("   COLA   ") + QByteArray(10, ' ') + "  0,5 L");
    // Red 0x0000FF becomes RGB565 0xF800, and white 0xFFFFFF becomes 0xFFFF.
    EXPECT_EQ(out.background(), 0xF800);
    EXPECT_EQ(out.textColour(), 0xFFFF);

    // Reading back strips the padding and fills in the fields the register record lacks with the
    // defaults checked below.
    const KeyRecord back = keyRecordFromRegisterKeyRecord(out, 6, 20, false);
    EXPECT_EQ(back.line(0), QByteArray("COLA"));
    EXPECT_EQ(back.line(1), QByteArray());
    EXPECT_EQ(back.line(2), QByteArray("0,5 L"));
    EXPECT_EQ(back.background(), 0x0000FFu);
    EXPECT_EQ(back.textColour(), 0xFFFFFFu);
    EXPECT_EQ(back.displayKind(), KeyRecord::UserText);
    EXPECT_EQ(back.characterSet(), 1u);
    EXPECT_EQ(back.fontStyle(), KeyRecord::Bold);
    EXPECT_EQ(back.fontName(), QByteArray("Courier New"));
}

TEST(RegisterKeyRecord, PictureFlagAndPaletteTypes)
{
    KeyRecord record;
    record.setDisplayKind(KeyRecord::Picture);
    record.setBackground(44);
    record.setSizeFlags(0x02 | (1 << 3));
    const RegisterKeyRecord out = registerKeyRecordFromKeyRecord(record, 4, 1, {});
    // The picture kind adds 0x80 to the size flags 0x0A.
    EXPECT_EQ(out.flags(), 0x80 | 0x08 | 0x02);
    EXPECT_EQ(out.background(), 44); // palette index as it is
    // Type 4 never shows received pictures; type 5 does.
    EXPECT_EQ(keyRecordFromRegisterKeyRecord(out, 4, 1, true).displayKind(), KeyRecord::UserText);
    EXPECT_EQ(keyRecordFromRegisterKeyRecord(out, 5, 1, true).displayKind(), KeyRecord::Picture);
    EXPECT_EQ(
        keyRecordFromRegisterKeyRecord(out, 5, 1, true).fontName(), QByteArray("MS Sans Serif"));
}
