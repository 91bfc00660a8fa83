/*
 * Checks VbcForcing::reportBoxesLocked over file and report-pointer pairs. With the VbcActivated
 * flag set, only some pairs lock: for example, file 2 locks on TimeZone but file 3 does not.
 */
#include "store/VbcForcing.h"

#include "store/ApplicationConfig.h"

#include <gtest/gtest.h>

using namespace tillwise::store;

namespace {

TEST(VbcForcing, LocksTheForcedReportBoxes)
{
    struct Case {
        int file;
        int pointer;
        bool locked;
    };
    const Case cases[] = {
        { 1, ReportLayout::Standard, true },
        { 4, ReportLayout::Clerk, true },
        { 15, ReportLayout::Clerk, true },
        { 2, ReportLayout::TimeZone, true },
        { 3, ReportLayout::TimeZone, false },
        { 6, ReportLayout::Standard, false },
        { 13, ReportLayout::Standard, false },
        { 1, ReportLayout::Salesperson, false },
    };
    ApplicationConfig vbc;
    vbc.setConfigFlag(ApplicationConfig::VbcActivated, true);
    const ApplicationConfig plain;
    // Every case also runs against the plain config, which must report each pair unlocked, so
    // every lock seen comes from the flag.
    for (const Case& c : cases) {
        EXPECT_EQ(VbcForcing::reportBoxesLocked(vbc, c.file, c.pointer), c.locked)
            << c.file << "/" << c.pointer;
        EXPECT_FALSE(VbcForcing::reportBoxesLocked(plain, c.file, c.pointer));
    }
}

} // namespace
