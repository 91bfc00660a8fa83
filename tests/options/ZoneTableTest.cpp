/*
 * Tests ZoneTable, which turns typed zone text into bytes of an ApplicationConfig and reads those
 * bytes back as rows for display. The first test sends one typed value per mode through apply and
 * reads the raw byte or word at that mode's offset, so the limits can be checked. The second test
 * checks rows, the optional price level column and row counts. configWith builds each record with
 * a zone count and a number of price levels.
 */
#include "options/ZoneTable.h"
#include "store/ApplicationConfig.h"

#include <gtest/gtest.h>

using namespace tillwise::store;
using namespace tillwise::options;

namespace {

// A negative countOffset leaves the zone count unset, which the Tare cases use. setRecords(26,
// priceLevels) gives the price level count that the level column is checked against.
ApplicationConfig configWith(int countOffset, int count, int priceLevels)
{
    ApplicationConfig config;
    if (countOffset >= 0)
        config.setU8(countOffset, std::uint8_t(count));
    config.setRecords(26, priceLevels);
    return config;
}

} // namespace

TEST(ZoneTable, TypedValuesAreLimitedAndStored)
{
    struct Case {
        ZoneTable::Mode mode;
        int countOffset;
        QString typed;
        int offset;
        bool wide;
        int stored;
    };
    // Each case types one value into the first row. Date-to-date text is typed as DDMM and stored
    // as MMDD, so "0503" becomes 305 and "3112" becomes 1231. Out-of-range input is clamped:
    // "3212" gives 1231 and "2500" gives 2400. Tare "70.000" is stored as 0.
    const Case cases[] = {
        { ZoneTable::Time, 2354, "2500", 2355, true, 2400 },
        { ZoneTable::Time, 2354, "1130", 2355, true, 1130 },
        { ZoneTable::Time, 2354, "", 2355, true, 0 },
        { ZoneTable::Time, 2354, "ab", 2355, true, 0 },
        { ZoneTable::DayOfWeek, 2499, "9", 2500, false, 7 },
        { ZoneTable::DayOfMonth, 2514, "40", 2515, false, 31 },
        { ZoneTable::DateToDate, 2577, "3112", 2578, true, 1231 },
        { ZoneTable::DateToDate, 2577, "3212", 2578, true, 1231 },
        { ZoneTable::DateToDate, 2577, "0503", 2578, true, 305 },
        { ZoneTable::Tare, -1, "2.250", 4326, true, 2250 },
        { ZoneTable::Tare, -1, "2.5", 4326, true, 25 },
        { ZoneTable::Tare, -1, "70.000", 4326, true, 0 },
    };
    for (const Case& c : cases) {
        ApplicationConfig config = configWith(c.countOffset, 1, 1);
        ZoneTable(c.mode).apply(config, { { c.typed, QString() } });
        // Modes marked wide are read back as a 16-bit word, the others as one byte.
        const int stored = c.wide ? config.u16(c.offset) : config.u8(c.offset);
        EXPECT_EQ(stored, c.stored) << c.mode << " typed " << c.typed.toStdString();
    }
}

TEST(ZoneTable, RowsAsShownAndPriceLevels)
{
    // Two date zones and three price levels. Zone one is preset to 1231 at level 2, so it shows as
    // "3112" and "2". Zone two is unset and shows "0" with an empty level.
    ApplicationConfig config = configWith(2577, 2, 3);
    config.setU16(2578, 1231);
    config.setU8(2602, 2);
    const ZoneTable dates(ZoneTable::DateToDate);
    EXPECT_TRUE(dates.showsLevels(config));
    const auto rows = dates.rows(config);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0), (ZoneTable::Row { "3112", "2" }));
    EXPECT_EQ(rows.at(1), (ZoneTable::Row { "0", "" }));

    // Level 5 is above the three price levels and is stored as 0, while level 3 is kept.
    dates.apply(config, { { "3112", "5" }, { "0101", "3" } });
    EXPECT_EQ(config.u8(2602), 0); // above the three price levels
    EXPECT_EQ(config.u8(2603), 3);

    config.setU16(4326, 1500);
    EXPECT_EQ(ZoneTable(ZoneTable::Tare).rows(config).at(0).value, QStringLiteral("1.500"));
    // Tare always shows ten rows. A time zone count of 0 gives no rows and no level column.
    EXPECT_EQ(ZoneTable(ZoneTable::Tare).rowCount(config), 10);
    EXPECT_FALSE(ZoneTable(ZoneTable::Time).showsLevels(configWith(2354, 0, 1)));
    EXPECT_EQ(ZoneTable(ZoneTable::Time).rowCount(configWith(2354, 0, 1)), 0);
}
