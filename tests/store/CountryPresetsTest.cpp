/*
 * Tests that ConfigurationCalculator::recompute applies country presets to an ApplicationConfig on
 * every run. Each test builds a default record, sets a country and some hand values, recomputes,
 * then checks the forced values, the locks reported by CountryPresets and the memory layout. While
 * a country is set, recompute overwrites hand edits again. Switching back to the standard country
 * keeps the forced values but removes the locks and the country area.
 */
#include "store/CountryPresets.h"

#include "store/ApplicationConfig.h"
#include "store/ConfigurationCalculator.h"

#include <gtest/gtest.h>

using namespace tillwise::store;

namespace {
using F = SizingField;

// Reads selection 0 of the Standard layout for the given report file.
std::uint8_t standard(const ApplicationConfig& c, int file)
{
    return c.reportLayout(file).selection(0, ReportLayout::Standard);
}

TEST(CountryPresets, ForcedOnEveryRecompute)
{
    // The country is the id as set and normalised is the id expected after recompute, so 150 folds
    // to 101 and 399 to 301. The three selections are those expected for report files 5, 12 and
    // 28.
    struct Case {
        int country;
        int normalised;
        std::uint8_t tax;
        std::uint8_t corrections;
        std::uint8_t itemizers;
        int areaBytes;
        int parameter95;
        int setOption;
        int clearedOption;
    };
    const Case cases[] = {
        { 101, 101, 68, 6, 20, 6 + 8500 + 648, 1, 212, 252 },
        { 150, 101, 68, 6, 20, 6 + 8500 + 648, 1, 212, 252 },
        { 399, 301, 84, 6, 20, 6 + 12580 + 3020, 0, 411, 417 },
        { 401, 401, 68, 7, 0, 6 + 8500 + 648, 1, 145, 238 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.country);
        ApplicationConfig c = ApplicationConfig::defaultRecord();
        c.setCountryId(k.country);
        // The option that must end up cleared is set beforehand, and the link sizing is given 3,
        // so the checks show that recompute overwrote both.
        c.setOption(k.clearedOption);
        c.setSizing(14, F::ReportLinks, 3);
        // The copy with country 0 gives the memory size without any country area, the baseline
        // used at the last check.
        ApplicationConfig plain = c;
        plain.setCountryId(0);
        ConfigurationCalculator(plain).recompute();

        ConfigurationCalculator(c).recompute();
        EXPECT_EQ(c.countryId(), k.normalised);
        EXPECT_TRUE(c.generalFlag(ApplicationConfig::NonResettableGrandTotal));
        EXPECT_TRUE(c.generalFlag(ApplicationConfig::DailyReceiptTotals));
        const ReportTotalizerSizes sizes = c.reportTotalizerSizes();
        EXPECT_EQ(sizes.size(0, ReportTotalizerSizes::CustomerCount), 3);
        EXPECT_EQ(sizes.size(0, ReportTotalizerSizes::Amount), 5);
        EXPECT_EQ(standard(c, 1), 7);
        EXPECT_EQ(standard(c, 5), k.tax);
        EXPECT_EQ(standard(c, 12), k.corrections);
        EXPECT_EQ(standard(c, 28), k.itemizers);
        EXPECT_EQ(c.sizing(14, F::ReportLinks), 12);
        EXPECT_EQ(c.parameter(95), k.parameter95);
        EXPECT_TRUE(c.option(k.setOption));
        EXPECT_FALSE(c.option(k.clearedOption));
        EXPECT_TRUE(CountryPresets::optionLocked(c, k.setOption));
        EXPECT_TRUE(CountryPresets::optionLocked(c, k.clearedOption));
        EXPECT_FALSE(CountryPresets::optionLocked(c, 1));
        // Parameter 95 is locked only in the cases that force it to 1.
        EXPECT_EQ(CountryPresets::parameterLocked(c, 95), k.parameter95 == 1);
        EXPECT_TRUE(CountryPresets::standardSelectionLocked(c, 31));
        EXPECT_FALSE(CountryPresets::standardSelectionLocked(c, 4));
        // The country area follows everything else.
        EXPECT_EQ(c.fileBase(39) + k.areaBytes, c.memoryUsed());
        // The country area at file 39 starts past the whole memory of the no-country copy, so it
        // is laid out after everything else.
        EXPECT_GT(c.fileBase(39), plain.memoryUsed());
    }
}

TEST(CountryPresets, BelgiumForcesTaxesAndClerksAndLeavingKeepsThem)
{
    ApplicationConfig c = ApplicationConfig::defaultRecord();
    c.setCountryId(ApplicationConfig::CountryBelgium);
    c.setRecords(5, 8);
    c.setRecords(6, 1);
    ConfigurationCalculator(c).recompute();
    EXPECT_EQ(c.records(5), 4);
    EXPECT_EQ(c.records(6), 2);
    EXPECT_EQ(c.sizing(6, F::CaptionSize), 25);
    EXPECT_EQ(c.sizing(6, F::SignOnTimes), 8);
    // Checks only that every bit of the mask is set; other flag bits may differ.
    EXPECT_EQ(c.fileFlags(6) & 0x64, 0x64);
    for (const int file : { 1, 2, 3, 9 }) {
        EXPECT_EQ(c.reportLayout(file).selection(0, ReportLayout::Clerk), 4) << file;
        EXPECT_TRUE(CountryPresets::clerkSelectionLocked(c, file));
    }
    EXPECT_FALSE(CountryPresets::clerkSelectionLocked(c, 5));
    // Clerks: 2 + 4 + 4 + 25 + (1 + 64 + 64) + 32 with flag bit 4 set.
    EXPECT_EQ(c.sizing(6, F::DataSize), 196);
    EXPECT_TRUE(c.fileFlag(6, 4));

    // Hand edits do not survive the next recompute.
    c.setRecords(5, 6);
    c.setSizing(6, F::CaptionSize, 10);
    c.setOption(417);
    // Records 5, caption size and option 417 all return to the forced values.
    ConfigurationCalculator(c).recompute();
    EXPECT_EQ(c.records(5), 4);
    EXPECT_EQ(c.sizing(6, F::CaptionSize), 25);
    EXPECT_FALSE(c.option(417));

    // Leaving Belgium keeps what it forced; the locks go.
    c.setCountryId(ApplicationConfig::CountryStandard);
    ConfigurationCalculator(c).recompute();
    EXPECT_EQ(c.records(5), 4);
    EXPECT_EQ(c.sizing(6, F::CaptionSize), 25);
    EXPECT_FALSE(CountryPresets::optionLocked(c, 417));
    EXPECT_FALSE(CountryPresets::standardSelectionLocked(c, 1));
    // A zero base for file 39 shows the country area is gone once no country applies.
    EXPECT_EQ(c.fileBase(39), 0);
}

TEST(CountryPresets, AlbaniaKeepsNineTaxesGermanyGetsItsArea)
{
    struct Case {
        int country;
        char family;
        int taxes;
        int germanAreaBytes;
    };
    // A request for 12 tax records comes back as 8, or as 9 for country 200 whatever the model
    // family. Only country 500 gets a 1812-byte area at file 42, ending at the memory used.
    const Case cases[] = {
        { 0, 'A', 8, 0 },
        { 200, 'A', 9, 0 },
        { 200, '1', 9, 0 },
        { 200, '2', 9, 0 },
        { 0, '2', 8, 0 },
        { 500, 'A', 8, 1812 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.country << " " << k.family);
        ApplicationConfig c = ApplicationConfig::defaultRecord();
        c.setModelFamily(k.family);
        c.setCountryId(k.country);
        c.setRecords(5, 12);
        ConfigurationCalculator(c).recompute();
        EXPECT_EQ(c.records(5), k.taxes);
        // None of these ids is folded to another value.
        EXPECT_EQ(c.countryId(), k.country);
        if (k.germanAreaBytes)
            EXPECT_EQ(c.fileBase(42) + k.germanAreaBytes, c.memoryUsed());
        else
            EXPECT_EQ(c.fileBase(42), 0);
        // Option 22 stays unlocked in every case.
        EXPECT_FALSE(CountryPresets::optionLocked(c, 22));
    }
}

} // namespace
