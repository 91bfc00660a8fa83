#pragma once

#include <QString>

namespace tillwise::store {

/// The numbers of the register files. A number names the file everywhere: in the
/// configuration record (sizing block n, memory map entry n - 1), in the PC file's
/// extension (".V" + two digits) and on the link, so the enumerators convert to int
/// freely and their values never change.
///
/// Files 1..41 have a sizing block (40 has none); the files above 41 are register memory
/// areas and PC files that belong to other files or to the configuration.
namespace RegisterFileId {
enum Id : int {
    TotalSales = 1,
    Groups = 2,
    Departments = 3,
    Plu = 4,
    Tax = 5,
    Clerks = 6,
    SalesPersons = 7,
    Tenders = 8,
    DrawerTotals = 9,
    PaidOuts = 10,
    Discounts = 11,
    Corrections = 12,
    Currencies = 13,
    UserReports = 14,
    BalanceFunctions = 15,
    TableTotals = 16,
    RoomTotals = 17,
    AccountTotals = 18,
    BalanceItemBlocks = 19,
    Modifiers = 20,
    Journal = 21,
    Endorsement = 22,
    KeyboardLevels = 23,
    Macros = 24,
    Menus = 25,
    PriceLevels = 26,
    TransactionTypes = 27,
    SpecialItemizers = 28,
    WindowLookUps = 29,
    CondimentTables = 30,
    ActionTables = 31,
    InvoiceTotals = 32,
    InterruptBuffers = 33,
    GermanElv = 34,
    LevelsExtraKeyboard = 35,
    Coupons = 36,
    ReportJournal = 37,
    FtpTurnover = 38,
    ReceiptCopy = 39,
    CountryArea = 40, ///< memory area of the Scandinavian and Belgian country options
    CardTable = 41,
    GermanArea = 43, ///< memory area of the German country option
    UpperKeyCodes = 58, ///< key codes 129..256 of each keyboard level (Large Keyboards)
    ScreenLogo = 59,
    GraphicLogo2 = 60,
    GraphicLogo = 61,
    PluCodeIndex = 62,
};

/// The extension of file n's PC file: ".V" and the two-digit file number.
inline QString extension(int n)
{
    return QStringLiteral(".V%1").arg(n, 2, 10, QLatin1Char('0'));
}
} // namespace RegisterFileId

} // namespace tillwise::store
