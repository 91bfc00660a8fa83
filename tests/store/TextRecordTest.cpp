/*
 * Checks the fixed layout of the text record. A 10-byte head is followed by six blocks of
 * fixed-width entries, numbered from 1, with nothing between them. Entries are written cut to
 * their width less one, and a shorter text clears the rest of the entry. The tests also cover the
 * built-in defaults, report names that fall back to those defaults, and fromBytes refusing short
 * or empty input.
 */
#include "store/TextRecord.h"

#include <gtest/gtest.h>

using namespace tillwise::store;

using Block = TextRecord::Block;

TEST(TextRecord, LayoutOfTheBlocks)
{
    struct Case {
        Block block;
        int offset;
        int width;
        int count;
    };
    const Case cases[] = {
        { Block::Days, 10, 14, 7 },
        { Block::Months, 108, 14, 12 },
        { Block::ErrorMessages, 276, 26, 128 },
        { Block::GeneralMessages, 3604, 26, 128 },
        { Block::GeneralTexts, 6932, 18, 128 },
        { Block::ProgrammingTexts, 9236, 9, 128 },
    };
    // end starts after the 10-byte head "VTXT 1.00\0"; each block must begin where the one before
    // it ends, so Days end at 10 + 14 * 7 = 108.
    int end = 10;
    for (const Case& c : cases) {
        EXPECT_EQ(TextRecord::offset(c.block), c.offset);
        EXPECT_EQ(TextRecord::entryWidth(c.block), c.width);
        EXPECT_EQ(TextRecord::entryCount(c.block), c.count);
        EXPECT_EQ(c.offset, end); // blocks follow one another without gaps
        end = c.offset + c.width * c.count;
    }
    // The last block ends at 9236 + 9 * 128 = 10388, which must equal Size.
    EXPECT_EQ(end, TextRecord::Size);

    TextRecord record;
    ASSERT_TRUE(record.setEntry(Block::GeneralMessages, 5, "Salespersons"));
    // Entry n lies at offset + width * (n - 1): GeneralMessages entry 5 is at 3604 + 26 * 4 =
    // 3708, here written as 3578 + 26 * 5.
    EXPECT_EQ(record.bytes().mid(3578 + 26 * 5, 13), QByteArray("Salespersons\0", 13));
    EXPECT_EQ(record.bytes().left(10), QByteArray("VTXT 1.00\0", 10));
}

TEST(TextRecord, EntriesAreCutToTheirWidthLessOne)
{
    TextRecord record;
    // Width 9 leaves room for 8 characters and a terminating zero; entry 128 is the last one in
    // the record, so the record's final byte stays zero.
    ASSERT_TRUE(record.setEntry(Block::ProgrammingTexts, 128, "ABCDEFGHIJK"));
    EXPECT_EQ(record.entry(Block::ProgrammingTexts, 128), "ABCDEFGH");
    EXPECT_EQ(record.bytes().at(TextRecord::Size - 1), '\0');
    ASSERT_TRUE(record.setEntry(Block::Days, 1, "Mon")); // a shorter text clears the rest
    ASSERT_TRUE(record.setEntry(Block::Days, 1, "M"));
    EXPECT_EQ(record.bytes().mid(10, 14), QByteArray("M\0\0\0\0\0\0\0\0\0\0\0\0\0", 14));
    // Days has entries 1..7, and numbering starts at 1, so 8 and 0 are refused; reading out of
    // range, like Months entry 13, gives an empty text.
    EXPECT_FALSE(record.setEntry(Block::Days, 8, "x"));
    EXPECT_FALSE(record.setEntry(Block::Days, 0, "x"));
    EXPECT_EQ(record.entry(Block::Months, 13), "");
}

TEST(TextRecord, BuiltInDefaults)
{
    const TextRecord& d = TextRecord::defaults();
    EXPECT_EQ(d.entry(Block::Days, 2), "TuesDay");
    EXPECT_EQ(d.entry(Block::Months, 12), "December");
    EXPECT_EQ(d.entry(Block::ErrorMessages, 1), "Invalid   Entry");
    EXPECT_EQ(d.entry(Block::ErrorMessages, 109), "Falsche Steuerzuordnung");
    EXPECT_EQ(d.entry(Block::ErrorMessages, 110), "");
    EXPECT_EQ(d.entry(Block::GeneralMessages, 47), "Finished!         ");
    EXPECT_EQ(d.entry(Block::GeneralMessages, 97), "");
    EXPECT_EQ(d.entry(Block::GeneralMessages, 128), "(ROOM Server Address)");
    EXPECT_EQ(d.entry(Block::GeneralTexts, 126), "Service Center");
    EXPECT_EQ(d.entry(Block::ProgrammingTexts, 48), "");
    EXPECT_EQ(d.entry(Block::ProgrammingTexts, 123), "Addr5:");
    EXPECT_EQ(d.bytes().size(), TextRecord::Size);
}

TEST(TextRecord, ReportNamesFallBackToTheDefaults)
{
    TextRecord record;
    record.setEntry(Block::GeneralMessages, 7, "Warengruppen");
    EXPECT_EQ(record.reportName(7), "Warengruppen");
    // reportName(n) reads GeneralMessages entry n; when that is empty it takes the default entry,
    // and when both are empty or n is out of range it gives "unknown Report".
    EXPECT_EQ(record.reportName(8), "Departments"); // empty: the default entry
    EXPECT_EQ(record.reportName(97), "unknown Report"); // empty in both
    EXPECT_EQ(record.reportName(500), "unknown Report");
}

TEST(TextRecord, OnlyWholeRecordsAreAccepted)
{
    // 10387 is one byte short of Size.
    EXPECT_FALSE(TextRecord::fromBytes(QByteArray(10387, '\0')));
    EXPECT_FALSE(TextRecord::fromBytes({}));
    const auto record = TextRecord::fromBytes(TextRecord::defaults().bytes());
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, TextRecord::defaults());
}
