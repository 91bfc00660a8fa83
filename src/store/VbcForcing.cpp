/*
 * Forces fixed report selections for period 4, condiment sizes, report links, journal flags and
 * record counts onto the configuration, but only when VBC is active. apply edits the configuration
 * in place through its getters and setters. reportBoxesLocked answers from its own two file lists,
 * so the file dialog can disable the boxes that apply overwrites.
 */
#include "store/VbcForcing.h"

#include "store/ApplicationConfig.h"
#include "store/RegisterFileId.h"

#include <algorithm>

namespace tillwise::store {

namespace {
// One file's period-4 selection value and which of its three report pointers receive it.
struct Forced {
    int file;
    std::uint8_t value;
    bool standard;
    bool clerk;
    bool timeZone;
};

// Period-4 selections.
// clang-format off
constexpr Forced kForced[] = {
    {1, 15, true, true, true},   {2, 14, true, true, true},
    {3, 14, true, true, false},  {5, 68, true, true, false},
    {8, 6, true, true, false},   {9, 6, true, true, false},   {10, 6, true, true, false},
    {11, 6, true, true, false},  {12, 6, true, true, false},
    {15, 6, true, false, false},
};
// clang-format on

// Files whose "Standard" and "Clerk" report boxes VBC forces, and those whose
// "TimeZone" boxes it forces.
constexpr int kLockedFiles[] = { 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 15 };
constexpr int kTimeZoneLockedFiles[] = { 1, 2 };

// Period 4 is addressed as selection index 3.
constexpr int kPeriod4 = 3;
} // namespace

void VbcForcing::apply(ApplicationConfig& config)
{
    if (!config.vbcActive())
        return;
    config.setGeneralFlag(ApplicationConfig::Period3And4ForBackup, false);

    for (const Forced& f : kForced) {
        ReportLayout layout = config.reportLayout(f.file);
        if (f.standard)
            layout.setSelection(kPeriod4, ReportLayout::Standard, f.value);
        if (f.clerk)
            layout.setSelection(kPeriod4, ReportLayout::Clerk, f.value);
        if (f.timeZone)
            layout.setSelection(kPeriod4, ReportLayout::TimeZone, f.value);
        config.setReportLayout(f.file, layout);
    }
    // The PLU file is handled on its own because its values depend on two flags: Standard is 206
    // with VbcProfit and 14 without, Clerk is 14 with article report by clerk and 0 without.
    ReportLayout plu = config.reportLayout(RegisterFileId::Plu);
    plu.setSelection(kPeriod4, ReportLayout::Standard,
        config.configFlag(ApplicationConfig::VbcProfit) ? 206 : 14);
    plu.setSelection(kPeriod4, ReportLayout::Clerk,
        config.configFlag(ApplicationConfig::VbcArticleReportByClerk) ? 14 : 0);
    config.setReportLayout(RegisterFileId::Plu, plu);

    for (const int file : { RegisterFileId::Departments, RegisterFileId::Plu }) {
        const auto condiment = config.sizing(file, SizingField::CondimentSize);
        // Only condiment sizes 2 and 3 are raised to 4; every other value stays.
        if (condiment == 2 || condiment == 3)
            config.setSizing(file, SizingField::CondimentSize, 4);
    }
    if (config.sizing(RegisterFileId::UserReports, SizingField::ReportLinks) < 20)
        config.setSizing(RegisterFileId::UserReports, SizingField::ReportLinks, 20);
    const bool pluCodes = config.sizing(RegisterFileId::Plu, SizingField::CodeSize) != 0;
    // The journal flags are replaced as a whole: 0x3 when PLU codes have a size, else 0x1.
    config.setFileFlags(RegisterFileId::Journal, pluCodes ? 0x3 : 0x1);
    // Record counts below 10000 are raised to 10000, and larger counts are never lowered.
    for (const int file : { RegisterFileId::Journal, RegisterFileId::ReportJournal })
        if (config.records(file) < 10000)
            config.setRecords(file, 10000);
}

bool VbcForcing::reportBoxesLocked(const ApplicationConfig& config, int file, int pointer)
{
    if (!config.vbcActive())
        return false;
    const auto in = [file](const auto& list) {
        return std::find(std::begin(list), std::end(list), file) != std::end(list);
    };
    // Standard and Clerk lock for every file in kLockedFiles, and TimeZone only for files 1 and 2;
    // any other pointer never locks.
    if (pointer == ReportLayout::Standard || pointer == ReportLayout::Clerk)
        return in(kLockedFiles);
    return pointer == ReportLayout::TimeZone && in(kTimeZoneLockedFiles);
}

} // namespace tillwise::store
