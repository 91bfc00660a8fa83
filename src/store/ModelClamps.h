
namespace tillwise::store {

#pragma once

class ApplicationConfig;

/// Cuts a configuration down to what its register model can hold: record counts to the
/// model's limits (with the family-2 exceptions), the fields and report selections that
/// family 1 lacks, and the caps every model applies (taxes, user reports with backup
/// periods, menu items, PLU price sizes and levels).
class ModelClamps final {
public:
    static void apply(ApplicationConfig& config);

private:
    static void clampRecords(ApplicationConfig& config);
    static void dropFamilyOneFields(ApplicationConfig& config);
    static void applyCommonCaps(ApplicationConfig& config);
};

} // namespace tillwise::store
