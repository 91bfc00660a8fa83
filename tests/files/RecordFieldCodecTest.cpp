/*
 * Tests RecordFieldCodec, which converts between a field's stored bytes and the text a column
 * shows, chosen by file number and a FileColumns::Column of code plus index. Most cases start from
 * a DefaultRecords record built with the sample context. They check what setText accepts, what
 * text reads back and that the bytes stay the same after a refusal. They also check that the
 * record keeps FileCatalogue::pcRecordSize. Later tests cover how the context selects columns,
 * field widths, caption text ids and the named flag bits.
 */
#include "files/RecordFieldCodec.h"
#include "files/DefaultRecords.h"
#include "files/FieldCodes.h"
#include "files/FileCatalogue.h"
#include "files/FileColumns.h"
#include "files/FlagCaptions.h"
#include "files/RecordEncoding.h"

#include "SampleContext.h"

#include <gtest/gtest.h>

using namespace tillwise::files;

using namespace RecordEncoding;
using FileColumns::Column;

TEST(RecordFieldCodec, TypedTextsAreStoredAsTheFieldsEncodeThem)
{
    struct Case {
        int file;
        Column column;
        const char* typed;
        bool accepted;
        const char* shown; // read back after the write
    };
    // Every record is default record 42 of its file, so a refused write reads back that default:
    // "00000042" for the four-byte BCD code number, or "42" for a price. Truncations show caption
    // sizes of 12 and 10 in file 4 and 3 for the file 13 prefix. Some out-of-range values are
    // accepted but read back "0": a level of 5, DiscNumber 9 and SalesPerson 300 in file 16.
    const Case cases[] = {
        { 4, { FieldCodes::CodeNumber }, "12", true, "00000012" },
        { 4, { FieldCodes::CodeNumber }, "123456789", false,
            "00000042" }, // nine digits in four bytes
        { 4, { FieldCodes::CodeNumber }, "12AB", false, "00000042" }, // letters are refused
        { 4, { FieldCodes::Caption }, "A caption far too long", true, "A caption fa" },
        { 4, { FieldCodes::ExtraCaption }, "Extra caption", true, "Extra capt" },
        { 4, { FieldCodes::PriceFirst + 1 }, "1999", true, "1999" },
        { 4, { FieldCodes::PriceFirst }, "4294967296", false, "42" }, // four-byte prices
        { 4, { FieldCodes::Tax }, "813", true, "138" },
        { 4, { FieldCodes::Print2 }, "8", true, "8" },
        { 4, { FieldCodes::Dept }, "70000", false, "1" },
        { 4, { FieldCodes::InvQty }, "-2.5", true, "-2.5" },
        { 6, { FieldCodes::Secret }, "00ab12CD", true, "00AB12CD" },
        { 6, { FieldCodes::Secret }, "123456789", false, "00000000" },
        { 5, { FieldCodes::Rate }, "-1250", true, "-1250" },
        { 13, { FieldCodes::Prefix }, "EURO", true, "EUR" },
        { 16, { FieldCodes::Level }, "255", true, "255" }, // 255 is kept
        { 16, { FieldCodes::Level }, "5", true, "0" }, // above the 4 price levels
        { 16, { FieldCodes::Level }, "4", true, "4" },
        { 16, { FieldCodes::DiscNumber }, "9", true, "0" },
        { 16, { FieldCodes::SalesPerson }, "3", true, "3" },
        { 16, { FieldCodes::SalesPerson }, "300", true, "0" },
        { 16, { FieldCodes::AmountLimit }, "-1500", true, "-1500" },
        { 16, { FieldCodes::AmountLimit }, "1x", false, "" },
        { 16, { FieldCodes::Caption, 2 }, "Terrace table", true, "Terrace ta" },
        { 16, { FieldCodes::Rate }, "1000", true, "1000" },
        { 31, { FieldCodes::Match }, "0012", true, "12" },
        { 41, { FieldCodes::SalesPerson }, "-2", true, "-2" },
        { 3, { FieldCodes::Limit }, "99", true, "99" },
        { 3, { FieldCodes::Limit }, "100", false, "0" },
    };
    const RecordContext ctx = sampleContext();
    for (const Case& c : cases) {
        QByteArray record = DefaultRecords::record(c.file, 42, ctx);
        // The copy taken before the write lets a refused case prove that no byte changed.
        const QByteArray before = record;
        EXPECT_EQ(RecordFieldCodec::setText(c.file, c.column, record, c.typed, ctx), c.accepted)
            << c.file << "/" << c.column.code << " " << c.typed;
        EXPECT_EQ(RecordFieldCodec::text(c.file, c.column, record, ctx), QByteArray(c.shown))
            << c.file << "/" << c.column.code << " " << c.typed;
        if (!c.accepted) {
            EXPECT_EQ(record, before) << c.file << "/" << c.column.code;
        }
        // Accepted or not, setText must never change the record's length.
        EXPECT_EQ(record.size(), FileCatalogue::pcRecordSize(c.file));
    }
}

