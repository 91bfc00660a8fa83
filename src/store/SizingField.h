
namespace tillwise::store {

#pragma once

/// The named fields of the per-file sizing blocks of the configuration record. Not every
/// file has every field; `FileSizingLayout` tells where each one lives.
enum class SizingField {
    Records,
    RecordSize,
    DataSize,
    FullDataSize,
    CaptionSize,
    Flags,
    CodeSize,
    ExtraCaptionSize,
    PriceLevels,
    PriceSize,
    CostPriceSize,
    InventoryQuantitySize,
    InventoryAmountSize,
    InventoryMinimumSize,
    CondimentSize,
    RegularBreakPoints,
    IrregularBreakPoints,
    SignOnTimes,
    ReportTimePeriods,
    PaymentRates,
    ReportLinks,
    AmountSize,
    Periods,
    TextSize,
    TextLines,
    LineSize,
    Keystrokes,
    Items,
    Steps,
    Lines,
    Reserved,
};

} // namespace tillwise::store
