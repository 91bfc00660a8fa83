/*
 * Exercises RecordLists, which packs rows of typed texts into the count-prefixed list areas of
 * register records and reads them back. It also checks that RecordFieldCodec gives the stored
 * count as the list field's text. The configured list lengths in the RecordContext set each list's
 * capacity, and read returns that many rows whether they are filled or not. The tests cover where
 * a list ends, refusal of bad texts with the record left untouched, two-byte macro key codes and
 * the fixed layout of report links.
 */
#include "files/RecordLists.h"
#include "files/FieldCodes.h"
#include "files/RecordEncoding.h"
#include "files/RecordFieldCodec.h"

#include "SampleContext.h"

#include <gtest/gtest.h>

using namespace tillwise::files;

using namespace RecordEncoding;
using RecordLists::Row;

TEST(RecordLists, ListsEndAtTheFirstEmptyEntry)
{
    // Each case writes `typed` into a zeroed record, then expects `count` at `countOffset`,
    // `rowCount` rows from read, and first rows equal to `shownFirst`. An empty first field ends a
    // list, and in these cases so does a zero: the MacroKeys "0" stops at two rows and the
    // MenuItems "0" at one. ActionSteps stops at { "", "300" } even though its second field is
    // filled, and it reads back as { "", "" }.
    struct Case {
        int file;
        int code;
        int size;
        std::vector<Row> typed;
        int countOffset;
        int count;
        int rowCount; // capacity of the list with this configuration
        std::vector<Row> shownFirst; // the first rows read back
    };
    const Case cases[] = {
        { 5, FieldCodes::RegularBreaks, 140, { { "10" }, { "25" }, { "" }, { "40" } }, 38, 2, 5,
            { { "10" }, { "25" }, { "" } } },
        { 5, FieldCodes::IrregularBreaks, 140, { { "7" } }, 39, 1, 5, { { "7" }, { "" } } },
        { 6, FieldCodes::PaymentRates, 97, { { "1250", "480", "12345" }, { "-5", "", "" } }, 40, 2,
            6, { { "1250", "480", "12345" }, { "-5", "", "" }, { "", "", "" } } },
        { 24, FieldCodes::MacroKeys, 130, { { "12" }, { "200" }, { "0" }, { "9" } }, 30, 2, 20,
            { { "12" }, { "200" }, { "" } } },
        { 25, FieldCodes::MenuItems, 201, { { "2", "4711" }, { "0", "99" }, { "1", "5" } }, 44, 1,
            6, { { "2", "4711" }, { "", "" } } },
        { 29, FieldCodes::LookUpItems, 229, { { "513" }, { "65535" } }, 30, 2, 8,
            { { "513" }, { "65535" }, { "" } } },
        { 31, FieldCodes::ActionSteps, 218, { { "12", "500" }, { "", "300" }, { "13", "1" } }, 57,
            1, 3, { { "12", "500" }, { "", "" } } },
    };
    const RecordContext ctx = sampleContext();
    for (const Case& c : cases) {
        QByteArray record(c.size, '\x00');
        // Checked again after the write to show that the list write stops short of the record's
        // end.
        record[c.size - 1] = '\x77'; // outside every list area
        ASSERT_TRUE(RecordLists::write(c.file, c.code, record, c.typed, ctx)) << c.file;
        EXPECT_EQ(u8(record, c.countOffset), c.count) << c.file;
        const auto rows = RecordLists::read(c.file, c.code, record, ctx);
        ASSERT_EQ(int(rows.size()), c.rowCount) << c.file;
        for (size_t i = 0; i < c.shownFirst.size(); ++i)
            EXPECT_EQ(rows[i], c.shownFirst[i]) << c.file << " row " << i;
        // The list field's text is its count in decimal, e.g. "2" for the first case.
        EXPECT_EQ(
            RecordFieldCodec::text(c.file, { c.code }, record, ctx), QByteArray::number(c.count))
            << c.file;
        EXPECT_EQ(record[c.size - 1], '\x77') << c.file;
    }
}