TEST(RecordFieldCodec, TableTotalsNumbersAreBigEndian)
{
    const RecordContext ctx = sampleContext();
    QByteArray record(174, '\0');
    ASSERT_TRUE(RecordFieldCodec::setText(17, { FieldCodes::TimeLink }, record, "258", ctx));
    ASSERT_TRUE(RecordFieldCodec::setText(17, { FieldCodes::TimeUnit }, record, "513", ctx));
    // The numbers are stored most significant byte first: 258 is 0x0102 and 513 is 0x0201, and
    // they appear in that order at offsets 160 and 162.
    EXPECT_EQ(record.mid(158, 6), QByteArray("\x00\x00\x01\x02\x02\x01", 6));
}

TEST(RecordFieldCodec, DecodeAndEncodeFollowTheColumnList)
{
    const RecordContext ctx = sampleContext();
    // For each listed file, decode must give one text per column, and encoding those texts into a
    // copy must rebuild the default record byte for byte.
    for (int n : { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 24, 25, 26,
             27, 28, 29, 30, 31, 41 }) {
        const QByteArray original = DefaultRecords::record(n, 3, ctx);
        const auto texts = RecordFieldCodec::decode(n, original, ctx);
        EXPECT_EQ(texts.size(), FileColumns::columns(n, ctx).size()) << n;
        QByteArray copy = original;
        EXPECT_TRUE(RecordFieldCodec::encode(n, copy, texts, ctx)) << n;
        EXPECT_EQ(copy, original) << n;
    }
}

TEST(RecordFieldCodec, ListCellsCountEntriesBeforeTheFirstEmptyOne)
{
    const RecordContext ctx = sampleContext();
    QByteArray macro(130, '\0');
    // Bytes 31 to 35 hold 1 to 5 followed by zeros, so counting stops at the sixth, empty entry
    // and shows "5".
    for (int k = 0; k < 5; ++k)
        macro[31 + k] = char(k + 1);
    EXPECT_EQ(RecordFieldCodec::text(24, { FieldCodes::MacroKeys }, macro, ctx), "5");
    setU16(macro, 28, 0x0002); // store key codes: two bytes each, the third is 0x0005
    EXPECT_EQ(RecordFieldCodec::text(24, { FieldCodes::MacroKeys }, macro, ctx), "3");

    // Default User Reports carry a report file in every link: all configured links count.
    EXPECT_EQ(RecordFieldCodec::text(
                  14, { FieldCodes::ReportLinks }, DefaultRecords::record(14, 1, ctx), ctx),
        "6");

    QByteArray action(218, '\0');
    // BCD values written at 58+8 and 58+16+8 fill two entries spaced 16 bytes apart, and the zero
    // entry after them ends the count at 2.
    writeBcd(action, 58 + 8, "1", 4);
    writeBcd(action, 58 + 16 + 8, "2", 4);
    EXPECT_EQ(RecordFieldCodec::text(31, { FieldCodes::ActionSteps }, action, ctx), "2");
    // Typing into a list cell changes nothing: the list editors own the list.
    QByteArray copy = action;
    // setText still reports success here, so a list cell never shows as a rejected edit.
    EXPECT_TRUE(RecordFieldCodec::setText(31, { FieldCodes::ActionSteps }, copy, "9", ctx));
    EXPECT_EQ(copy, action);
}

