/*
 * Gives each field code its caption text id and its display width. captionTextId first settles the
 * captions that depend on the file, then searches kCaptions. width builds a column's width from
 * the code and the sizes held in RecordContext. Files 16 to 18 are treated as balance files whose
 * sizes come from balanceOf. isList and isFlagField sort codes by their ranges.
 */
#include "files/FieldCodes.h"
#include "store/RegisterFileId.h"

namespace tillwise::files {

namespace File = store::RegisterFileId;

namespace FieldCodes {

namespace {
struct CodeCaption {
    int code;
    int textId;
};

// clang-format off
constexpr CodeCaption kCaptions[] = {
    {2, 173}, {3, 171}, {4, 398}, {5, 174}, {6, 186}, {7, 187}, {8, 177}, {9, 178},
    {10, 188}, {11, 190}, {12, 189}, {13, 375}, {14, 374}, {15, 376}, {16, 377},
    {17, 378}, {18, 176}, {19, 195}, {20, 194}, {21, 417}, {22, 192}, {23, 191},
    {24, 193}, {25, 196}, {26, 197}, {27, 198}, {28, 343}, {29, 353}, {30, 343},
    {31, 343}, {32, 343}, {33, 356}, {34, 362}, {35, 382}, {36, 400}, {37, 393},
    {38, 399}, {39, 403}, {60, 394}, {61, 395}, {62, 396}, {63, 397}, {64, 357},
    {65, 416}, {66, 343}, {67, 338}, {68, 1080}, {69, 1081}, {70, 73}, {71, 344},
    {72, 345}, {73, 307},
};
// clang-format on
} // namespace

int captionTextId(int code, int n)
{
    // All twenty price levels share one caption.
    if (code >= PriceFirst && code <= PriceLast)
        return 175;
    if (code == AmountLimit && n == File::ActionTables)
        return 418; // "Max Discount"
    if (code == Group2 && n == File::Plu)
        return 176; // the PLU's group is its only group
    if (code == Level && (n == File::TransactionTypes || n == File::CardTable))
        return 415; // "Level"
    for (const CodeCaption& c : kCaptions)
        if (c.code == code)
            return c.textId;
    return 0;
}

int priceWidth(int size)
{
    switch (size) {
    case 2:
        return 5;
    case 3:
        return 8;
    case 4:
        return 10;
    case 5:
        return 11;
    default:
        return 3;
    }
}

int amountWidth(const RecordContext& ctx)
{
    // A size of 0 gives 8, and a size of 6 gives 12.
    return ctx.periodOneAmountSize ? 2 * ctx.periodOneAmountSize : 8;
}

int recordNumberWidth(qint64 records)
{
    int digits = 1;
    // The limit goes 9, 99, 999, and so on: 9 records give 1 digit, 10 give 2, 1000 give 4. The
    // result is capped at 10 digits, and 0 or fewer records give 1.
    for (qint64 limit = 9; records > limit && digits < 10; limit = limit * 10 + 9)
        ++digits;
    return digits;
}

bool isList(int code)
{
    // The list codes are 28, 30 to 34, 39 and 66.
    return code == ReportLinks || (code >= MacroKeys && code <= IrregularBreaks)
        || code == PaymentRates || code == ActionSteps;
}

bool isFlagField(int code)
{
    // The flag codes are 6 to 12 and the condiment codes 60 to 63.
    return (code >= Print1 && code <= Special) || (code >= CondiFirst && code <= CondiLast);
}

int width(int code, int n, const RecordContext& ctx)
{
    // With this PLU flag set, cost and the inventory fields get fixed widths instead of widths
    // derived from their sizes.
    const bool storeManagement = n == File::Plu && (ctx.pluFlags & 0x400);
    const bool balanceFile = n >= 16 && n <= 18;
    if (code >= PriceFirst && code <= PriceLast)
        return priceWidth(ctx.pluPriceSize);
    if (code >= CondiFirst && code <= CondiLast)
        return 8;
    switch (code) {
    case RecordNumber:
        return recordNumberWidth(ctx.recordsOf(n));
    case CodeNumber:
        // Code sizes are counted in bytes of two digits each.
        return 2 * (balanceFile ? ctx.balanceOf(n).codeSize : ctx.pluCodeSize);
    case Caption:
        return balanceFile ? ctx.balanceOf(n).textSize : ctx.captionOf(n);
    case ExtraCaption:
        return ctx.pluExtraCaptionSize;
    case Cost:
        return storeManagement ? 10 : priceWidth(ctx.pluCostSize);
    case InvQty:
        return storeManagement ? 8 : 2 * ctx.pluInventoryQuantitySize;
    case InvAmt:
        return storeManagement ? 8 : 2 * ctx.pluInventoryAmountSize;
    case InvMin:
        return storeManagement ? 8 : 2 * ctx.pluInventoryMinimumSize;
    case Link:
        return 5;
    case Discount:
    case Match:
        return amountWidth(ctx);
    case AmountLimit:
        return balanceFile ? 2 * ctx.balanceOf(n).amountSize : amountWidth(ctx);
    case RegularBreaks:
    case IrregularBreaks:
    case DiscNumber:
        return 6;
    case Level:
        // Level is 10 wide in the card table and 4 wide elsewhere.
        return n == File::CardTable ? 10 : 4;
    case TimeLink:
    case TimeUnit:
    case Type:
        return 10;
    case SalesPerson:
        return n == File::CardTable ? 10 : 8;
    case Start:
    case End:
        return 12;
    case Rate:
    case Secret:
    case Exempt:
    case SignOn:
    case Print1:
    case Print2:
    case Options1:
    case Options2:
    case Tax:
    case KP:
    case Special:
        return 8;
    default:
        // Any code not named here, such as Dept or Group, is 4 wide.
        return 4;
    }
}

} // namespace FieldCodes

} // namespace tillwise::files
