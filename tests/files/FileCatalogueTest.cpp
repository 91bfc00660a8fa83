/*
 * Tests RegisterNumbering's mapping between register-wide numbers and file and record pairs,
 * FileCatalogue's extensions and display names, and RecordContext::keepsFile. keepsFile decides
 * whether a file holds data kept on the PC, based on record counts, balance flags and keyboard
 * size. The round-trip test walks FileCatalogue::entries. For each entry whose registerFile is at
 * least 256, it builds the numbers for records 1 and 3 and maps them back.
 */
#include "files/FileCatalogue.h"
#include "files/RegisterNumbering.h"

#include "SampleContext.h"

#include <gtest/gtest.h>

using namespace tillwise::files;

TEST(FileCatalogue, RegisterWideNumbersMapBackToTheirFile)
{
    struct Case {
        int number;
        std::optional<int> file;
        std::optional<int> record;
    };
    // A number in a file's range gives that file and its offset as the record, so 10005 is PLU 5
    // and 5012 is Department 12. Numbers that name a whole file give record 0, and unmapped
    // numbers give nullopt for both.
    const Case cases[] = {
        { 257, 1, 1 },
        { 10005, 4, 5 },
        { 65535, 4, 55535 },
        { 5012, 3, 12 },
        { 9999, 3, 4999 },
        { 1700, 14, 0 },
        { 1899, 14, 199 },
        { 1900, 2, 0 },
        { 1903, 2, 3 },
        { 4001, 20, 1 },
        { 281, 28, 1 },
        { 261, 5, 1 },
        { 14, 35, 0 },
        { 242, 41, 0 },
        { 243, 58, 0 },
        { 249, 16, 0 },
        { 250, 17, 0 },
        { 251, 18, 0 },
        { 252, 23, 0 },
        { 253, 22, 0 },
        { 254, {}, {} },
        { 255, {}, {} },
        { 0, {}, {} },
        { -3, {}, {} },
        { 100, {}, {} },
        { 244, {}, {} },
        { 12, {}, {} },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RegisterNumbering::fileOf(c.number), c.file) << c.number;
        EXPECT_EQ(RegisterNumbering::recordOf(c.number), c.record) << c.number;
    }
}

TEST(FileCatalogue, EveryRecordOfARangeFileFindsItsWayBack)
{
    for (const auto& e : FileCatalogue::entries()) {
        if (e.registerFile >= 256) {
            for (int record : { 1, 3 }) { // the narrowest ranges hold four records
                const auto number = RegisterNumbering::number(e.number, record);
                ASSERT_TRUE(number) << e.number;
                EXPECT_EQ(RegisterNumbering::fileOf(*number), e.number) << e.number;
                EXPECT_EQ(RegisterNumbering::recordOf(*number), record) << e.number;
            }
        } else if (e.registerFile > 0) {
            // Files with a single register number use the pair form or their own number.
            EXPECT_EQ(RegisterNumbering::fileOf(e.registerFile), e.number) << e.number;
        }
    }
    EXPECT_FALSE(RegisterNumbering::number(19, 1)); // register memory only
    // The extension is ".V" followed by the file number in two digits.
    EXPECT_EQ(FileCatalogue::extension(4), ".V04");
    EXPECT_EQ(FileCatalogue::extension(58), ".V58");
    EXPECT_EQ(FileCatalogue::displayName(24), "Macro's");
    EXPECT_EQ(FileCatalogue::displayName(41), "Card Table");
}

TEST(FileCatalogue, BalanceTotalsAreKeptOnlyWhenTheyCarryData)
{
    struct Case {
        quint16 flags;
        int codeSize;
        int textSize;
        int textLines;
        qint64 salesPersons;
        bool kept;
    };
    // Each flag bit or size is tried alone. The salesperson bit needs salespersons, text size
    // needs text lines, and a code size keeps the file unless bit 0x0008 is set.
    const Case cases[] = {
        { 0x0000, 0, 0, 0, 4, false }, { 0x0001, 0, 0, 0, 0, true }, // balance limit
        { 0x0010, 0, 0, 0, 0, true }, // price level
        { 0x0020, 0, 0, 0, 0, true }, // discount
        { 0x0080, 0, 0, 0, 0, true }, // time link
        { 0x0040, 0, 0, 0, 0, false }, // store time alone is not PC data
        { 0x0100, 0, 0, 0, 0, false }, // salesperson without salespersons
        { 0x0100, 0, 0, 0, 2, true }, { 0x0000, 0, 10, 0, 0, false }, { 0x0000, 0, 10, 2, 0, true },
        { 0x0000, 3, 0, 0, 0, true }, { 0x0008, 3, 0, 0, 0, false }, // free assignment of numbers
    };
    for (const Case& c : cases) {
        RecordContext ctx;
        // File 17 gets five records and is described by the second balance entry, while file 7
        // supplies the salesperson count.
        ctx.records[17] = 5;
        ctx.records[7] = c.salesPersons;
        ctx.balance[1] = { 4, 1, c.codeSize, c.textSize, c.textLines, c.flags };
        EXPECT_EQ(ctx.keepsFile(17), c.kept) << c.flags << " " << c.codeSize << " " << c.textLines;
    }
    RecordContext none;
    none.balance[1].flags = 0x01;
    EXPECT_FALSE(none.keepsFile(17)); // no records
}

TEST(FileCatalogue, KeyboardFilesAndMemoryOnlyFiles)
{
    RecordContext ctx = sampleContext();
    EXPECT_TRUE(ctx.keepsFile(58));
    ctx.largeKeyboards = false;
    EXPECT_FALSE(ctx.keepsFile(58));
    EXPECT_TRUE(ctx.keepsFile(35));
    ctx.records[35] = 0;
    EXPECT_FALSE(ctx.keepsFile(35));
    // Each file gets ten records so that the refusal cannot come from an empty count; std::min
    // keeps the index 99 inside the array.
    for (int n : { 19, 21, 32, 33, 34, 36, 37, 38, 39, 40, 62, 0, 99 }) {
        ctx.records[std::min(n, 63)] = 10;
        EXPECT_FALSE(ctx.keepsFile(n)) << n;
    }
}
