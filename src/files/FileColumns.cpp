/*
 * Lists each register file's editor columns as field codes in display order. columns switches on
 * the file number and feeds a Builder, whose add drops a column when its condition is false, so
 * each layout reads as one sequence of guarded adds. The conditions come from RecordContext:
 * configured sizes, flag words, the language mode, and whether a related file has any records.
 * Each column's second value is 0, except on balance-file caption lines, which are numbered from
 * 1. An unknown file number yields no columns.
 */
#include "files/FileColumns.h"

#include "files/FieldCodes.h"
#include "store/RegisterFileId.h"

#include <algorithm>

namespace tillwise::files {

namespace File = store::RegisterFileId;

namespace FileColumns {

namespace {
using namespace FieldCodes;

class Builder {
public:
    void add(int code, bool when = true)
    {
        if (when)
            m_columns.push_back({ code, 0 });
    }
    // The comma only sequences the two adds; both use the same condition.
    void options(bool when = true) { add(Options1, when), add(Options2, when); }
    void print(bool when = true) { add(Print1, when), add(Print2, when); }
    void condiments(int size, bool when)
    {
        // At most four condiment columns are added, fewer when the size is smaller, and none when
        // `when` is false.
        for (int i = 0; when && i < std::min(size, 4); ++i)
            add(CondiFirst + i);
    }
    std::vector<Column> take() { return std::move(m_columns); }
    // Gives direct access for columns whose second value is not 0.
    std::vector<Column>& list() { return m_columns; }

private:
    std::vector<Column> m_columns;
};
} // namespace

std::vector<Column> columns(int n, const RecordContext& ctx)
{
    Builder b;
    // Where `lm` is passed, options and print columns appear only when languageModeOne is off.
    const bool lm = !ctx.languageModeOne;
    // A related file counts as present when it has at least one record.
    auto has = [&ctx](int file) { return ctx.recordsOf(file) > 0; };
    switch (n) {
    case File::TotalSales:
        b.add(Caption);
        break;
    case File::Groups:
        b.add(Caption), b.options();
        break;
    case File::Departments: {
        const quint16 f = ctx.departmentFlags;
        // The department flag word gates Group2 (0x02), KP (0x01) and Action (0x04, together with
        // action tables).
        b.add(Caption), b.add(Group, has(File::Groups)), b.add(Group2, f & 0x02), b.options(lm);
        b.add(Limit);
        b.print(lm), b.add(Tax, has(File::Tax)), b.add(Special, has(File::SpecialItemizers));
        b.add(KP, f & 0x01);
        b.add(Action, has(File::ActionTables) && (f & 0x04));
        b.condiments(ctx.departmentCondimentSize, has(File::CondimentTables));
        break;
    }
    case File::Plu: {
        const quint16 f = ctx.pluFlags;
        const bool store = f & 0x400;
        // The code and extra-caption columns appear only when their sizes are non-zero.
        b.add(CodeNumber, ctx.pluCodeSize), b.add(Caption),
            b.add(ExtraCaption, ctx.pluExtraCaptionSize);
        b.add(Dept), b.add(Dept2, f & 0x100), b.add(Group2, (f & 0x200) && has(File::Groups));
        // Price columns are capped at the 20 codes from PriceFirst to PriceLast; e.g. 3 levels
        // give codes 40, 41 and 42.
        for (int level = 0; level < std::min(ctx.pluPriceLevels, 20); ++level)
            b.add(PriceFirst + level);
        // The flag read as `store` forces the cost and inventory columns whatever their sizes.
        b.add(Cost, ctx.pluCostSize || store), b.add(Link, f & 0x40);
        b.add(Action, (f & 0x80) && has(File::ActionTables));
        b.condiments(ctx.pluCondimentSize, has(File::CondimentTables));
        b.add(InvQty, ctx.pluInventoryQuantitySize || store);
        b.add(InvAmt, ctx.pluInventoryAmountSize || store);
        // InvMin needs a minimum size and either a quantity or an amount size, unless `store` is
        // set.
        b.add(InvMin,
            ((ctx.pluInventoryQuantitySize || ctx.pluInventoryAmountSize)
                && ctx.pluInventoryMinimumSize)
                || store);
        b.options(lm && (f & 0x02)), b.add(Limit, f & 0x04), b.print(lm && (f & 0x01));
        b.add(Tax, (f & 0x08) && has(File::Tax));
        b.add(Special, (f & 0x10) && has(File::SpecialItemizers)), b.add(KP, f & 0x20);
        break;
    }
    case File::Tax:
        b.add(Caption), b.add(Rate), b.add(Exempt), b.options(), b.print();
        b.add(IrregularBreaks, ctx.taxIrregularBreakPoints),
            b.add(RegularBreaks, ctx.taxRegularBreakPoints);
        break;
    case File::Clerks: {
        const quint8 f = ctx.clerkFlags;
        b.add(Caption), b.options(lm), b.add(Secret, f & 0x02), b.add(SignOn, f & 0x04);
        b.add(Rate, f & 0x01), b.add(Level, f & 0x08);
        break;
    }
    case File::SalesPersons:
        b.add(Caption), b.options(), b.add(Secret, ctx.salesPersonFlags & 0x02);
        b.add(Rate, ctx.salesPersonFlags & 0x01);
        break;
    case File::Tenders:
        b.add(Caption), b.options(), b.add(Limit), b.print();
        b.add(Draw, has(File::DrawerTotals)), b.add(OverTender, has(File::DrawerTotals));
        break;
    case File::DrawerTotals:
        b.add(Caption), b.options(), b.print(), b.add(Curr, has(File::Currencies));
        break;
    case File::PaidOuts:
        b.add(Caption), b.options(), b.add(Limit), b.print(), b.add(Draw, has(File::DrawerTotals));
        break;
    case File::Discounts:
        b.add(Caption), b.add(Rate), b.add(Exempt), b.options();
        b.add(Special, has(File::SpecialItemizers)), b.add(Limit);
        b.print();
        break;
    case File::Currencies:
        b.add(Caption), b.add(Prefix), b.add(Rate), b.options(), b.print();
        b.add(Draw, has(File::DrawerTotals));
        break;
    case File::Corrections:
    case File::BalanceFunctions:
    case File::Modifiers:
    case File::PriceLevels:
        b.add(Caption), b.options(), b.print();
        break;
    case File::UserReports:
    case File::Macros:
    case File::WindowLookUps:
    case File::CondimentTables:
        b.add(Caption), b.options(), b.print();
        // Each of these files gets one list column: report links, macro keys, or look-up items for
        // window look-ups and condiment tables.
        b.add(n == File::UserReports ? ReportLinks : n == File::Macros ? MacroKeys : LookUpItems);
        break;
    case File::Menus:
        // Menus get a single price column followed by the menu-item list.
        b.add(Caption), b.options(), b.print(), b.add(PriceFirst), b.add(MenuItems);
        break;
    case File::TransactionTypes:
        b.add(Caption), b.options(), b.print(), b.add(Tax, has(File::Tax));
        b.add(Level, has(File::PriceLevels));
        break;
    case File::SpecialItemizers:
        b.add(Caption), b.add(Rate), b.add(Exempt), b.options(), b.print();
        break;
    case File::ActionTables:
        b.add(Caption), b.options(), b.print(), b.add(Match), b.add(Discount), b.add(AmountLimit);
        b.add(ActionSteps, ctx.actionSteps);
        break;
    case File::TableTotals:
    case File::RoomTotals:
    case File::AccountTotals: {
        const auto& t = ctx.balanceOf(n);
        const quint16 f = t.flags;
        // Balance files take their flags and sizes from balanceOf. Bit 0x20 brings in the discount
        // number, rate and exempt columns together.
        b.add(CodeNumber, t.codeSize), b.add(AmountLimit, f & 0x01), b.add(Level, f & 0x10);
        b.add(DiscNumber, f & 0x20), b.add(Rate, f & 0x20), b.add(Exempt, f & 0x20);
        b.add(TimeLink, f & 0x80), b.add(TimeUnit, f & 0x80);
        b.add(SalesPerson, (f & 0x100) && has(File::SalesPersons));
        // At most five caption lines, numbered from 1; e.g. 3 text lines give (Caption, 1),
        // (Caption, 2) and (Caption, 3).
        for (int line = 1; line <= std::min(t.textLines, 5); ++line)
            b.list().push_back({ Caption, line });
        break;
    }
    case File::CardTable:
        // Level appears only with more than one price level, and SalesPerson only when there are
        // at least two sales persons.
        b.add(Start), b.add(End), b.add(Type), b.add(Level, ctx.pluPriceLevels > 1);
        b.add(SalesPerson, ctx.recordsOf(File::SalesPersons) >= 2);
        break;
    default:
        // Any other file number leaves the builder empty.
        break;
    }
    return b.take();
}

} // namespace FileColumns

} // namespace tillwise::files
