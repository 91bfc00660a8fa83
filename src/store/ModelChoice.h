#pragma once

#include <utility>

namespace tillwise::store {

class ApplicationConfig;

/// The model and country choices of the configuration dialog: which entry a record shows
/// and what choosing an entry writes into the record.
class ModelChoice final {
public:
    /// UI texts of the model entries and of the country entries, in entry order.
    static constexpr int ModelTextIds[] = { 837, 750, 1144, 1216 };
    static constexpr int CountryTextIds[] = { 71, 1212, 1362, 1599, 1630, 1653 };

    /// Entries: 0 "Tarn 900", 1 "Korva 7000/8000/9000/Lumo", 2 "VPrint FM",
    /// 3 "Tarn40/Korva60 Series".
    static int modelIndex(const ApplicationConfig& config);
    static void applyModel(ApplicationConfig& config, int index);
    /// Entries: 0 Standard, 1 Sweden, 2 Albania, 3 Belgium with FDM, 4 Norway,
    /// 5 Germany DSFinV-K (countryId / 100).
    static int countryIndex(const ApplicationConfig& config);
    static void applyCountry(ApplicationConfig& config, int index);
    /// The records file n may have on the record's model: (minimum, maximum). Service mode
    /// lets family 2 keep up to 500 Departments and Invoice Totals.
    static std::pair<int, int> recordRange(
        const ApplicationConfig& config, int file, bool serviceMode = false);
    /// The country entry of a countryId, -1 for an unknown id.
    static int countryIndexOfId(int countryId);
};

} // namespace tillwise::store
