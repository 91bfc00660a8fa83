/*
 * Checks that ConfigurationCalculator turns an ApplicationConfig into a memory map. The map covers
 * per-file record sizes and memory, file base offsets, the header and special areas, and a status
 * text with the total in kilobytes. Each test builds a config with the fixture helpers or from
 * defaults, constructs a calculator over it and calls recompute(). recompute() writes bases,
 * clamped record counts and derived sizings back into the same config, so results are read both
 * from the calculator's rows and from the config. Cases cover family A, family-1 clamping,
 * family-2 split areas, file existence, VBC forcing, 12-digit prices, the PLU department link,
 * status rounding and raw records.
 */
#include "store/ConfigurationCalculator.h"

#include "store/ApplicationConfig.h"

#include <gtest/gtest.h>

using namespace tillwise::store;

namespace {
using F = SizingField;

// The report layout every report file of the fixtures gets. With the fixture sizes
// (period 1: count 2, quantity 3, amount 4; period 2: 1, 2, 3), 5 clerks, 3 salespersons,
// 3 time zones and 1 date-to-date zone it costs
//   P1 Standard cc+qty+amt 9+1 = 10, P1 Clerk amt 4+1 = 5 x 5 = 25,
//   P1 Salesperson discount 1+4+1 = 6 x 3 = 18, P2 TimeZone qty 2+1 = 3 x 3 = 9,
//   P2 Date to Date return qty 1+2+1 = 4 x 1 = 4: 66 bytes per record.
ReportLayout fixtureLayout()
{
    // Each setSelection takes a period index (0 is period 1), a report pointer and a byte mask;
    // these masks give the per-record costs worked out above, and no DayOfWeek or DayOfMonth
    // pointer is selected, so those sizes come back 0.
    ReportLayout layout;
    layout.setSelection(0, ReportLayout::Standard, 0x07);
    layout.setSelection(0, ReportLayout::Clerk, 0x04);
    layout.setSelection(0, ReportLayout::Salesperson, 0x10);
    layout.setSelection(1, ReportLayout::TimeZone, 0x02);
    layout.setSelection(1, ReportLayout::DateToDate, 0x08);
    return layout;
}

void setSizes(ApplicationConfig& c)
{
    // Byte widths of the report totalizers per period, index 0 being period 1: each selected
    // totalizer costs its width and each selected pointer adds 1, as in 2 + 3 + 4 + 1 = 10 for
    // Standard.
    ReportTotalizerSizes sizes;
    sizes.setSize(0, ReportTotalizerSizes::CustomerCount, 2);
    sizes.setSize(0, ReportTotalizerSizes::Quantity, 3);
    sizes.setSize(0, ReportTotalizerSizes::Amount, 4);
    sizes.setSize(1, ReportTotalizerSizes::CustomerCount, 1);
    sizes.setSize(1, ReportTotalizerSizes::Quantity, 2);
    sizes.setSize(1, ReportTotalizerSizes::Amount, 3);
    c.setReportTotalizerSizes(sizes);
}

// One row of a file table: the 1-based file number, its record count, its caption size and its
// flags word.
struct FileSetup {
    int file;
    int records;
    int caption;
    int flags;
};

// A family-A application that uses every file.
ApplicationConfig everyFileApplication()
{
    ApplicationConfig c;
    c.setIdentification(QByteArrayLiteral("VAPP 1.01"));
    c.setCountryId(ApplicationConfig::CountryGermany);
    setSizes(c);
    // The zone counts multiply per-zone pointers: the TimeZone cost 3 is taken x 3 and DateToDate
    // 4 x 1; the two day-of-week zones cost nothing because no DayOfWeek pointer is selected.
    c.setTimeZoneCount(3);
    c.setDayOfWeekZoneCount(2);
    c.setDateToDateZoneCount(1);
    // These flags give the header the 7 slots checked below; the all-zero record in the last test
    // gets only 5.
    c.setGeneralFlags(ApplicationConfig::ValidationCounter
        | ApplicationConfig::NonResettableGrandTotal | ApplicationConfig::DailyReceiptTotals
        | ApplicationConfig::Period3And4ForBackup);
    // Screen logo 1 reserves the 1024 bytes that push file 1 from the header end at 420 to 1444.
    c.setScreenLogo(1);
    c.setGraphicLogo(2);

    // clang-format off
    const FileSetup files[] = {
        {1, 1, 10, 0}, {2, 10, 12, 0}, {3, 20, 12, 0x7}, {4, 500, 16, 0x3FF}, {5, 4, 10, 0},
        {6, 5, 10, 0x6F}, {7, 3, 8, 0x7}, {8, 6, 10, 0}, {9, 2, 10, 0x1}, {10, 3, 10, 0},
        {11, 4, 10, 0}, {12, 2, 10, 0}, {13, 2, 10, 0}, {14, 5, 10, 0x1}, {15, 3, 10, 0},
        {16, 100, 0, 0x155}, {17, 50, 0, 0}, {18, 20, 0, 0x5}, {19, 10, 0, 0x1}, {20, 5, 10, 0},
        {21, 1000, 0, 0x3}, {22, 2, 0, 0}, {23, 4, 0, 0x1}, {24, 3, 10, 0}, {25, 2, 10, 0},
        {26, 3, 10, 0}, {27, 2, 10, 0}, {28, 4, 10, 0}, {29, 2, 10, 0}, {30, 3, 10, 0},
        {31, 2, 10, 0}, {32, 10, 0, 0x7}, {33, 2, 0, 0x1}, {34, 10, 0, 0}, {35, 2, 0, 0},
        {36, 5, 0, 0}, {37, 100, 0, 0}, {38, 10, 0, 0x5FF}, {39, 20, 0, 0}, {41, 7, 0, 0},
    };
    // clang-format on
    for (const FileSetup& f : files) {
        // records and setSizing take the 1-based file number, while fileBase is indexed from 0, so
        // file f is read as fileBase(f - 1). Every file gets the same layout, yet some, such as
        // files 6 and 7, come out without the 66 report bytes.
        c.setRecords(f.file, f.records);
        c.setSizing(f.file, F::CaptionSize, f.caption);
        c.setSizing(f.file, F::Flags, f.flags);
        c.setReportLayout(f.file, fixtureLayout());
    }
    // Department condiment size 2 survives here; family 1 with variant 'X' clears it to 0, and VBC
    // forcing raises it to 4.
    c.setSizing(3, F::CondimentSize, 2);
    c.setSizing(4, F::ExtraCaptionSize, 4);
    // With caption 16 these PLU sizes make the 47-byte data part, and with the inventory 10 the
    // 57-byte full data size checked below.
    c.setSizing(4, F::PriceLevels, 2);
    c.setSizing(4, F::PriceSize, 4);
    c.setSizing(4, F::CostPriceSize, 3);
    c.setSizing(4, F::CondimentSize, 2);
    c.setSizing(4, F::InventoryQuantitySize, 3);
    c.setSizing(4, F::InventoryAmountSize, 4);
    c.setSizing(4, F::InventoryMinimumSize, 2);
    // Code size 6 drives the PLU code index: 6 + 2 = 8 bytes per PLU, which places the index 8 x
    // 500 + 8 bytes below file 5's base.
    c.setSizing(4, F::CodeSize, 6);
    c.setSizing(5, F::RegularBreakPoints, 3);
    c.setSizing(6, F::SignOnTimes, 2);
    c.setSizing(6, F::ReportTimePeriods, 3);
    c.setSizing(14, F::ReportLinks, 4);
    // Each row sets five sizings in the column order of the comment; file 16's 6 text lines exceed
    // what the calculator keeps and come back as 5.
    const int totals[][6] = {
        // file, amount, periods, code, text size, text lines
        { 16, 5, 2, 4, 20, 6 },
        { 17, 4, 1, 0, 10, 2 },
        { 18, 6, 1, 3, 0, 0 },
    };
    for (const auto& t : totals) {
        c.setSizing(t[0], F::AmountSize, t[1]);
        c.setSizing(t[0], F::Periods, t[2]);
        c.setSizing(t[0], F::CodeSize, t[3]);
        c.setSizing(t[0], F::TextSize, t[4]);
        c.setSizing(t[0], F::TextLines, t[5]);
    }
    c.setSizing(22, F::TextLines, 3);
    c.setSizing(24, F::Keystrokes, 20);
    // File 25 asks for 14 items and is cut to 12; file 33's 50 lines set its 850-byte record as 50
    // x 17.
    c.setSizing(25, F::Items, 14);
    c.setSizing(29, F::Items, 5);
    c.setSizing(30, F::Items, 4);
    c.setSizing(31, F::Steps, 3);
    c.setSizing(33, F::Lines, 50);
    return c;
}

TEST(ConfigurationCalculator, FamilyAApplicationUsingEveryFile)
{
    ApplicationConfig c = everyFileApplication();
    // The calculator works on the config it is given: recompute() writes bases, clamped counts and
    // derived sizings back into c, so the checks read both map.row() and c.
    ConfigurationCalculator map(c);
    map.recompute();

    // Per-file expectations: record size and memory from the calculator row, and the start offset
    // from the config.
    struct Expected {
        int file;
        int recordSize;
        std::int64_t memory;
        std::int32_t base;
    };
    // Header: 7 slots (validation counter, coupons) x 4 + 27 + 65 + 60 x 5 user reports
    // = 420; the screen logo 1024 follows, so the files start at 1444.
    // clang-format off
    const Expected expected[] = {
        {1, 78, 78, 1444},          // 2 + 10 + 66
        {2, 80, 800, 1522},
        {3, 91, 1820, 2322},        // 2 + 5 + 1 + 1 + 2 + 1 + 1 + 12 + 66
        {4, 131, 65500, 4142},      // data 47, inventory 10, code 6 + 2, report 66; + 8
        {5, 92, 368, 69650},        // 12 + 10 + 3 + 1 + 66
        {6, 150, 750, 70018},       // 6 + 4 + 4 + 1 + 10 + (1 + 16 + 64 + 12) + 32
        {7, 50, 150, 70768},        // 6 + 4 + 8 + 32
        {8, 83, 498, 70918},
        {9, 85, 170, 71416},        // 4 + 10 + 1 + 4 + 66
        {10, 82, 246, 71586},
        {11, 90, 360, 71832},
        {12, 80, 160, 72192},
        {13, 88, 176, 72352},
        {14, 79, 395, 72528},       // 12 x 4 + 9 + 10 + 12
        {15, 80, 240, 72923},
        {16, 153, 15300, 73163},    // lines cut to 5: 7+1+1+4 + 100 + 10 + 4 + 5 + 21
        {17, 31, 1550, 88463},
        {18, 47, 940, 90013},       // 7 + 6 + 3 + 6 + (6 x 4 + 1)
        {19, 172, 1720, 90953},     // 112 + 10 x 6; + 2
        {20, 14, 70, 92675},
        {21, 17, 17000, 92745},     // binary 11 + code 6; + 8
        {22, 125, 250, 109753},
        {23, 282, 1128, 110003},
        {24, 35, 105, 111131},
        {25, 241, 482, 111236},     // items cut to 12: 156 + 9 + 10 + 66
        {26, 80, 240, 111718},
        {27, 82, 164, 111958},
        {28, 88, 352, 112122},
        {29, 25, 50, 112474},
        {30, 23, 69, 112524},
        {31, 152, 304, 112593},     // 6 + 10 + 20 + max(5 x 10, 3 x 15) + 66
        {32, 12, 120, 112897},      // + 2
        {33, 850, 1700, 113019},    // 50 x (11 + 6)
        {34, 28, 280, 114719},      // + 4
        {35, 538, 1076, 115003},    // + 256
        {36, 13, 65, 116335},       // + 2
        {37, 81, 8100, 116402},     // + 8
        {38, 47, 470, 124510},      // taxes 1..4 only: 10 + 16 + 10 + 11; + 10
        {39, 17, 340, 124990},      // + 2
        {41, 12, 84, 125332},
    };
    // clang-format on
    for (const Expected& e : expected) {
        // Bases chain in file order: file 1 at 1444 with 78 bytes puts file 2 at 1522, and its 800
        // bytes put file 3 at 2322. A '+ n' note means n extra bytes after the records, so file 4
        // ends at 4142 + 65500 + 8 = 69650.
        const ConfigTableRow& row = map.row(e.file);
        EXPECT_TRUE(row.shown) << e.file;
        EXPECT_EQ(row.recordSize, e.recordSize) << "file " << e.file;
        EXPECT_EQ(row.memory, e.memory) << "file " << e.file;
        EXPECT_EQ(c.fileBase(e.file - 1), e.base) << "file " << e.file;
    }
    // File 40 never got records, so its row is hidden and its base stays 0; file 41 follows file
    // 39 directly (124990 + 340 + 2).
    EXPECT_FALSE(map.row(40).shown);
    EXPECT_EQ(c.fileBase(39), 0);

    // Derived fields written back.
    EXPECT_EQ(c.headerSlots(), 7);
    EXPECT_EQ(c.sizing(4, F::DataSize), 47);
    EXPECT_EQ(c.sizing(4, F::FullDataSize), 57);
    EXPECT_EQ(c.sizing(1, F::DataSize), 12);
    EXPECT_EQ(c.fileFlags(6), 0x7F) << "sign-on/off times set flag bit 4";
    EXPECT_EQ(c.sizing(16, F::TextLines), 5);
    EXPECT_EQ(c.sizing(25, F::Items), 12);
    // File 25's flags, set to 0 in the table, come back as 1 once its items are cut.
    EXPECT_EQ(c.fileFlags(25), 1);
    EXPECT_EQ(c.fileFlags(38), 0x50F) << "store-tax bits beyond the tax count are cleared";
    // A layout gets each pointer's cost for one clerk or zone, before multiplying: Salesperson is
    // 6 here, not 18.
    const ReportLayout layout = c.reportLayout(2);
    EXPECT_EQ(layout.size(0, ReportLayout::Standard), 10);
    EXPECT_EQ(layout.size(0, ReportLayout::Salesperson), 6);
    EXPECT_EQ(layout.size(1, ReportLayout::DateToDate), 4);
    EXPECT_EQ(layout.size(0, ReportLayout::DayOfWeek), 0);

    // Special areas: screen logo, PLU code index, large keyboards, graphic logo, German area.
    EXPECT_EQ(c.fileBase(58), 420);
    EXPECT_EQ(c.fileBase(61), 69650 - 8 * 500 - 8);
    EXPECT_EQ(c.fileBase(57), 125416);
    EXPECT_EQ(c.fileBase(60), 125416 + 1024);
    EXPECT_EQ(c.fileBase(59), 0);
    EXPECT_EQ(c.fileBase(42), 125416 + 1024 + 2700);
    // Memory used ends 1812 bytes after the area at index 42: 130952 in all.
    EXPECT_EQ(c.memoryUsed(), 125416 + 1024 + 2700 + 1812);
    // Family A adds 131072 base bytes: 131072 + 130952 = 262024, which rounds up to 256K.
    EXPECT_EQ(map.statusText().toStdString(), "Memory Required: 262024 (256K)");

    // Recompute is stable and the record survives the register byte order.
    ApplicationConfig again = c;
    // A second recompute on a copy must leave it equal, and the register byte order must convert
    // back to the same record.
    ConfigurationCalculator(again).recompute();
    EXPECT_EQ(again, c);
    EXPECT_EQ(ApplicationConfig::fromRegisterOrder(c.toRegisterOrder()), c);
}

TEST(ConfigurationCalculator, FamilyOneClamps)
{
    // Only the expectations that differ between variants 'X' and 'R' are listed; the rest are
    // checked as shared values.
    struct Case {
        char variant;
        int groups;
        int balanceFunctions;
        int pluCondiment;
        int pluInventoryAmount;
        int tableTextLines;
        std::uint8_t dayOfWeek;
        int departmentCondiment;
    };
    const Case cases[] = {
        { 'X', 20, 1, 0, 0, 3, 0, 0 },
        { 'R', 20, 5, 2, 3, 1, 0x02, 2 },
    };
    for (const Case& k : cases) {
        ApplicationConfig c = everyFileApplication();
        c.setCountryId(0);
        // Model family '1' with the case's variant; each setter below goes past a family-1 limit
        // so that recompute has something to clamp.
        c.setModelCode('1', k.variant, 'X');
        c.setRecords(2, 50);
        c.setRecords(4, 30000);
        c.setRecords(15, 5);
        c.setRecords(17, 10);
        c.setSizing(4, F::PriceLevels, 6);
        c.setSizing(4, F::InventoryAmountSize, 3);
        // Reserved gets a non-zero value that the calculator must clear.
        c.setSizing(4, F::Reserved, 0x1234);
        c.setFileFlags(4, 0x7FF);
        c.setSizing(6, F::ReportTimePeriods, 1);
        c.setFileFlags(16, 0x1);
        c.setSizing(16, F::Periods, 4);
        ReportLayout layout = fixtureLayout();
        // Periods 3 and 4 (indices 2 and 3) and the DayOfMonth pointer are selected so that family
        // 1 can be seen dropping them; DayOfWeek survives only on 'R'.
        layout.setSelection(2, ReportLayout::Standard, 0x07);
        layout.setSelection(3, ReportLayout::Clerk, 0x07);
        layout.setSelection(0, ReportLayout::DayOfMonth, 0x02);
        layout.setSelection(1, ReportLayout::DayOfWeek, 0x02);
        // Only files 1 and 4 get this extended layout; the others keep the fixture layout.
        for (const int file : { 1, 4 })
            c.setReportLayout(file, layout);

        ConfigurationCalculator map(c);
        map.recompute();
        SCOPED_TRACE(k.variant);
        // Groups come to 20 on both variants from the 50 set above, PLUs to 20000 from 30000, and
        // 5 balance functions stay only on 'R'.
        EXPECT_EQ(c.records(2), k.groups);
        EXPECT_EQ(c.records(4), 20000);
        EXPECT_EQ(c.records(15), k.balanceFunctions);
        // File 17 is dropped entirely on family 1: no records, no row and no base (index 16).
        EXPECT_EQ(c.records(17), 0);
        EXPECT_FALSE(map.row(17).shown);
        EXPECT_EQ(c.fileBase(16), 0);
        EXPECT_EQ(c.fileFlags(4), 0x668);
        EXPECT_EQ(c.sizing(4, F::PriceLevels), 4);
        EXPECT_EQ(c.sizing(4, F::Reserved), 0);
        EXPECT_EQ(c.sizing(4, F::CondimentSize), k.pluCondiment);
        EXPECT_EQ(c.sizing(4, F::InventoryAmountSize), k.pluInventoryAmount);
        EXPECT_EQ(c.sizing(3, F::CondimentSize), k.departmentCondiment);
        EXPECT_EQ(c.fileFlags(3), 0x3) << "departments lose the action table flag";
        EXPECT_EQ(c.sizing(6, F::SignOnTimes), 0);
        EXPECT_EQ(c.sizing(6, F::ReportTimePeriods), 0);
        EXPECT_EQ(c.fileFlags(6), 0x2);
        // The table file's 6 text lines become 3 on 'X' and 1 on 'R'; its 4 periods become 2 and
        // flag bit 0 is cleared.
        EXPECT_EQ(c.sizing(16, F::TextLines), k.tableTextLines);
        EXPECT_EQ(c.sizing(16, F::Periods), 2);
        EXPECT_EQ(c.fileFlags(16) & 1, 0);
        for (const int file : { 1, 4 }) {
            const ReportLayout after = c.reportLayout(file);
            EXPECT_EQ(after.selection(2, ReportLayout::Standard), 0) << file;
            EXPECT_EQ(after.selection(3, ReportLayout::Clerk), 0) << file;
            EXPECT_EQ(after.selection(0, ReportLayout::DayOfMonth), 0) << file;
            EXPECT_EQ(after.selection(1, ReportLayout::DayOfWeek), k.dayOfWeek) << file;
            EXPECT_EQ(after.selection(0, ReportLayout::Salesperson), 0x10) << file;
        }
        // Total Sales: 2 + 10 + 66, plus the day-of-week pointer on 'R' (qty 2 + 1) x 2 zones.
        EXPECT_EQ(map.row(1).recordSize, k.variant == 'R' ? 84 : 78);
        // Family 1 starts from 112K of base bytes, where family A starts from 128K.
        EXPECT_EQ(ConfigurationCalculator::baseBytes(c), 112 * 1024);
    }

    // User reports: the model's 10, or 20 with the backup periods.
    const std::pair<bool, int> userReports[] = { { false, 10 }, { true, 20 } };
    // Each case starts from defaultRecord() with family '1', variant 'X' and 25 user reports; the
    // backup-period flag decides whether 10 or 20 are kept.
    for (const auto& [backup, kept] : userReports) {
        ApplicationConfig c = ApplicationConfig::defaultRecord();
        c.setModelCode('1', 'X', 'X');
        c.setGeneralFlag(ApplicationConfig::Period3And4ForBackup, backup);
        c.setRecords(14, 25);
        ConfigurationCalculator(c).recompute();
        EXPECT_EQ(c.records(14), kept) << backup;
    }
}

// Family 2: departments keep 101..500 (variant not 'R'); the files with report totals keep
// their data part in the file area and their report part in the report areas.
TEST(ConfigurationCalculator, FamilyTwoDepartmentsAndExchangeOfMeanings)
{
    // One count case: model variant, country, 1-based file, the record count set and the count
    // recompute keeps.
    struct Count {
        char variant;
        int country;
        int file;
        int set;
        int kept;
    };
    // Departments (file 3): 101 and 500 stay, 501 falls back to 100 rather than to 500, and
    // variant 'R' caps 300 at 100.
    const Count counts[] = { { 'X', 0, 3, 101, 101 }, { 'X', 0, 3, 500, 500 },
        { 'X', 0, 3, 501, 100 }, { 'R', 0, 3, 300, 100 }, { 'X', 0, 3, 100, 100 },
        // Norway's 25 groups fit the family-2 table, not the 'R' one.
        { 'X', 401, 2, 25, 25 }, { 'X', 401, 2, 26, 25 }, { 'X', 0, 2, 25, 20 },
        { 'R', 401, 2, 25, 20 } };
    for (const Count& k : counts) {
        // A fresh default-constructed config per case, so only the one count differs.
        ApplicationConfig c;
        c.setModelCode('2', k.variant, 'X');
        c.setCountryId(k.country);
        c.setRecords(k.file, k.set);
        ConfigurationCalculator(c).recompute();
        EXPECT_EQ(c.records(k.file), k.kept)
            << k.variant << " " << k.country << " " << k.file << " " << k.set;
    }

    ApplicationConfig c;
    c.setModelCode('2', 'X', 'X');
    // Only period-1 sizes are set. The layouts below use Standard mask 0x07 for file 1 and 0x06
    // for files 2 to 4, giving reports of 9 + 1 and 7 + 1 bytes.
    ReportTotalizerSizes sizes;
    sizes.setSize(0, ReportTotalizerSizes::CustomerCount, 2);
    sizes.setSize(0, ReportTotalizerSizes::Quantity, 3);
    sizes.setSize(0, ReportTotalizerSizes::Amount, 4);
    c.setReportTotalizerSizes(sizes);
    const FileSetup files[]
        = { { 1, 1, 0, 0 }, { 2, 5, 8, 0 }, { 3, 300, 10, 0 }, { 4, 100, 10, 0 }, { 5, 2, 0, 0 } };
    for (const FileSetup& f : files) {
        c.setRecords(f.file, f.records);
        c.setSizing(f.file, F::CaptionSize, f.caption);
        ReportLayout layout;
        // File 5 gets an empty layout, so it has no report part and its report area entry stays 0.
        if (f.file != 5)
            layout.setSelection(0, ReportLayout::Standard, f.file == 1 ? 0x07 : 0x06);
        c.setReportLayout(f.file, layout);
    }
    c.setSizing(4, F::PriceLevels, 1);
    c.setSizing(4, F::PriceSize, 4);
    c.setSizing(4, F::InventoryQuantitySize, 2);

    ConfigurationCalculator map(c);
    map.recompute();

    struct Expected {
        int file;
        int recordSize; // the data part
        int dataSize; // the report part
        std::int64_t memory;
        std::int32_t base;
    };
    const Expected expected[] = {
        { 1, 2, 10, 2, 0 }, // 2 + 0; report 9 + 1
        { 2, 10, 8, 50, 2 }, // 2 + 8; report 7 + 1
        { 3, 17, 8, 5100, 52 }, // 1 + 5 + 1 + 10
        { 5, 12, 0, 24, 6760 },
    };
    // Bases chain over data parts only: 0 + 2 = 2, 2 + 5 x 10 = 52, 52 + 300 x 17 = 5152 for the
    // PLUs, and 5152 + 100 x 16 + 8 = 6760 for file 5.
    for (const Expected& e : expected) {
        EXPECT_EQ(c.sizing(e.file, F::RecordSize), e.recordSize) << e.file;
        EXPECT_EQ(c.sizing(e.file, F::DataSize), e.dataSize) << e.file;
        EXPECT_EQ(map.row(e.file).memory, e.memory) << e.file;
        EXPECT_EQ(c.fileBase(e.file - 1), e.base) << e.file;
    }
    // PLU: 2-byte department link (300 departments) + 10 + 4 = 16; inventory 2 + 1 = 3;
    // report 8. The file area takes 100 x 16 + 8.
    EXPECT_EQ(c.sizing(4, F::RecordSize), 16);
    EXPECT_EQ(c.sizing(4, F::DataSize), 3);
    EXPECT_EQ(c.sizing(4, F::FullDataSize), 11);
    EXPECT_EQ(c.fileBase(3), 5152);
    EXPECT_EQ(c.fileRecordSize(4), 16);

    // The header (5 slots, 20 bytes) and the report parts follow the files.
    const std::pair<int, std::int32_t> areas[]
        = { { 0, 6784 }, { 1, 6804 }, { 5, 0 }, { 2, 6814 }, { 3, 6854 }, { 4, 9254 } };
    for (const auto& [entry, offset] : areas)
        EXPECT_EQ(c.reportArea(entry), offset) << entry;
    EXPECT_EQ(c.memoryUsed(), 10354);
    // The data figure is everything after the files: 20 + 10 + 40 + 2400 + 1100 = 3570, which is
    // 10354 - 6784.
    EXPECT_EQ(map.familyTwoData(), 3570);
    // 131072 + 10354 = 141426, rounded up to 139K; the data figure is appended only on family 2.
    EXPECT_EQ(map.statusText().toStdString(), "Memory Required: 141426 (139K) (Data: 3570 bytes)");
}

TEST(ConfigurationCalculator, FamilyTwoFileExistence)
{
    // Which family-2 rows are shown for a model variant, an option number, an invoice count and
    // the service option passed to the calculator.
    struct Case {
        char variant;
        int option;
        int invoices;
        bool service;
        bool balance;
        bool rooms;
        bool invoicesShown;
        bool tables;
    };
    // Option 423 shows balance functions. Option 385 with 3 invoices also shows rooms and
    // invoices. The service option, or variant 'R', shows tables, and 'R' shows balance functions
    // too.
    const Case cases[] = {
        { 'X', 0, 0, false, false, false, false, false },
        { 'X', 423, 0, false, true, false, false, false },
        { 'X', 385, 3, false, true, true, true, false },
        { 'X', 0, 0, true, false, false, false, true },
        { 'R', 0, 0, false, true, false, false, true },
    };
    for (const Case& k : cases) {
        ApplicationConfig c;
        c.setModelCode('2', k.variant, 'X');
        if (k.option)
            c.setOption(k.option);
        c.setRecords(32, k.invoices);
        // The first member of Options carries the service flag.
        ConfigurationCalculator map(c, ConfigurationCalculator::Options { k.service });
        map.recompute();
        SCOPED_TRACE(
            testing::Message() << k.variant << " option " << k.option << " service " << k.service);
        EXPECT_EQ(map.row(15).shown, k.balance);
        EXPECT_EQ(map.row(17).shown, k.rooms);
        EXPECT_EQ(map.row(32).shown, k.invoicesShown);
        EXPECT_EQ(map.row(16).shown, k.tables);
    }

    ApplicationConfig c;
    c.setModelCode('2', 'X', 'X');
    c.setRecords(32, 600);
    ConfigurationCalculator(c).recompute();
    EXPECT_EQ(c.records(32), 1) << "more than 500 invoices becomes 1";
}

TEST(ConfigurationCalculator, VbcForcing)
{
    // Config flags under test and the expected PLU selections in period 4, PLU code size and
    // journal flags.
    struct Case {
        std::uint16_t flags;
        std::uint8_t pluStandard;
        std::uint8_t pluClerk;
        int pluCode;
        int journalFlags;
    };
    const Case cases[] = {
        { ApplicationConfig::VbcActivated, 14, 0, 0, 0x1 },
        { ApplicationConfig::VbcActivated | ApplicationConfig::VbcProfit
                | ApplicationConfig::VbcArticleReportByClerk,
            206, 14, 6, 0x3 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.flags);
        ApplicationConfig c = ApplicationConfig::defaultRecord();
        c.setConfigFlags(k.flags);
        // The backup-period flag is set only to show that VBC clears it.
        c.setGeneralFlag(ApplicationConfig::Period3And4ForBackup, true);
        c.setSizing(4, F::CodeSize, k.pluCode);
        c.setSizing(3, F::CondimentSize, 3);
        c.setSizing(4, F::CondimentSize, 2);
        // Two user reports with 5 links and a 10-record journal with flags 0x2. VBC raises the
        // links to 20, the journal and file 37 to 10000 records, and replaces the journal flags.
        c.setRecords(14, 2);
        c.setSizing(14, F::ReportLinks, 5);
        c.setRecords(21, 10);
        c.setFileFlags(21, 0x2);
        ConfigurationCalculator(c).recompute();

        EXPECT_FALSE(c.generalFlag(ApplicationConfig::Period3And4ForBackup));
        struct Selection {
            int file;
            int pointer;
            std::uint8_t value;
        };
        // Expected masks in period index 3 (period 4) per file and pointer; 0 means the pointer is
        // cleared.
        const Selection selections[] = {
            { 1, ReportLayout::Standard, 15 },
            { 1, ReportLayout::Clerk, 15 },
            { 1, ReportLayout::TimeZone, 15 },
            { 2, ReportLayout::TimeZone, 14 },
            { 3, ReportLayout::Clerk, 14 },
            { 3, ReportLayout::TimeZone, 0 },
            { 5, ReportLayout::Standard, 68 },
            { 12, ReportLayout::Clerk, 6 },
            { 15, ReportLayout::Standard, 6 },
            { 15, ReportLayout::Clerk, 0 },
            { 4, ReportLayout::Standard, k.pluStandard },
            { 4, ReportLayout::Clerk, k.pluClerk },
        };
        for (const Selection& s : selections)
            EXPECT_EQ(c.reportLayout(s.file).selection(3, s.pointer), s.value)
                << s.file << "/" << s.pointer;
        EXPECT_EQ(c.sizing(3, F::CondimentSize), 4);
        EXPECT_EQ(c.sizing(4, F::CondimentSize), 4);
        EXPECT_EQ(c.sizing(14, F::ReportLinks), 20);
        EXPECT_EQ(c.fileFlags(21), k.journalFlags);
        EXPECT_EQ(c.records(21), 10000);
        EXPECT_EQ(c.records(37), 10000);
        // User reports: 2 x (12 x 20 + 9 + 0), then 15 x that data size.
        EXPECT_EQ(c.sizing(14, F::DataSize), 249);
        // Files 15..20 have no records: the journal follows the user reports.
        EXPECT_EQ(c.fileBase(20) - c.fileBase(13), 2 * 249 + 15 * 249);
    }
}

TEST(ConfigurationCalculator, TwelveDigitPricesSwitchSizes)
{
    // Expected sizes without and with 12-digit prices.
    struct Case {
        bool twelve;
        int drawer;
        int balanceItems;
        int journal;
        int interrupt;
        int receiptCopy;
        int invoices;
        int priceSize;
        int levels;
    };
    // Drawer: 4 + caption 12 + currencies 1 + cash declaration; interrupt buffers 50 lines.
    const Case cases[] = {
        { false, 21, 112, 11, 550, 11, 6, 4, 20 },
        { true, 25, 192, 19, 950, 19, 11, 6, 15 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.twelve);
        ApplicationConfig c = ApplicationConfig::defaultRecord();
        // The flag widens money fields: the journal record goes from 11 to 19 bytes, and the
        // 50-line interrupt buffer from 50 x 11 = 550 to 50 x 19 = 950.
        c.setGeneralFlag(ApplicationConfig::PricesOf12Digits, k.twelve);
        c.setFileFlags(9, 0x1);
        c.setFileFlags(21, 0x1);
        c.setSizing(33, F::Lines, 50);
        // Price and cost price sizes of 6 are cut to 4 without 12-digit prices, and 20 price
        // levels drop to 15 with them.
        c.setSizing(4, F::PriceSize, 6);
        c.setSizing(4, F::CostPriceSize, 6);
        c.setSizing(4, F::PriceLevels, 20);
        // One record each, so that each row reports a record size.
        for (const int file : { 19, 21, 32, 33, 39 })
            c.setRecords(file, 1);
        ConfigurationCalculator map(c);
        map.recompute();
        EXPECT_EQ(c.sizing(9, F::DataSize), k.drawer);
        EXPECT_EQ(map.row(19).recordSize, k.balanceItems);
        EXPECT_EQ(map.row(21).recordSize, k.journal);
        EXPECT_EQ(map.row(33).recordSize, k.interrupt);
        EXPECT_EQ(map.row(39).recordSize, k.receiptCopy);
        EXPECT_EQ(map.row(32).recordSize, k.invoices);
        EXPECT_EQ(c.sizing(4, F::PriceSize), k.priceSize);
        EXPECT_EQ(c.sizing(4, F::CostPriceSize), k.priceSize);
        EXPECT_EQ(c.sizing(4, F::PriceLevels), k.levels);
    }
}

TEST(ConfigurationCalculator, PluDepartmentLinkAndSmallCases)
{
    // Department count, flag 8 of the PLU file, and the expected link width in bytes.
    struct Case {
        int departments;
        bool extraDepartments;
        int link;
    };
    // The link is 1 byte up to 255 departments and 2 from 256, and the flag doubles it, so 256
    // with the flag gives 4 + 18 + 4 + 1 = 27.
    const Case cases[]
        = { { 255, false, 1 }, { 256, false, 2 }, { 255, true, 2 }, { 256, true, 4 } };
    for (const Case& k : cases) {
        ApplicationConfig c = ApplicationConfig::defaultRecord();
        c.setRecords(3, k.departments);
        c.setFileFlag(4, 8, k.extraDepartments);
        ConfigurationCalculator(c).recompute();
        // Default PLU: caption 18, one 4-byte price, tax selection.
        EXPECT_EQ(c.sizing(4, F::DataSize), k.link + 18 + 4 + 1)
            << k.departments << " " << k.extraDepartments;
    }

    // One keyboard level counts as none; a file without records gets no base.
    ApplicationConfig c = ApplicationConfig::defaultRecord();
    // File 23 with one record and flag 0 set costs no memory and gets no base; with two records it
    // is placed, and index 57 follows its 2 x 282 bytes.
    c.setRecords(23, 1);
    c.setFileFlag(23, 0, true);
    ConfigurationCalculator map(c);
    map.recompute();
    EXPECT_EQ(map.row(23).memory, 0);
    EXPECT_EQ(c.fileBase(22), 0);
    EXPECT_EQ(c.fileBase(56), 0);
    EXPECT_EQ(c.fileBase(6), 0) << "no salespersons";
    c.setRecords(23, 2);
    ConfigurationCalculator(c).recompute();
    EXPECT_NE(c.fileBase(22), 0);
    EXPECT_EQ(c.fileBase(57), c.fileBase(22) + 2 * 282 + 0) << "large keyboards follow the files";
}

TEST(ConfigurationCalculator, StatusBarRoundsKilobytesUp)
{
    struct Case {
        char family;
        std::int32_t used;
        const char* text;
    };
    // Base bytes by family: 131072 for 'A' and '2', 114688 for '1'. The K figure is the total
    // rounded up, so 131073 shows 129K and 114688 + 1025 = 115713 shows 114K.
    const Case cases[] = {
        { 'A', 0, "Memory Required: 131072 (128K)" },
        { 'A', 1, "Memory Required: 131073 (129K)" },
        { 'A', 1024, "Memory Required: 132096 (129K)" },
        { '1', 0, "Memory Required: 114688 (112K)" },
        { '1', 1025, "Memory Required: 115713 (114K)" },
        { '2', 0, "Memory Required: 131072 (128K) (Data: 0 bytes)" },
    };
    for (const Case& k : cases) {
        ApplicationConfig c;
        c.setModelFamily(k.family);
        // statusText reads memoryUsed straight from the config, so no recompute() is needed here.
        c.setMemoryUsed(k.used);
        EXPECT_EQ(ConfigurationCalculator(c).statusText().toStdString(), k.text);
    }
    EXPECT_EQ(ConfigurationCalculator::kilobytes(131072), 128);
    EXPECT_EQ(ConfigurationCalculator::kilobytes(131073), 129);
}

TEST(ConfigurationCalculator, ArbitraryRecordsRecomputeWithinBounds)
{
    // Every byte of a raw record is filled with each value and each family is forced; value()
    // takes the parsed record, so fromBytes must accept exactly Size bytes.
    for (const char fill : { '\x00', '\x01', '\x7F', '\xFF' }) {
        for (const char family : { '1', '2', 'A' }) {
            ApplicationConfig c
                = ApplicationConfig::fromBytes(QByteArray(ApplicationConfig::Size, fill)).value();
            c.setModelFamily(family);
            SCOPED_TRACE(
                testing::Message() << "fill " << int(quint8(fill)) << " family " << family);
            ConfigurationCalculator map(c, ConfigurationCalculator::Options { true });
            map.recompute();
            ApplicationConfig again = c;
            // The copy is recomputed with the same service option; any change on this second pass
            // fails the test.
            ConfigurationCalculator(again, ConfigurationCalculator::Options { true }).recompute();
            EXPECT_EQ(again, c) << "a second recompute changes nothing";
            EXPECT_EQ(map.shownRows().empty(), false);
            if (fill == '\x00') {
                // No records, options, logos or country: only the 5 header slots, 5 x 4 = 20
                // bytes (family 2 moves them behind the files, to the same total).
                EXPECT_EQ(c.memoryUsed(), 20);
            }
        }
    }
}

} // namespace
