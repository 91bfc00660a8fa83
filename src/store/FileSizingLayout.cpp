/*
 * Maps each register file's sizing fields to a byte offset and width in the record, and each file
 * with a report layout to that layout's offset. Both tables are searched linearly by file number,
 * so their row order does not matter. The SHAPE_R macro lays out the blocks with report totals:
 * records as u16 at b and the layout at b + 2, then record size, data size and caption size at b +
 * 58, b + 62 and b + 64. So for those files the offset in kLayouts equals b + 2. The same field
 * kind has different widths in different files, so the width comes from the entry found, not from
 * the field kind.
 */
#include "store/FileSizingLayout.h"

#include "store/RegisterFileId.h"
#include "store/RegisterFileTable.h"

namespace tillwise::store {

namespace {
using F = SizingField;
using W = FileSizingLayout::Width;
using Field = FileSizingLayout::Field;

// Shape R blocks: records u16 at b, layout at b + 2, recordSize i32 at b + 58, dataSize
// u16 at b + 62, captionSize at b + 64.
#define SHAPE_R(n, b)                                                                              \
    Field { n, F::Records, b, W::U16 }, Field { n, F::RecordSize, b + 58, W::I32 },                \
        Field { n, F::DataSize, b + 62, W::U16 }, Field                                            \
    {                                                                                              \
        n, F::CaptionSize, b + 64, W::U8                                                           \
    }

// clang-format off
constexpr Field kFields[] = {
    SHAPE_R(1, 2630),
    SHAPE_R(2, 2695),
    SHAPE_R(3, 2760), {3, F::CondimentSize, 2825, W::U8}, {3, F::Flags, 2826, W::U16},
    {4, F::Records, 2828, W::U32}, {4, F::RecordSize, 2888, W::I32}, {4, F::DataSize, 2892, W::U16},
    {4, F::FullDataSize, 2894, W::U16}, {4, F::CodeSize, 2896, W::U8}, {4, F::CaptionSize, 2897, W::U8},
    {4, F::ExtraCaptionSize, 2898, W::U8}, {4, F::PriceLevels, 2899, W::U8}, {4, F::PriceSize, 2900, W::U8},
    {4, F::CostPriceSize, 2901, W::U8}, {4, F::InventoryQuantitySize, 2902, W::U8},
    {4, F::InventoryAmountSize, 2903, W::U8}, {4, F::InventoryMinimumSize, 2904, W::U8},
    {4, F::CondimentSize, 2905, W::U8}, {4, F::Flags, 2906, W::U16}, {4, F::Reserved, 2908, W::U16},
    SHAPE_R(5, 2910), {5, F::RegularBreakPoints, 2975, W::U8}, {5, F::IrregularBreakPoints, 2976, W::U8},
    {6, F::Records, 2979, W::U16}, {6, F::DataSize, 2981, W::U16}, {6, F::CaptionSize, 2983, W::U8},
    {6, F::SignOnTimes, 2984, W::U8}, {6, F::ReportTimePeriods, 2985, W::U8}, {6, F::PaymentRates, 2986, W::U8},
    {6, F::Flags, 2987, W::U16},
    {7, F::Records, 2989, W::U16}, {7, F::DataSize, 2991, W::U16}, {7, F::CaptionSize, 2993, W::U8},
    {7, F::Flags, 2994, W::U16},
    SHAPE_R(8, 2996),
    SHAPE_R(9, 3063), {9, F::Flags, 3128, W::U16},
    SHAPE_R(10, 3130),
    SHAPE_R(11, 3197),
    SHAPE_R(12, 3264),
    SHAPE_R(13, 3331),
    {14, F::Records, 3398, W::U16}, {14, F::DataSize, 3400, W::U16}, {14, F::CaptionSize, 3402, W::U8},
    {14, F::ReportLinks, 3403, W::U8}, {14, F::Flags, 3404, W::U16},
    SHAPE_R(15, 3406),
    {16, F::Records, 3475, W::U16}, {16, F::DataSize, 3477, W::U16}, {16, F::AmountSize, 3479, W::U8},
    {16, F::Periods, 3480, W::U8}, {16, F::CodeSize, 3481, W::U8}, {16, F::TextSize, 3482, W::U8},
    {16, F::TextLines, 3483, W::U8}, {16, F::Flags, 3484, W::U16},
    {17, F::Records, 3486, W::U16}, {17, F::DataSize, 3488, W::U16}, {17, F::AmountSize, 3490, W::U8},
    {17, F::Periods, 3491, W::U8}, {17, F::CodeSize, 3492, W::U8}, {17, F::TextSize, 3493, W::U8},
    {17, F::TextLines, 3494, W::U8}, {17, F::Flags, 3495, W::U16},
    {18, F::Records, 3497, W::U16}, {18, F::DataSize, 3499, W::U16}, {18, F::AmountSize, 3501, W::U8},
    {18, F::Periods, 3502, W::U8}, {18, F::CodeSize, 3503, W::U8}, {18, F::TextSize, 3504, W::U8},
    {18, F::TextLines, 3505, W::U8}, {18, F::Flags, 3506, W::U16},
    {19, F::Flags, 3471, W::U16}, {19, F::Records, 3473, W::U16},
    {20, F::Records, 3508, W::U16}, {20, F::DataSize, 3510, W::U16}, {20, F::CaptionSize, 3512, W::U8},
    {21, F::Records, 3515, W::U32}, {21, F::LineSize, 3519, W::U16}, {21, F::Flags, 3521, W::U16},
    {22, F::Records, 3523, W::U16}, {22, F::DataSize, 3525, W::U16}, {22, F::TextSize, 3527, W::U8},
    {22, F::TextLines, 3528, W::U8},
    {23, F::Records, 3529, W::U16}, {23, F::DataSize, 3531, W::U16}, {23, F::CaptionSize, 3533, W::U8},
    {23, F::Flags, 3534, W::U8},
    {24, F::Records, 3535, W::U16}, {24, F::DataSize, 3537, W::U16}, {24, F::CaptionSize, 3539, W::U16},
    {24, F::Keystrokes, 3541, W::U16},
    {25, F::Records, 3543, W::U16}, {25, F::RecordSize, 3601, W::I32}, {25, F::DataSize, 3605, W::U16},
    {25, F::CaptionSize, 3607, W::U8}, {25, F::Items, 3608, W::U8}, {25, F::Flags, 3609, W::U16},
    SHAPE_R(26, 3611),
    SHAPE_R(27, 3678),
    SHAPE_R(28, 3745),
    {29, F::Records, 3812, W::U16}, {29, F::DataSize, 3814, W::U16}, {29, F::CaptionSize, 3816, W::U16},
    {29, F::Items, 3818, W::U8},
    {30, F::Records, 3819, W::U16}, {30, F::DataSize, 3821, W::U16}, {30, F::CaptionSize, 3823, W::U16},
    {30, F::Items, 3825, W::U8},
    SHAPE_R(31, 3826), {31, F::Steps, 3891, W::U8},
    {32, F::Records, 3893, W::U16}, {32, F::DataSize, 3895, W::I32}, {32, F::Flags, 3899, W::U16},
    {33, F::Records, 3906, W::U8}, {33, F::DataSize, 3907, W::U16}, {33, F::Lines, 3909, W::U16},
    {33, F::Flags, 3911, W::U16},
    {34, F::Records, 4318, W::U16}, {34, F::DataSize, 4320, W::I32},
    {35, F::Records, 4346, W::U16}, {35, F::DataSize, 4348, W::U16}, {35, F::CaptionSize, 4350, W::U16},
    {36, F::Records, 4510, W::U16}, {36, F::DataSize, 4512, W::I32},
    {37, F::Records, 4518, W::U32}, {37, F::DataSize, 4522, W::U16}, {37, F::Reserved, 4524, W::U16},
    {38, F::Records, 4526, W::U16}, {38, F::DataSize, 4528, W::U16}, {38, F::Flags, 4530, W::U16},
    {39, F::Records, 4532, W::U32}, {39, F::DataSize, 4536, W::U16}, {39, F::Reserved, 4538, W::U16},
    {41, F::Records, 4678, W::U16}, {41, F::DataSize, 4680, W::U16}, {41, F::Reserved, 4682, W::U16},
};

// Pairs a file with the offset of its report layout; files without one have no row.
struct LayoutOffset {
    int file;
    int offset;
};
constexpr LayoutOffset kLayouts[] = {
    {1, 2632}, {2, 2697}, {3, 2762}, {4, 2832}, {5, 2912}, {8, 2998}, {9, 3065}, {10, 3132},
    {11, 3199}, {12, 3266}, {13, 3333}, {15, 3408}, {25, 3545}, {26, 3613}, {27, 3680},
    {28, 3747}, {31, 3828},
};
// clang-format on
#undef SHAPE_R
} // namespace

// Returns the first entry matching both file and field, or nullptr when the file's block has no
// such field.
const FileSizingLayout::Field* FileSizingLayout::find(int file, SizingField field)
{
    for (const Field& f : kFields)
        if (f.file == file && f.field == field)
            return &f;
    return nullptr;
}

int FileSizingLayout::reportLayoutOffset(int file)
{
    for (const LayoutOffset& l : kLayouts)
        if (l.file == file)
            return l.offset;
    // -1 marks a file without a report layout.
    return -1;
}

bool FileSizingLayout::hasBlock(int file)
{
    // Every file from FirstFile to LastFile has a sizing block except CountryArea.
    return file >= FirstFile && file <= LastFile && file != RegisterFileId::CountryArea;
}

int FileSizingLayout::nameTextId(int file)
{
    // The register file table names them; a file it leaves unnamed (40) takes text n + 99.
    const auto entry
        = file >= FirstFile && file <= LastFile ? RegisterFileTable::entry(file) : std::nullopt;
    // A table name of 0 counts as unnamed, and files outside FirstFile..LastFile are never looked
    // up in RegisterFileTable. In both cases the text id is file + 99.
    return entry && entry->nameTextId != 0 ? entry->nameTextId : file + 99;
}

} // namespace tillwise::store
