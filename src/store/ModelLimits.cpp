#include "store/ModelLimits.h"

#include "store/ApplicationConfig.h"
#include "store/RegisterFileId.h"

#include <array>

namespace tillwise::store {

namespace {
// Columns: family 1, family 1 'R', family A, family 2, family 2 'R'; row n-1 = file n.
// clang-format off
constexpr std::array<std::array<int, 5>, 41> kLimits = {{
    {1, 1, 1, 1, 1},                       // 1 Total Sales
    {20, 20, 255, 20, 20},                 // 2 Groups
    {100, 100, 999, 100, 100},             // 3 Departments
    {20000, 20000, 55000, 10000, 10000},   // 4 PLU
    {8, 8, 8, 8, 8},                       // 5 Tax
    {50, 50, 999, 50, 50},                 // 6 Clerks
    {50, 50, 999, 50, 50},                 // 7 SalesPersons
    {8, 8, 99, 10, 10},                    // 8 Tenders
    {8, 8, 99, 16, 16},                    // 9 Drawer Totals
    {4, 4, 99, 4, 4},                      // 10 P.O. & R.A.
    {8, 8, 99, 8, 8},                      // 11 Discounts
    {6, 6, 99, 6, 6},                      // 12 Corrections
    {2, 2, 99, 2, 2},                      // 13 Currencies
    {10, 10, 99, 10, 10},                  // 14 User Reports
    {1, 8, 99, 99, 8},                     // 15 Balance Functions
    {5000, 100, 30000, 0, 50},             // 16 Table Totals
    {0, 0, 30000, 1000, 0},                // 17 Room Totals
    {0, 0, 30000, 0, 0},                   // 18 Account Totals
    {0, 400, 60000, 0, 400},               // 19 Balance Item Blocks
    {100, 100, 999, 0, 100},               // 20 Modifiers
    {50000, 50000, 1000000, 50000, 50000}, // 21 Electronic Journal
    {0, 2, 16, 0, 2},                      // 22 Endorsement Messages
    {0, 6, 8, 3, 3},                       // 23 Keyboard Levels
    {10, 10, 99, 10, 10},                  // 24 Macro's
    {0, 0, 99, 0, 99},                     // 25 Menu's
    {4, 4, 99, 4, 4},                      // 26 Price Levels
    {0, 0, 99, 0, 0},                      // 27 Transaction Types
    {4, 4, 8, 8, 8},                       // 28 Special Itemizers
    {0, 0, 99, 0, 0},                      // 29 Window Look Up's
    {0, 20, 99, 0, 20},                    // 30 Condiment Tables
    {0, 0, 99, 0, 0},                      // 31 Action Tables
    {0, 0, 999, 0, 0},                     // 32 Invoice Totals
    {16, 16, 99, 0, 0},                    // 33 Clerk Interrupt Buffers
    {0, 0, 10000, 0, 0},                   // 34 German ELV File
    {1, 6, 8, 1, 1},                       // 35 Levels Extra Keyboard
    {0, 0, 10000, 0, 0},                   // 36 Coupon In/Out File
    {0, 0, 100000, 0, 0},                  // 37 Report Journal
    {65535, 65535, 65535, 0, 0},           // 38 FTP Turnover Report File
    {1000, 1000, 1000, 0, 0},              // 39 Receipt Copy Buffer
    {0, 0, 0, 0, 0},                       // 40 (none)
    {0, 0, 999, 0, 0},                     // 41 Card Table
}};
// clang-format on
} // namespace

ModelLimits::Family ModelLimits::family(const ApplicationConfig& config)
{
    switch (config.modelFamily()) {
    case '1':
        return Family::One;
    case '2':
        return Family::Two;
    default:
        return Family::A;
    }
}

ModelLimits::Table ModelLimits::table(const ApplicationConfig& config)
{
    switch (family(config)) {
    case Family::One:
        return config.isVariantR() ? Table::Family1R : Table::Family1;
    case Family::Two:
        return config.isVariantR() ? Table::Family2R : Table::Family2;
    case Family::A:
        break;
    }
    return Table::FamilyA;
}

int ModelLimits::limit(Table table, int file)
{
    if (file < 1 || file > int(kLimits.size()))
        return 0;
    return kLimits[file - 1][int(table)];
}

int ModelLimits::family2GroupsLimit(const ApplicationConfig& config)
{
    return config.countryId() == ApplicationConfig::CountryNorway ? 25 : limit(Table::Family2, 2);
}

bool ModelLimits::fileExists(const ApplicationConfig& config, int file, bool serviceMode)
{
    if (file < 1 || file > ApplicationConfig::FileCount || file == RegisterFileId::CountryArea)
        return false;
    switch (family(config)) {
    case Family::A:
        return true;
    case Family::One:
        return limit(config, file) != 0;
    case Family::Two:
        if (!config.isVariantR()) {
            if (file == RegisterFileId::BalanceFunctions)
                return config.option(423) || config.option(385);
            if (file == RegisterFileId::RoomTotals)
                return config.option(385);
            if (file == RegisterFileId::InvoiceTotals)
                return config.records(RegisterFileId::InvoiceTotals) != 0;
        }
        return serviceMode || limit(config, file) != 0;
    }
    return false;
}

} // namespace tillwise::store