TEST(FileColumns, ConfigurationSelectsTheColumns)
{
    using namespace FieldCodes;
    RecordContext ctx = sampleContext();
    ctx.pluFlags = 0x0048; // Tax Selection, PLU Link
    ctx.pluCostSize = 0;
    ctx.pluInventoryQuantitySize = 0;
    ctx.pluCondimentSize = 2;
    // Each column becomes code*10+index, so 31 and 32 are code 3 with indexes 1 and 2. The context
    // above, with zero cost and inventory sizes and a condiment size of 2, shapes the file 4 list.
    auto codes = [&](int n) {
        std::vector<int> out;
        for (const Column& c : FileColumns::columns(n, ctx))
            out.push_back(c.code * 10 + c.index);
        return out;
    };
    EXPECT_EQ(codes(4), (std::vector<int> { 20, 30, 40, 50, 400, 410, 420, 130, 600, 610, 100 }));
    ctx.languageModeOne = true;
    EXPECT_EQ(codes(3), (std::vector<int> { 30, 180, 350, 100, 120 }));
    EXPECT_EQ(codes(16), (std::vector<int> { 20, 290, 640, 670, 200, 230, 680, 690, 700, 31, 32 }));
    ctx.records[7] = 1;
    EXPECT_EQ(codes(41), (std::vector<int> { 710, 720, 730, 640 }));

    // All three fields are 10 characters wide. recordNumberWidth gives the decimal digit count: 9
    // gives 1, 100 gives 3 and 55000 gives 5.
    EXPECT_EQ(FieldCodes::width(PriceFirst, 4, ctx), 10);
    EXPECT_EQ(FieldCodes::width(Caption, 16, ctx), 10);
    EXPECT_EQ(FieldCodes::width(Match, 31, ctx), 10);
    EXPECT_EQ(FieldCodes::recordNumberWidth(9), 1);
    EXPECT_EQ(FieldCodes::recordNumberWidth(100), 3);
    EXPECT_EQ(FieldCodes::recordNumberWidth(55000), 5);
    // The same field code takes a different caption text id in files 31 and 16.
    EXPECT_EQ(FieldCodes::captionTextId(AmountLimit, 31), 418);
    EXPECT_EQ(FieldCodes::captionTextId(AmountLimit, 16), 353);
}

TEST(FlagCaptions, NamedBitsPerFile)
{
    using namespace FieldCodes;
    // A caption is looked up by file, flag field and bit number, and it is empty where that file
    // names no such bit. For file 31, bit 5 of Options1 is empty unless the trailing argument is
    // true.
    EXPECT_EQ(FlagCaptions::caption(8, Print1, 4), "Journal Printer");
    EXPECT_EQ(FlagCaptions::caption(15, Print2, 6), "Fiscal Printer");
    EXPECT_EQ(FlagCaptions::caption(8, Print2, 6), "");
    EXPECT_EQ(FlagCaptions::caption(4, Options1, 2), ""); // PLU lacks the list functions
    EXPECT_EQ(FlagCaptions::caption(3, Options1, 2), "Also PLU List Function");
    EXPECT_EQ(FlagCaptions::caption(4, Options2, 7), "Fixed Tare Table Selection");
    EXPECT_EQ(FlagCaptions::caption(24, Options1, 1), "Store Key Codes");
    EXPECT_EQ(FlagCaptions::caption(31, Options1, 5), "");
    EXPECT_EQ(FlagCaptions::caption(31, Options1, 5, true), "Set Price (Meal Deal)");
    EXPECT_EQ(FlagCaptions::caption(31, Options2, 0, true), "Update Articles");
    EXPECT_EQ(FlagCaptions::caption(1, Options1, 0), "");
    EXPECT_EQ(FlagCaptions::caption(3, Options1, 8), "");
}
