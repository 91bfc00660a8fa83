/*
 * Brings a configuration within its register model in three steps. apply first lowers record
 * counts to the model table with its exceptions. On family 1 it then clears or caps the fields and
 * report selections that family lacks. Last it applies the caps shared by every model. Each step
 * only lowers or clears values, except that an oversized family-2 Invoice Totals count is reset to
 * 1. Family A skips the record clamping but still gets the common caps.
 */
#include "store/ModelClamps.h"

#include "store/ApplicationConfig.h"
#include "store/ModelLimits.h"
#include "store/RegisterFileId.h"

#include <algorithm>

namespace tillwise::store {

namespace {

// PLU flags a family-1 register knows: tax, KP and special-itemizer selection, PLU link,
// extra group selection, store management.
constexpr int kFamilyOnePluFlags = (1 << 3) | (1 << 5) | (1 << 6) | (1 << 9) | (1 << 10);

// Lowers a sizing field to max; values at or below max are left untouched.
void capField(ApplicationConfig& config, int file, SizingField field, std::int64_t max)
{
    if (config.sizing(file, field) > max)
        config.setSizing(file, field, max);
}
} // namespace

void ModelClamps::apply(ApplicationConfig& config)
{
    clampRecords(config);
    if (ModelLimits::family(config) == ModelLimits::Family::One)
        dropFamilyOneFields(config);
    applyCommonCaps(config);
}

void ModelClamps::clampRecords(ApplicationConfig& config)
{
    const auto family = ModelLimits::family(config);
    // Family A keeps its record counts; only applyCommonCaps reaches it.
    if (family == ModelLimits::Family::A)
        return;
    const bool r = config.isVariantR();
    const auto table = ModelLimits::table(config);
    for (int n = 1; n <= ApplicationConfig::FileCount; ++n) {
        // File 40 has no sizing block and is skipped.
        if (n == RegisterFileId::CountryArea)
            continue;
        const std::int64_t records = config.sizing(n, SizingField::Records);
        int limit = ModelLimits::limit(table, n);
        // The file dialog allows these counts beyond the model table.
        if (n == RegisterFileId::Tax && config.countryId() == ApplicationConfig::CountryAlbania)
            limit = 9;
        if (n == RegisterFileId::UserReports
            && config.generalFlag(ApplicationConfig::Period3And4ForBackup))
            limit = 20;
        if (family == ModelLimits::Family::Two) {
            // On non-'R' family 2, Departments from 101 to 500 stay as they are. Counts up to 100
            // pass the normal check, and counts above 500 are cut to the table's 100.
            if (n == RegisterFileId::Departments && !r && records > 100 && records <= 500)
                continue;
            // Tenders use the family-2 column even on variant 'R'; both columns hold 10.
            if (n == RegisterFileId::Tenders)
                limit = ModelLimits::limit(ModelLimits::Table::Family2, n);
            // Non-'R' family 2 allows 25 Groups for Norway, else 20.
            if (n == RegisterFileId::Groups && !r)
                limit = ModelLimits::family2GroupsLimit(config);
            // The family-2 table gives Invoice Totals 0, yet counts up to 500 are kept here and
            // larger ones become 1 rather than 0.
            if (n == RegisterFileId::InvoiceTotals && !r) {
                if (records > 500)
                    config.setRecords(n, 1);
                continue;
            }
        }
        // For example, 15000 PLU on family 2, whose limit is 10000, becomes 10000.
        if (records > limit)
            config.setRecords(n, limit);
    }
}

void ModelClamps::dropFamilyOneFields(ApplicationConfig& config)
{
    const bool r = config.isVariantR();
    // Variant 'R' keeps the Department and PLU condiment sizes and the PLU inventory amount size;
    // the steps without an `r` test apply to both variants.
    if (!r)
        config.setSizing(RegisterFileId::Departments, SizingField::CondimentSize, 0);
    config.setFileFlag(RegisterFileId::Departments, 2, false);

    if (!r) {
        config.setSizing(RegisterFileId::Plu, SizingField::CondimentSize, 0);
        config.setSizing(RegisterFileId::Plu, SizingField::InventoryAmountSize, 0);
    }
    capField(config, RegisterFileId::Plu, SizingField::PriceLevels, 4);
    // Only PLU flag bits 3, 5, 6, 9 and 10 survive.
    config.setFileFlags(
        RegisterFileId::Plu, config.fileFlags(RegisterFileId::Plu) & kFamilyOnePluFlags);
    config.setSizing(RegisterFileId::Plu, SizingField::Reserved, 0);

    config.setSizing(RegisterFileId::Clerks, SizingField::SignOnTimes, 0);
    config.setSizing(RegisterFileId::Clerks, SizingField::ReportTimePeriods, 0);
    // Clerks keep only flag bit 1.
    config.setFileFlags(
        RegisterFileId::Clerks, config.fileFlags(RegisterFileId::Clerks) & (1 << 1));

    // Table Totals text lines are capped at 1 on 'R' and 3 otherwise, and periods at 2.
    capField(config, RegisterFileId::TableTotals, SizingField::TextLines, r ? 1 : 3);
    capField(config, RegisterFileId::TableTotals, SizingField::Periods, 2);
    config.setFileFlag(RegisterFileId::TableTotals, 0, false);

    // Salesperson selections are dropped only when the family-1 table gives SalesPersons no
    // records; the table currently gives 50.
    const bool salesPersons
        = ModelLimits::limit(ModelLimits::Table::Family1, RegisterFileId::SalesPersons) != 0;
    for (int n = 1; n <= ApplicationConfig::FileCount; ++n) {
        if (!ApplicationConfig::hasReportLayout(n))
            continue;
        ReportLayout layout = config.reportLayout(n);
        for (int period = 0; period < ReportLayout::Periods; ++period) {
            for (int pointer = 0; pointer < ReportLayout::Pointers; ++pointer) {
                // Periods 2 and up and the day-of-month pointer are always cleared; day of week
                // only off variant 'R'.
                const bool drop = period >= 2 || pointer == ReportLayout::DayOfMonth
                    || (pointer == ReportLayout::DayOfWeek && !r)
                    || (pointer == ReportLayout::Salesperson && !salesPersons);
                if (drop)
                    layout.setSelection(period, pointer, 0);
            }
        }
        // The layout is written back for every file with a report layout, even when no selection
        // changed.
        config.setReportLayout(n, layout);
    }
}

void ModelClamps::applyCommonCaps(ApplicationConfig& config)
{
    // With 12-digit prices only price levels are capped, at 15. Otherwise the price and cost-price
    // sizes are capped at 4 and the price levels are left to the family-1 step.
    if (config.pricesOf12Digits()) {
        capField(config, RegisterFileId::Plu, SizingField::PriceLevels, 15);
    } else {
        capField(config, RegisterFileId::Plu, SizingField::PriceSize, 4);
        capField(config, RegisterFileId::Plu, SizingField::CostPriceSize, 4);
    }
    // Albania allows 9 taxes, every other country 8.
    capField(config, RegisterFileId::Tax, SizingField::Records,
        config.countryId() == ApplicationConfig::CountryAlbania ? 9 : 8);
    if (config.generalFlag(ApplicationConfig::Period3And4ForBackup))
        capField(config, RegisterFileId::UserReports, SizingField::Records, 20);
    capField(config, RegisterFileId::Menus, SizingField::Items, 12);
}

} // namespace tillwise::store
