/*
 * Tests DefaultRecords, which builds the starting bytes of a record from a file number, a record
 * number and a RecordContext. Numbered captions are checked directly through writeNumberedCaption
 * on a 30-byte buffer whose slot starts at offset 2. The other tests build whole records and read
 * fields back with RecordEncoding at fixed offsets, checking sizes against
 * FileCatalogue::pcRecordSize.
 */
#include "files/DefaultRecords.h"
#include "files/FileCatalogue.h"
#include "files/RecordEncoding.h"

#include "SampleContext.h"

#include <gtest/gtest.h>

using namespace tillwise::files;

using namespace RecordEncoding;

TEST(DefaultRecords, CaptionsAreNumberedByTheKRule)
{
    struct Case {
        const char* text;
        int captionSize;
        int k;
        qint64 record;
        QByteArray slot;
    };
    // The text is cut so that it and the record number fit the caption size. A k of -1 means no
    // number, and a caption size below k + 1 leaves only the cut text.
    const Case cases[] = {
        { "Group", 12, 2, 5, "Group5" },
        { "Department", 12, 3, 12, "Departmen12" }, // p = min(10, 12 - 3) = 9
        { "Department", 8, 3, 7, "Depar7" },
        { "Group", 3, 2, 123, "G123" }, // the digits run past the caption size
        { "Group", 2, 2, 1, "Gr" }, // caption size below k + 1: no number
        { "", 12, 2, 1, "" }, // an empty text gets no number
        { "Total Sales", 5, -1, 1, "Total" }, // not numbered
        { "PLU", 25, 5, 55000, "PLU55000" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXY", 25, 2, 123456,
            "ABCDEFGHIJKLMNOPQRSTUVW12" }, // stops at the slot
    };
    for (const Case& c : cases) {
        // With the slot at offset 2 in thirty zero bytes, the checks that byte 27 and bytes 28 to
        // 29 stay zero show that no write reaches past byte 26.
        QByteArray record(30, '\0');
        DefaultRecords::writeNumberedCaption(record, 2, c.text, c.captionSize, c.k, c.record);
        EXPECT_EQ(readText(record, 2), c.slot) << c.text << " " << c.record;
        EXPECT_EQ(record[27], '\0');
        EXPECT_EQ(record.mid(28), QByteArray(2, '\0'));
    }
}

TEST(DefaultRecords, FurtherValuesOfEachFile)
{
    RecordContext ctx = sampleContext();
    // Department record 2 of the sample context: a numbered caption, the print word at 28 and the
    // group byte at 26.
    const QByteArray dept = DefaultRecords::record(3, 2, ctx);
    EXPECT_EQ(readText(dept, 0), "Departmen2");
    EXPECT_EQ(u16(dept, 28), 0x807F);
    EXPECT_EQ(u8(dept, 26), 1); // group 1 while Groups has records

    const QByteArray plu = DefaultRecords::record(4, 42, ctx);
    EXPECT_EQ(u8(plu, 0), 0);
    EXPECT_EQ(readText(plu, 9), "PLU42");
    EXPECT_EQ(u16(plu, 61), 1);
    EXPECT_EQ(u32(plu, 81), 42u);
    EXPECT_EQ(u16(plu, 66), 0x807F);
    // The article code, BCD over four bytes from offset 1, holds the record number, and the price
    // at 81 does too.
    EXPECT_EQ(decodeBcd(plu, 1, 4), "42");

    const QByteArray report = DefaultRecords::record(14, 1, ctx);
    EXPECT_EQ(u16(report, 26), 0x0030);
    EXPECT_EQ(u8(report, 30), 6);
    // Thirty-eight links of 12 bytes each start at offset 35, and byte 10 of each holds its own
    // index from 1 to 38.
    for (int k = 1; k <= 38; ++k)
        EXPECT_EQ(u8(report, 35 + 12 * (k - 1) + 10), k);
    EXPECT_EQ(u16(report, 35), 0);

    const QByteArray table = DefaultRecords::record(16, 3, ctx);
    EXPECT_EQ(decodeBcd(table, 1, 2), "3");
    EXPECT_EQ(readText(table, 18), "Number3");
    EXPECT_EQ(readText(table, 44), "");

    const QByteArray endorsement = DefaultRecords::record(22, 1, ctx);
    // The record is 4061 bytes: a 2-byte word, then a text slot from offset 2 padded with blanks
    // up to byte 41, a zero at byte 42 and zeros from there to the end.
    ASSERT_EQ(endorsement.size(), 4061);
    EXPECT_EQ(u16(endorsement, 0), 0x807F);
    EXPECT_EQ(readText(endorsement, 2, 41), "Endorsement Messages1");
    EXPECT_EQ(endorsement.mid(2 + 22, 18), QByteArray(18, ' '));
    EXPECT_EQ(endorsement[2 + 40], '\0');
    EXPECT_EQ(endorsement.mid(2 + 41), QByteArray(4061 - 43, '\0'));

    EXPECT_EQ(readText(DefaultRecords::record(1, 1, ctx), 0), "Total Sales");
    // File 41 yields twelve zero bytes, while file 19 yields an empty array, so no record is built
    // for it.
    EXPECT_EQ(DefaultRecords::record(41, 1, ctx), QByteArray(12, '\0'));
    EXPECT_TRUE(DefaultRecords::record(19, 1, ctx).isEmpty());

    // Zeroing the Groups count removes the default group from departments, and zeroing the text
    // lines of the first balance entry leaves the table caption empty.
    ctx.records[2] = 0;
    ctx.balance[0].textLines = 0;
    EXPECT_EQ(u8(DefaultRecords::record(3, 2, ctx), 26), 0);
    EXPECT_EQ(readText(DefaultRecords::record(16, 3, ctx), 18), "");
}

TEST(DefaultRecords, EveryFileGetsItsCaptionAndPrintWord)
{
    struct Case {
        int file;
        const char* caption;
        int printOffset; // -1: none
    };
    const Case cases[] = {
        { 2, "Group3", -1 },
        { 5, "Tax3", 34 },
        { 6, "Clerk3", -1 },
        { 7, "Salespers3", -1 },
        { 8, "Tend3", 26 },
        { 9, "Drawer3", 26 },
        { 10, "PoRa3", 26 },
        { 11, "Discount3", 34 },
        { 12, "Correction3", 26 },
        { 13, "Currency3", 30 },
        { 15, "BalFunc3", 26 },
        { 20, "Modifier3", 26 },
        { 24, "MACRO#3", 26 },
        { 25, "MENU#3", 26 },
        { 26, "LEVEL#3", 26 },
        { 27, "TTYPE#3", 26 },
        { 28, "STLZR#3", 34 },
        { 29, "WLU#3", 26 },
        { 30, "CONDI#3", 26 },
        { 31, "Action3", 26 },
    };
    const RecordContext ctx = sampleContext();
    for (const Case& c : cases) {
        const QByteArray record = DefaultRecords::record(c.file, 3, ctx);
        // Each default record must have exactly the PC record size the catalogue gives for its
        // file.
        ASSERT_EQ(record.size(), FileCatalogue::pcRecordSize(c.file)) << c.file;
        EXPECT_EQ(readText(record, 0), c.caption) << c.file;
        if (c.printOffset >= 0) {
            EXPECT_EQ(u16(record, c.printOffset), 0x807F) << c.file;
        } else {
            // A file without a print word must hold only zeros after the 26 bytes of its caption.
            EXPECT_EQ(record.mid(26).count('\0'), record.size() - 26) << c.file;
        }
    }
}
