/*
 * Holds a fixed table describing register files 1..41 and 58, and looks entries up by file number.
 * Each entry gives a UI name text, the size of one record in the PC file, a register-side file
 * number, whether an editor exists and when the data is kept. Files without a PC record have
 * record size and register file 0. File 58 reuses the Keyboard Levels name text 122 with 256-byte
 * records.
 */
#include "store/RegisterFileTable.h"

#include "store/RegisterFileId.h"

#include <algorithm>

namespace tillwise::store::RegisterFileTable {

namespace {
namespace File = RegisterFileId;

// clang-format off
constexpr Entry kEntries[] = {
    // {file, name text, PC record size, register file, editor, kept}
    {File::TotalSales, 100, 28, 256, true, Keep::WithRecords},
    {File::Groups, 101, 28, 1900, true, Keep::WithRecords},
    {File::Departments, 102, 43, 5000, true, Keep::WithRecords},
    {File::Plu, 103, 194, 10000, true, Keep::WithRecords},
    {File::Tax, 104, 140, 260, true, Keep::WithRecords},
    {File::Clerks, 105, 97, 2000, true, Keep::WithRecords},
    {File::SalesPersons, 106, 36, 3000, true, Keep::WithRecords},
    {File::Tenders, 107, 33, 700, true, Keep::WithRecords},
    {File::DrawerTotals, 108, 35, 800, true, Keep::WithRecords},
    {File::PaidOuts, 109, 32, 900, true, Keep::WithRecords},
    {File::Discounts, 110, 40, 1000, true, Keep::WithRecords},
    {File::Corrections, 111, 30, 1100, true, Keep::WithRecords},
    {File::Currencies, 112, 38, 1200, true, Keep::WithRecords},
    {File::UserReports, 113, 491, 1700, true, Keep::WithRecords},
    {File::BalanceFunctions, 114, 30, 1300, true, Keep::WithRecords},
    {File::TableTotals, 115, 174, 249, true, Keep::WhenCarrying},
    {File::RoomTotals, 116, 174, 250, true, Keep::WhenCarrying},
    {File::AccountTotals, 117, 174, 251, true, Keep::WhenCarrying},
    {File::BalanceItemBlocks, 118, 0, 0, false, Keep::Never},
    {File::Modifiers, 119, 30, 4000, true, Keep::WithRecords},
    {File::Journal, 120, 0, 0, false, Keep::Never},
    {File::Endorsement, 121, 4061, 253, false, Keep::WithRecords},
    {File::KeyboardLevels, 122, 282, 252, false, Keep::WithRecords},
    {File::Macros, 123, 130, 1500, true, Keep::WithRecords},
    {File::Menus, 124, 201, 600, true, Keep::WithRecords},
    {File::PriceLevels, 125, 30, 300, true, Keep::WithRecords},
    {File::TransactionTypes, 126, 32, 400, true, Keep::WithRecords},
    {File::SpecialItemizers, 127, 38, 280, true, Keep::WithRecords},
    {File::WindowLookUps, 128, 229, 1600, true, Keep::WithRecords},
    {File::CondimentTables, 129, 229, 1400, true, Keep::WithRecords},
    {File::ActionTables, 130, 218, 500, true, Keep::WithRecords},
    {File::InvoiceTotals, 131, 0, 0, false, Keep::Never},
    {File::InterruptBuffers, 132, 0, 0, false, Keep::Never},
    {File::GermanElv, 133, 0, 0, false, Keep::Never},
    {File::LevelsExtraKeyboard, 134, 538, 14, false, Keep::WhenNonEmpty},
    {File::Coupons, 1145, 0, 0, false, Keep::Never},
    {File::ReportJournal, 1146, 0, 0, false, Keep::Never},
    {File::FtpTurnover, 1179, 0, 0, false, Keep::Never},
    {File::ReceiptCopy, 1203, 0, 0, false, Keep::Never},
    {File::CountryArea, 0, 0, 0, false, Keep::Never},
    {File::CardTable, 1359, 12, 242, true, Keep::WhenNonEmpty},
    {File::UpperKeyCodes, 122, 256, 243, false, Keep::LargeKeyboards},
};
// clang-format on
} // namespace

// Linear search over the table; find_if returns the first entry whose number matches. Numbers with
// no entry, such as 42..57 or 59..62, give nullopt.
std::optional<Entry> entry(int n)
{
    const auto it = std::find_if(
        std::begin(kEntries), std::end(kEntries), [n](const Entry& e) { return e.number == n; });
    if (it == std::end(kEntries))
        return std::nullopt;
    return *it;
}

std::span<const Entry> entries()
{
    // The span views the static table, so it stays valid for the whole run of the program.
    return kEntries;
}

int pcRecordSize(int n)
{
    const auto e = entry(n);
    // An unlisted number gives 0, the same as listed files without a PC record such as Journal
    // (21).
    return e ? e->pcRecordSize : 0;
}

} // namespace tillwise::store::RegisterFileTable
