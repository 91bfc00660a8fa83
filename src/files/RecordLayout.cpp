/*
 * Describes, for each register file, the code, byte offset and encoding kind of every field its
 * record holds, as constant tables of Field. layoutOf maps a file number to its table, with
 * several files sharing one table. fields and field hand the table or a single entry to callers
 * such as RecordFieldCodec. A field's width follows from its kind and the RecordContext, not from
 * the table, and entries need not be in offset order.
 */
#include "files/RecordLayout.h"
#include "store/RegisterFileId.h"

#include <algorithm>

namespace tillwise::files {

namespace File = store::RegisterFileId;

namespace RecordLayout {

namespace {
using K = Kind;

// clang-format off
constexpr Field kTotalSales[] = {{3, 0, K::Caption}};
// Record texts start with a 26-byte caption at offset 0, so in most tables the first byte field is
// at 26.
constexpr Field kGroups[] = {{3, 0, K::Caption}, {8, 26, K::Flags}, {9, 27, K::Flags}};
constexpr Field kDepartments[] = {
    {3, 0, K::Caption}, {18, 26, K::Byte}, {36, 27, K::Byte}, {6, 28, K::Flags}, {7, 29, K::Flags},
    {8, 30, K::Flags}, {9, 31, K::Flags}, {35, 32, K::Byte}, {10, 33, K::Flags}, {12, 34, K::Flags},
    {11, 35, K::Flags}, {37, 36, K::Byte}, {60, 37, K::Flags}, {61, 38, K::Flags}, {62, 39, K::Flags},
    {63, 40, K::Flags}};
// PLU records open with a BCD code at 1 (eight bytes, to 8), then the caption at 9 and the extra
// caption at 35, 26 bytes each. The twenty price levels lie 4 bytes apart from 81 (level k at 81 +
// 4(k - 1)), the cost u32 at 161, and three inventory fields at 167, 176 and 185, 9 bytes each for
// the status byte and BCD 8.
constexpr Field kPlu[] = {
    {2, 1, K::Code}, {3, 9, K::Caption}, {4, 35, K::ExtraCaption}, {5, 61, K::Word}, {38, 63, K::Word},
    {36, 65, K::Byte}, {6, 66, K::Flags}, {7, 67, K::Flags}, {8, 68, K::Flags}, {9, 69, K::Flags},
    {35, 70, K::Byte}, {10, 71, K::Flags}, {12, 72, K::Flags}, {11, 73, K::Flags}, {37, 74, K::Byte},
    {60, 75, K::Flags}, {61, 76, K::Flags}, {62, 77, K::Flags}, {63, 78, K::Flags}, {13, 79, K::Word},
    {40, 81, K::Price}, {41, 85, K::Price}, {42, 89, K::Price}, {43, 93, K::Price}, {44, 97, K::Price},
    {45, 101, K::Price}, {46, 105, K::Price}, {47, 109, K::Price}, {48, 113, K::Price},
    {49, 117, K::Price}, {50, 121, K::Price}, {51, 125, K::Price}, {52, 129, K::Price},
    {53, 133, K::Price}, {54, 137, K::Price}, {55, 141, K::Price}, {56, 145, K::Price},
    {57, 149, K::Price}, {58, 153, K::Price}, {59, 157, K::Price}, {14, 161, K::Cost},
    {15, 167, K::Inventory}, {16, 176, K::Inventory}, {17, 185, K::Inventory}};
// RecordFieldCodec does not read the offset of a List field, since it scans fixed positions; in
// each table that offset equals the count byte RecordLists uses for the list, here 38 and 39.
constexpr Field kTax[] = {
    {3, 0, K::Caption}, {20, 26, K::SignedLong}, {23, 30, K::SignedLong}, {6, 34, K::Flags},
    {7, 35, K::Flags}, {8, 36, K::Flags}, {9, 37, K::Flags}, {34, 39, K::List}, {33, 38, K::List}};
constexpr Field kClerks[] = {
    {3, 0, K::Caption}, {22, 26, K::Hex}, {24, 30, K::Hex}, {8, 34, K::Flags}, {9, 35, K::Flags},
    {20, 36, K::SignedLong}, {39, 40, K::List}, {64, 83, K::Byte}};
constexpr Field kSalesPersons[] = {
    {3, 0, K::Caption}, {22, 26, K::Hex}, {8, 30, K::Flags}, {9, 31, K::Flags}, {20, 32, K::SignedLong}};
constexpr Field kTenders[] = {
    {3, 0, K::Caption}, {6, 26, K::Flags}, {7, 27, K::Flags}, {8, 28, K::Flags}, {9, 29, K::Flags},
    {35, 30, K::Byte}, {19, 31, K::Byte}, {25, 32, K::Byte}};
constexpr Field kDrawers[] = {
    {3, 0, K::Caption}, {6, 26, K::Flags}, {7, 27, K::Flags}, {8, 28, K::Flags}, {9, 29, K::Flags},
    {26, 30, K::Byte}};
constexpr Field kPoRa[] = {
    {3, 0, K::Caption}, {6, 26, K::Flags}, {7, 27, K::Flags}, {8, 28, K::Flags}, {9, 29, K::Flags},
    {35, 30, K::Byte}, {19, 31, K::Byte}};
constexpr Field kDiscounts[] = {
    {3, 0, K::Caption}, {20, 26, K::SignedLong}, {23, 30, K::SignedLong}, {6, 34, K::Flags},
    {7, 35, K::Flags}, {8, 36, K::Flags}, {9, 37, K::Flags}, {35, 38, K::Byte}, {12, 39, K::Flags}};
constexpr Field kPlain[] = {
    {3, 0, K::Caption}, {6, 26, K::Flags}, {7, 27, K::Flags}, {8, 28, K::Flags}, {9, 29, K::Flags}};
constexpr Field kCurrencies[] = {
    {3, 0, K::Caption}, {20, 26, K::SignedLong}, {6, 30, K::Flags}, {7, 31, K::Flags},
    {8, 32, K::Flags}, {9, 33, K::Flags}, {27, 34, K::Prefix}, {19, 37, K::Byte}};
constexpr Field kUserReports[] = {
    {3, 0, K::Caption}, {6, 26, K::Flags}, {7, 27, K::Flags}, {8, 28, K::Flags}, {9, 29, K::Flags},
    {28, 30, K::List}};
// Table, room and account records: BCD code at 1, the limit's sign byte at 9 with its digits from
// 10, five 26-byte text lines from 18 to 147, then limited bytes at 148 and 149 and big-endian
// numbers from 150.
constexpr Field kBalanceTotals[] = {
    {2, 1, K::Code}, {29, 9, K::BalanceLimit}, {3, 18, K::TextLine}, {64, 148, K::LimitedByte},
    {67, 149, K::LimitedByte}, {20, 150, K::LongBE}, {23, 154, K::LongBE}, {68, 158, K::LongBE},
    {69, 162, K::WordBE}, {70, 164, K::LimitedWordBE}};
constexpr Field kMacros[] = {
    {3, 0, K::Caption}, {6, 26, K::Flags}, {7, 27, K::Flags}, {8, 28, K::Flags}, {9, 29, K::Flags},
    {30, 30, K::List}};
constexpr Field kMenus[] = {
    {3, 0, K::Caption}, {6, 26, K::Flags}, {7, 27, K::Flags}, {8, 28, K::Flags}, {9, 29, K::Flags},
    {40, 30, K::SignedLong}, {31, 44, K::List}};
constexpr Field kTransactionTypes[] = {
    {3, 0, K::Caption}, {6, 26, K::Flags}, {7, 27, K::Flags}, {8, 28, K::Flags}, {9, 29, K::Flags},
    {10, 30, K::Flags}, {64, 31, K::Byte}};
constexpr Field kSpecialItemizers[] = {
    {3, 0, K::Caption}, {20, 26, K::SignedLong}, {23, 30, K::SignedLong}, {6, 34, K::Flags},
    {7, 35, K::Flags}, {8, 36, K::Flags}, {9, 37, K::Flags}};
constexpr Field kLookUps[] = {
    {3, 0, K::Caption}, {6, 26, K::Flags}, {7, 27, K::Flags}, {8, 28, K::Flags}, {9, 29, K::Flags},
    {32, 30, K::List}};
// The three amounts are BCD from 31, 40 and 49; the action step list's count byte is at 57 with
// 16-byte steps from 58.
constexpr Field kActionTables[] = {
    {3, 0, K::Caption}, {6, 26, K::Flags}, {7, 27, K::Flags}, {8, 28, K::Flags}, {9, 29, K::Flags},
    {65, 31, K::Amount}, {21, 40, K::Amount}, {29, 49, K::Amount}, {66, 57, K::List}};
// Card table records have no caption; fields start at offset 0.
constexpr Field kCardTable[] = {
    {71, 0, K::SignedLong}, {72, 4, K::SignedLong}, {73, 8, K::Byte}, {64, 9, K::Byte},
    {70, 10, K::SignedWord}};
// clang-format on

std::span<const Field> layoutOf(int n)
{
    // Files without a table return an empty span, so field() gives nullopt and RecordFieldCodec
    // shows empty texts and refuses writes for them.
    switch (n) {
    case File::TotalSales:
        return kTotalSales;
    case File::Groups:
        return kGroups;
    case File::Departments:
        return kDepartments;
    case File::Plu:
        return kPlu;
    case File::Tax:
        return kTax;
    case File::Clerks:
        return kClerks;
    case File::SalesPersons:
        return kSalesPersons;
    case File::Tenders:
        return kTenders;
    case File::DrawerTotals:
        return kDrawers;
    case File::PaidOuts:
        return kPoRa;
    case File::Discounts:
        return kDiscounts;
    // These four files hold only a caption and four flag bytes and share one table.
    case File::Corrections:
    case File::BalanceFunctions:
    case File::Modifiers:
    case File::PriceLevels:
        return kPlain;
    case File::Currencies:
        return kCurrencies;
    case File::UserReports:
        return kUserReports;
    case File::TableTotals:
    case File::RoomTotals:
    case File::AccountTotals:
        return kBalanceTotals;
    case File::Macros:
        return kMacros;
    case File::Menus:
        return kMenus;
    case File::TransactionTypes:
        return kTransactionTypes;
    case File::SpecialItemizers:
        return kSpecialItemizers;
    case File::WindowLookUps:
    case File::CondimentTables:
        return kLookUps;
    case File::ActionTables:
        return kActionTables;
    case File::CardTable:
        return kCardTable;
    default:
        return {};
    }
}
} // namespace

std::span<const Field> fields(int n)
{
    return layoutOf(n);
}

// Linear search returning the first entry with the code, so only the first entry with a given code
// is ever found.
std::optional<Field> field(int n, int code)
{
    const auto list = layoutOf(n);
    const auto it
        = std::find_if(list.begin(), list.end(), [code](const Field& f) { return f.code == code; });
    if (it == list.end())
        return std::nullopt;
    return *it;
}

} // namespace RecordLayout

} // namespace tillwise::files
