/*
 * Reads the configured record counts, caption sizes and field sizes of the register files out of
 * the raw configuration record. A table gives the byte offset and width of each file's record
 * count and caption size, and the remaining fields are read at fixed offsets. Every read goes
 * through RecordEncoding, which returns 0 past the end of the record, so a short record simply
 * gives zeros. keepsFile() combines a FileCatalogue rule with these counts and flags.
 */
#include "files/RecordContext.h"

#include "base/UiTextTable.h"
#include "files/FileCatalogue.h"
#include "files/RecordEncoding.h"
#include "store/ApplicationConfig.h"
#include "store/RegisterFileId.h"

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::files {

namespace {
using namespace RecordEncoding;

// One table row per file number. A caption offset of -1 leaves that file's captionSize at 0.
struct Sizing {
    int file;
    int recordsOffset;
    int recordsWidth; // 1, 2 or 4 bytes
    int captionOffset; // -1 = none
    int captionWidth;
};

// clang-format off
constexpr Sizing kSizing[] = {
    {1, 2630, 2, 2694, 1}, {2, 2695, 2, 2759, 1}, {3, 2760, 2, 2824, 1}, {4, 2828, 4, 2897, 1},
    {5, 2910, 2, 2974, 1}, {6, 2979, 2, 2983, 1}, {7, 2989, 2, 2993, 1}, {8, 2996, 2, 3060, 1},
    {9, 3063, 2, 3127, 1}, {10, 3130, 2, 3194, 1}, {11, 3197, 2, 3261, 1}, {12, 3264, 2, 3328, 1},
    {13, 3331, 2, 3395, 1}, {14, 3398, 2, 3402, 1}, {15, 3406, 2, 3470, 1}, {16, 3475, 2, -1, 0},
    {17, 3486, 2, -1, 0}, {18, 3497, 2, -1, 0}, {19, 3473, 2, -1, 0}, {20, 3508, 2, 3512, 1},
    {21, 3515, 4, -1, 0}, {22, 3523, 2, -1, 0}, {23, 3529, 2, 3533, 1}, {24, 3535, 2, 3539, 2},
    {25, 3543, 2, 3607, 1}, {26, 3611, 2, 3675, 1}, {27, 3678, 2, 3742, 1}, {28, 3745, 2, 3809, 1},
    {29, 3812, 2, 3816, 2}, {30, 3819, 2, 3823, 2}, {31, 3826, 2, 3890, 1}, {32, 3893, 2, -1, 0},
    {33, 3906, 1, -1, 0}, {34, 4318, 2, -1, 0}, {35, 4346, 2, 4350, 1}, {36, 4510, 2, -1, 0},
    {37, 4518, 4, -1, 0}, {38, 4526, 2, -1, 0}, {39, 4532, 4, -1, 0}, {41, 4678, 2, -1, 0},
};
// clang-format on

qint64 readWidth(const QByteArray& c, int offset, int width)
{
    // Width 4, and any width other than 1 or 2, reads as a 32-bit value.
    switch (width) {
    case 1:
        return u8(c, offset);
    case 2:
        return u16(c, offset);
    default:
        return u32(c, offset);
    }
}
} // namespace

RecordContext RecordContext::fromConfigBytes(const QByteArray& c)
{
    RecordContext ctx;
    // Bytes 1 and 2 fall back to 'A' and 'P' when the record is too short to hold them.
    ctx.family = c.size() > 1 ? c[1] : 'A';
    ctx.variant = c.size() > 2 ? c[2] : 'P';
    // This flag comes from the globally loaded language, not from the bytes, so the same bytes can
    // give different contexts.
    ctx.languageModeOne = UiTextTable::instance().languageMode() == 1;
    for (const Sizing& s : kSizing) {
        // Indexed by file number. The largest number in kSizing is 41, which fits the 64-slot
        // arrays.
        ctx.records[s.file] = readWidth(c, s.recordsOffset, s.recordsWidth);
        if (s.captionOffset >= 0)
            ctx.captionSize[s.file] = int(readWidth(c, s.captionOffset, s.captionWidth));
    }
    ctx.departmentCondimentSize = u8(c, 2825);
    ctx.departmentFlags = u16(c, 2826);
    ctx.pluCodeSize = u8(c, 2896);
    ctx.pluExtraCaptionSize = u8(c, 2898);
    ctx.pluPriceLevels = u8(c, 2899);
    ctx.pluPriceSize = u8(c, 2900);
    ctx.pluCostSize = u8(c, 2901);
    ctx.pluInventoryQuantitySize = u8(c, 2902);
    ctx.pluInventoryAmountSize = u8(c, 2903);
    ctx.pluInventoryMinimumSize = u8(c, 2904);
    ctx.pluCondimentSize = u8(c, 2905);
    ctx.pluFlags = u16(c, 2906);
    ctx.taxRegularBreakPoints = u8(c, 2975);
    ctx.taxIrregularBreakPoints = u8(c, 2976);
    ctx.clerkFlags = u8(c, 2987);
    ctx.clerkPaymentRates = u8(c, 2986);
    ctx.salesPersonFlags = u8(c, 2994);
    ctx.reportLinks = u8(c, 3403);
    // These bases equal the record-count offsets of files 16, 17 and 18 in kSizing. Each block
    // holds five sizes at +4..+8 and 16-bit flags at +9, and balance[0..2] follows the order
    // Table, Room, Account.
    constexpr int kBalanceBase[3] = { 3475, 3486, 3497 };
    for (int i = 0; i < 3; ++i) {
        const int b = kBalanceBase[i];
        ctx.balance[i] = { u8(c, b + 4), u8(c, b + 5), u8(c, b + 6), u8(c, b + 7), u8(c, b + 8),
            u16(c, b + 9) };
    }
    ctx.endorsementTextSize = u8(c, 3527);
    ctx.endorsementTextLines = u8(c, 3528);
    // Only bit 0 of this byte is read.
    ctx.largeKeyboards = u8(c, 3534) & 0x01;
    ctx.macroKeystrokes = u16(c, 3541);
    ctx.menuItems = u8(c, 3608);
    ctx.windowItems = u8(c, 3818);
    ctx.condimentItems = u8(c, 3825);
    ctx.actionSteps = u8(c, 3891);
    ctx.periodOneAmountSize = u8(c, 2614 + 2);
    ctx.generalFlags = u8(c, 3917);
    return ctx;
}

RecordContext RecordContext::fromConfig(const ApplicationConfig& config)
{
    return fromConfigBytes(config.toBytes());
}

qint64 RecordContext::recordsOf(int file) const
{
    // File numbers outside 0..63 report 0 records instead of indexing out of range.
    return file >= 0 && file < int(records.size()) ? records[file] : 0;
}

int RecordContext::captionOf(int file) const
{
    return file >= 0 && file < int(captionSize.size()) ? captionSize[file] : 0;
}

const RecordContext::BalanceFile& RecordContext::balanceOf(int file) const
{
    // Any number other than 16..18 falls back to the Table block.
    return (file >= 16 && file <= 18) ? balance[file - 16] : balance[0];
}

bool RecordContext::keepsFile(int n) const
{
    const auto entry = FileCatalogue::entry(n);
    // A file unknown to the catalogue, or one with no PC record size, is never kept.
    if (!entry || entry->pcRecordSize == 0)
        return false;
    switch (entry->keep) {
    case FileCatalogue::Keep::Never:
        return false;
    case FileCatalogue::Keep::WithRecords:
    case FileCatalogue::Keep::WhenNonEmpty:
        return recordsOf(n) > 0;
    case FileCatalogue::Keep::LargeKeyboards:
        // This depends on the Keyboard Levels count, not on file n's own count.
        return largeKeyboards && recordsOf(RegisterFileId::KeyboardLevels) > 0;
    case FileCatalogue::Keep::WhenCarrying: {
        if (recordsOf(n) <= 0)
            return false;
        const BalanceFile& b = balanceOf(n);
        const bool salesPersons = recordsOf(RegisterFileId::SalesPersons) > 0;
        // The file is kept when any of flags 0x01, 0x10, 0x20 or 0x80 is set, when 0x100 is set
        // and sales persons exist, when both text lines and text size are non-zero, or when a code
        // size is set and 0x08 is clear. For example, flags 0x08 with code size 4 and nothing else
        // give false.
        return (b.flags & 0x01) || (b.flags & 0x10) || (b.flags & 0x20) || (b.flags & 0x80)
            || ((b.flags & 0x100) && salesPersons) || (b.textLines && b.textSize)
            || (b.codeSize && !(b.flags & 0x08));
    }
    }
    // Reached only for Keep values the switch does not list.
    return false;
}

} // namespace tillwise::files
