/*
 * Maps the record's country id to one of three fiscal presets and writes that preset's fixed
 * values into an ApplicationConfig. It also answers which option bits, parameters and report
 * selections the preset fixes. apply() and the option and parameter checks read the same lists
 * through lists(), so a number added to a list is both forced and reported locked. The preset is
 * worked out from countryId on each call and no state is kept, so a changed country changes the
 * locks at once.
 */
#include "store/CountryPresets.h"

#include "store/ApplicationConfig.h"
#include "store/RegisterFileId.h"

#include <algorithm>
#include <span>

namespace tillwise::store {

namespace {
using Preset = CountryPresets::Preset;

// clang-format off
constexpr int kSwedenSet[] = {108, 109, 110, 175, 181, 212, 239, 266};
// Each country has a list of option numbers apply() switches on and a list it switches off;
// optionLocked() reports a number from either list.
constexpr int kSwedenClear[] = {22, 39, 111, 115, 116, 144, 151, 163, 201, 220, 222, 252};
constexpr int kBelgiumSet[] = {108, 109, 110, 118, 137, 175, 181, 212, 231, 239, 266, 338, 339,
                               340, 367, 376, 411};
constexpr int kBelgiumClear[] = {22, 35, 39, 49, 50, 51, 52, 53, 54, 55, 56, 65, 66, 67, 68, 69,
                                 70, 71, 72, 111, 115, 116, 143, 144, 151, 163, 201, 220, 222,
                                 252, 253, 257, 319, 344, 417};
constexpr int kNorwaySet[] = {109, 110, 145, 150, 239, 266};
constexpr int kNorwayClear[] = {35, 111, 115, 116, 144, 151, 163, 181, 201, 220, 222, 238, 252,
                                344, 417};
// Sweden and Norway both force parameter 95 to 1; Belgium forces no parameter.
constexpr int kParameter95[] = {95};

// A file's period-1 Standard report selection and the value written for it.
struct StandardSelection {
    int file;
    std::uint8_t value;
};
// Period-1 "Standard" selections common to all three presets.
constexpr StandardSelection kStandard[] = {
    {1, 7}, {2, 15}, {3, 15}, {5, 68}, {8, 6}, {9, 4}, {10, 6}, {11, 6}, {12, 6}, {13, 6},
    {28, 20}, {31, 20},
};
// Files whose period-1 Clerk selection Belgium sets to 4 and locks.
constexpr int kBelgiumClerkFiles[] = {1, 2, 3, 9};
// clang-format on

struct Lists {
    std::span<const int> set;
    std::span<const int> clear;
    std::span<const int> parameters;
};

// None yields empty spans, so every loop over the lists does nothing.
Lists lists(Preset preset)
{
    switch (preset) {
    case Preset::Sweden:
        return { kSwedenSet, kSwedenClear, kParameter95 };
    case Preset::Belgium:
        return { kBelgiumSet, kBelgiumClear, {} };
    case Preset::Norway:
        return { kNorwaySet, kNorwayClear, kParameter95 };
    case Preset::None:
        break;
    }
    return {};
}

bool contains(std::span<const int> list, int n)
{
    return std::find(list.begin(), list.end(), n) != list.end();
}

void setSelection(ApplicationConfig& config, int file, int pointer, std::uint8_t value)
{
    ReportLayout layout = config.reportLayout(file);
    layout.setSelection(0, pointer, value);
    config.setReportLayout(file, layout);
}
} // namespace

CountryPresets::Preset CountryPresets::preset(const ApplicationConfig& config)
{
    // The hundreds of the country id pick the preset: 312 gives 3 and so Belgium, while 205 gives
    // None.
    switch (config.countryId() / 100) {
    case 1:
        return Preset::Sweden;
    case 3:
        return Preset::Belgium;
    case 4:
        return Preset::Norway;
    default:
        return Preset::None;
    }
}

void CountryPresets::apply(ApplicationConfig& config)
{
    const Preset country = preset(config);
    if (country == Preset::None)
        return;
    const bool belgium = country == Preset::Belgium;
    const bool norway = country == Preset::Norway;

    // The two flags are ORed in, so general flags already set stay set.
    config.setGeneralFlags(config.generalFlags() | ApplicationConfig::NonResettableGrandTotal
        | ApplicationConfig::DailyReceiptTotals);
    // Only period 0 sizes are forced; other periods keep what they had, and the currency totalizer
    // is set to size 0.
    ReportTotalizerSizes sizes = config.reportTotalizerSizes();
    sizes.setSize(0, ReportTotalizerSizes::CustomerCount, 3);
    sizes.setSize(0, ReportTotalizerSizes::Quantity, 4);
    sizes.setSize(0, ReportTotalizerSizes::Amount, 5);
    sizes.setSize(0, ReportTotalizerSizes::Currency, 0);
    config.setReportTotalizerSizes(sizes);

    // Norway leaves two files' selections unchanged. Belgium writes 84 for Tax and Norway 7 for
    // Corrections in place of the table value, where the table lists those files.
    for (const StandardSelection& s : kStandard) {
        if (norway
            && (s.file == RegisterFileId::SpecialItemizers
                || s.file == RegisterFileId::ActionTables))
            continue;
        std::uint8_t value = s.value;
        if (belgium && s.file == RegisterFileId::Tax)
            value = 84;
        if (norway && s.file == RegisterFileId::Corrections)
            value = 7;
        setSelection(config, s.file, ReportLayout::Standard, value);
    }
    // Report links are raised to at least 12 but never lowered.
    if (config.sizing(RegisterFileId::UserReports, SizingField::ReportLinks) < 12)
        config.setSizing(RegisterFileId::UserReports, SizingField::ReportLinks, 12);

    if (belgium) {
        // Clerk records are only raised, to at least 2. Tax records, caption size and sign-on
        // times are set outright, and clerk flag bits 2, 5 and 6 are added to those already set.
        if (config.records(RegisterFileId::Clerks) < 2)
            config.setRecords(RegisterFileId::Clerks, 2);
        config.setSizing(RegisterFileId::Clerks, SizingField::CaptionSize, 25);
        config.setFileFlags(RegisterFileId::Clerks,
            config.fileFlags(RegisterFileId::Clerks) | (1 << 2) | (1 << 5) | (1 << 6));
        config.setSizing(RegisterFileId::Clerks, SizingField::SignOnTimes, 8);
        config.setRecords(RegisterFileId::Tax, 4);
        for (const int file : kBelgiumClerkFiles)
            setSelection(config, file, ReportLayout::Clerk, 4);
    }

    // The option lists are applied after the selections. An option number in both lists would end
    // up cleared, since clearing runs second.
    const Lists l = lists(country);
    for (const int n : l.set)
        config.setOption(n, true);
    for (const int n : l.clear)
        config.setOption(n, false);
    for (const int n : l.parameters)
        config.setParameter(n, 1);
}

// False for every option when no preset applies.
bool CountryPresets::optionLocked(const ApplicationConfig& config, int option)
{
    const Lists l = lists(preset(config));
    return contains(l.set, option) || contains(l.clear, option);
}

bool CountryPresets::parameterLocked(const ApplicationConfig& config, int parameter)
{
    return contains(lists(preset(config)).parameters, parameter);
}

// A file in kStandard counts as locked under any preset; the check does not depend on which preset
// is active.
bool CountryPresets::standardSelectionLocked(const ApplicationConfig& config, int file)
{
    if (preset(config) == Preset::None)
        return false;
    return std::any_of(std::begin(kStandard), std::end(kStandard),
        [file](const StandardSelection& s) { return s.file == file; });
}

// Only Belgium locks Clerk selections.
bool CountryPresets::clerkSelectionLocked(const ApplicationConfig& config, int file)
{
    return preset(config) == Preset::Belgium && contains(kBelgiumClerkFiles, file);
}

} // namespace tillwise::store
