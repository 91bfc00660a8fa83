
namespace tillwise::store {

#pragma once

class ApplicationConfig;

/// The fiscal presets of Sweden, Belgium and Norway, forced onto the record on every
/// recompute, and the locks they put on option bits, parameters and report selections.
class CountryPresets final {
public:
    enum class Preset { None, Sweden, Belgium, Norway };

    /// The preset of the record's `countryId` (1xx Sweden, 3xx Belgium, 4xx Norway).
    static Preset preset(const ApplicationConfig& config);
    /// Forces the preset's flags, report sizes and selections, file sizes, option bits and
    /// parameters; does nothing for other countries.
    static void apply(ApplicationConfig& config);

    static bool optionLocked(const ApplicationConfig& config, int option);
    static bool parameterLocked(const ApplicationConfig& config, int parameter);
    /// The period-1 "Standard" report selection of file n.
    static bool standardSelectionLocked(const ApplicationConfig& config, int file);
    /// The period-1 "Clerk" report selection of file n (Belgium).
    static bool clerkSelectionLocked(const ApplicationConfig& config, int file);
};

} // namespace tillwise::store