TEST(RecordLists, RefusedTextsLeaveTheRecordUnchanged)
{
    const RecordContext ctx = sampleContext();
    struct Case {
        int file;
        int code;
        int size;
        Row typed;
    };
    // Every case puts a valid { "1", "1", "1" } row ahead of the refused one. An unchanged record
    // therefore shows that write checks all rows before storing any of them.
    const Case cases[] = {
        { 5, FieldCodes::RegularBreaks, 140, { "256" } },
        { 24, FieldCodes::MacroKeys, 130, { "x" } },
        { 25, FieldCodes::MenuItems, 201, { "1", "12A" } },
        { 31, FieldCodes::ActionSteps, 218,
            { "123456789", "1" } }, // nine digits in a four-byte code
        { 6, FieldCodes::PaymentRates, 97, { "1", "70000", "" } },
    };
    for (const Case& c : cases) {
        QByteArray record(c.size, '\x11');
        EXPECT_FALSE(
            RecordLists::write(c.file, c.code, record, { { "1", "1", "1" }, c.typed }, ctx))
            << c.file;
        EXPECT_EQ(record, QByteArray(c.size, '\x11')) << c.file;
    }
}

TEST(RecordLists, MacroKeyCodesTakeTwoBytesAndHalfTheKeystrokes)
{
    const RecordContext ctx = sampleContext(); // 20 keystrokes
    QByteArray macro(130, '\0');
    // Byte 28 = 0x02 sets the "Store Key Codes" option, so each code takes two bytes and the 20
    // configured keystrokes leave room for 10 codes.
    setU8(macro, 28, 0x02);
    std::vector<Row> rows;
    for (int k = 1; k <= 15; ++k)
        rows.push_back({ QByteArray::number(1000 + k) });
    // Fifteen codes are offered and write still succeeds, but it keeps only the first 10: the
    // tenth, 1010, sits at 31 + 2 × 9 and the next slot stays zero.
    ASSERT_TRUE(RecordLists::write(24, FieldCodes::MacroKeys, macro, rows, ctx));
    EXPECT_EQ(u8(macro, 30), 10);
    EXPECT_EQ(u16(macro, 31 + 2 * 9), 1010);
    EXPECT_EQ(u16(macro, 31 + 2 * 10), 0);
    EXPECT_EQ(RecordLists::read(24, FieldCodes::MacroKeys, macro, ctx).size(), 10u);
}

TEST(RecordLists, ReportLinksRoundTrip)
{
    const RecordContext ctx = sampleContext(); // 6 links
    // The six configured links set the count byte at 30 to 6, and read returns six entries. The
    // field text "2" counts only the two non-empty links.
    QByteArray record(491, '\0');
    std::vector<RecordLists::ReportLink> links
        = { { -1, 20, 0, 5, 6, 3, 25, 0x41 }, { 1, 2, 3, 4, 0, 0, 1, 0 } };
    ASSERT_TRUE(RecordLists::setReportLinks(record, links, ctx));
    EXPECT_EQ(u8(record, 30), 6);
    // Each link takes 12 bytes from offset 35. The first four values are two-byte little-endian
    // words (-1 → FF FF, 20 → 14 00, 0, 5), and the last four are single bytes (6, 3, 25 → 19,
    // 0x41).
    EXPECT_EQ(
        record.mid(35, 12), QByteArray("\xFF\xFF\x14\x00\x00\x00\x05\x00\x06\x03\x19\x41", 12));
    const auto read = RecordLists::reportLinks(record, ctx);
    ASSERT_EQ(read.size(), 6u);
    EXPECT_EQ(read[0], links[0]);
    EXPECT_EQ(read[1], links[1]);
    EXPECT_EQ(read[2], RecordLists::ReportLink {});
    EXPECT_EQ(RecordFieldCodec::text(14, { FieldCodes::ReportLinks }, record, ctx), "2");
}
