/*
 * Turns register records between PC and register byte order by reversing the bytes of listed
 * numeric fields in a copy of the record. fields builds the list of offsets and widths for a file
 * number, from fixed offsets and from counts in the RecordContext that are clamped to the longest
 * list each layout holds, and convert applies that list. Reversing a field twice restores it, so
 * both directions use the same list. The exception is Macro's, whose key-code part depends on an
 * option bit that must be read while the option word is in PC order.
 */
#include "files/RegisterByteOrder.h"
#include "store/RegisterFileId.h"

#include <algorithm>

namespace tillwise::files {

namespace File = store::RegisterFileId;

namespace RegisterByteOrder {

namespace {
// Byte of the Macro's option word that holds the key-code bit; it is the first byte of the 2-byte
// field at 28.
constexpr int kMacroOptions = 28;
constexpr quint8 kStoreKeyCodes = 0x02;

void add(std::vector<Field>& out, std::initializer_list<Field> list)
{
    out.insert(out.end(), list);
}

// Appends `count` fields of `width` bytes, each `step` bytes after the previous one, starting at
// `first`; first 81, step 4 and count 20 give fields at 81, 85, ..., 157.
void addRepeated(std::vector<Field>& out, int first, int step, int count, int width)
{
    for (int k = 0; k < count; ++k)
        out.push_back({ first + step * k, width });
}

QByteArray convert(const QByteArray& record, const std::vector<Field>& list)
{
    QByteArray out = record;
    // A field that starts before the record or runs past its end is skipped, so a short record
    // converts only the fields it fully holds.
    for (const Field& f : list) {
        if (f.offset < 0 || qsizetype(f.offset) + f.width > out.size())
            continue;
        std::reverse(out.begin() + f.offset, out.begin() + f.offset + f.width);
    }
    return out;
}

bool storesKeyCodes(const QByteArray& pcOrderRecord)
{
    // A record too short to hold the option byte counts as storing no key codes.
    return pcOrderRecord.size() > kMacroOptions
        && (quint8(pcOrderRecord[kMacroOptions]) & kStoreKeyCodes);
}
} // namespace

std::vector<Field> fields(int n, const RecordContext& ctx, bool storeKeyCodes)
{
    std::vector<Field> out;
    switch (n) {
    case File::TotalSales:
    case File::Groups:
        add(out, { { 26, 2 } });
        break;
    case File::Departments:
        add(out, { { 28, 2 }, { 30, 2 }, { 37, 4 }, { 41, 2 } });
        break;
    case File::Plu:
        add(out, { { 61, 2 }, { 63, 2 }, { 66, 2 }, { 68, 2 }, { 75, 4 }, { 79, 2 } });
        // Twenty 4-byte prices at 81..157, or sixteen at 81..141 with 12-digit prices; the two
        // fields after them stay at 161 and 165 in both cases.
        addRepeated(out, 81, 4, ctx.pricesOf12Digits() ? 16 : 20, 4);
        add(out, { { 161, 4 }, { 165, 2 } });
        break;
    case File::Tax:
    case File::Discounts:
    case File::SpecialItemizers:
        add(out, { { 26, 4 }, { 30, 4 }, { 34, 2 }, { 36, 2 } });
        break;
    case File::Clerks: {
        add(out, { { 26, 4 }, { 30, 4 }, { 34, 2 }, { 36, 4 } });
        // Rate k has a 4-byte and a 2-byte field, 7 bytes after those of rate k-1; k = 2 gives
        // fields at 55 and 59.
        const int rates = std::clamp(ctx.clerkPaymentRates, 0, 6);
        for (int k = 0; k < rates; ++k)
            add(out, { { 41 + 7 * k, 4 }, { 45 + 7 * k, 2 } });
        break;
    }
    case File::SalesPersons:
        add(out, { { 26, 4 }, { 30, 2 }, { 32, 4 } });
        break;
    case File::Currencies:
        add(out, { { 26, 4 }, { 30, 2 }, { 32, 2 } });
        break;
    case File::UserReports: {
        add(out, { { 26, 2 }, { 28, 2 }, { 31, 2 }, { 33, 2 } });
        const int links = std::clamp(ctx.reportLinks, 0, 38);
        // Each link takes 12 bytes from offset 35 and starts with four 2-byte numbers; k = 1 gives
        // 47, 49, 51 and 53.
        for (int k = 0; k < links; ++k)
            addRepeated(out, 35 + 12 * k, 2, 4, 2);
        break;
    }
    case File::Tenders:
    case File::DrawerTotals:
    case File::PaidOuts:
    case File::Corrections:
    case File::BalanceFunctions:
    case File::Modifiers:
    case File::PriceLevels:
    case File::TransactionTypes:
    case File::ActionTables:
        add(out, { { 26, 2 }, { 28, 2 } });
        break;
    case File::Endorsement:
        add(out, { { 0, 2 } });
        break;
    case File::KeyboardLevels:
        addRepeated(out, 26, 2, 128, 2);
        break;
    case File::Macros:
        add(out, { { 26, 2 }, { 28, 2 } });
        if (storeKeyCodes)
            addRepeated(out, 31, 2, std::clamp(ctx.macroKeystrokes / 2, 0, 49), 2);
        break;
    case File::Menus:
        add(out, { { 26, 2 }, { 28, 2 }, { 30, 4 } });
        // Menu item k's 4-byte number lies 13 bytes after item k-1's, from 45; item k = 1 is at
        // 58.
        addRepeated(out, 45, 13, std::clamp(ctx.menuItems, 0, 12), 4);
        break;
    case File::WindowLookUps:
    case File::CondimentTables:
        add(out, { { 26, 2 }, { 28, 2 } });
        addRepeated(out, 31, 2,
            std::clamp(n == File::WindowLookUps ? ctx.windowItems : ctx.condimentItems, 0, 99), 2);
        break;
    case File::CardTable:
        add(out, { { 0, 4 }, { 4, 4 }, { 10, 2 } });
        break;
    case File::UpperKeyCodes:
        addRepeated(out, 0, 2, 128, 2);
        break;
    default:
        break;
    }
    return out;
}

QByteArray toRegisterOrder(int n, const QByteArray& record, const RecordContext& ctx)
{
    // Macro's: the option word is still in PC order here, so it is tested before it turns.
    return convert(record, fields(n, ctx, n == File::Macros && storesKeyCodes(record)));
}

QByteArray fromRegisterOrder(int n, const QByteArray& record, const RecordContext& ctx)
{
    if (n != File::Macros)
        return convert(record, fields(n, ctx));
    QByteArray out = convert(record, fields(n, ctx)); // 26 and 28 back in PC order first
    if (!storesKeyCodes(out))
        return out;
    // The first two entries of the full list are the fields at 26 and 28, which were already
    // turned, so only the key-code fields after them are reversed now.
    const auto all = fields(n, ctx, true);
    return convert(out, std::vector<Field>(all.begin() + 2, all.end()));
}

} // namespace RegisterByteOrder

} // namespace tillwise::files
