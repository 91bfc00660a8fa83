#include "files/FileColumns.h"

#include "files/FieldCodes.h"

#include <algorithm>

namespace tillwise::files {

namespace FileColumns {

namespace {
using namespace FieldCodes;

class Builder {
public:
    void add(int code, bool when = true)
    {
        if (when)
            m_columns.push_back({code, 0});
    }
    void options(bool when = true) { add(Options1, when), add(Options2, when); }
    void print(bool when = true) { add(Print1, when), add(Print2, when); }
    void condiments(int size, bool when)
    {
        for (int i = 0; when && i < std::min(size, 4); ++i)
            add(CondiFirst + i);
    }
    std::vector<Column> take() { return std::move(m_columns); }
    std::vector<Column>& list() { return m_columns; }

private:
    std::vector<Column> m_columns;
};
}  // namespace

std::vector<Column> columns(int n, const RecordContext& ctx)
{
    Builder b;
    const bool lm = !ctx.languageModeOne;
    auto has = [&ctx](int file) { return ctx.recordsOf(file) > 0; };
    switch (n) {
    case 1:
        b.add(Caption);
        break;
    case 2:
        b.add(Caption), b.options();
        break;
    case 3: {
        const quint16 f = ctx.departmentFlags;
        b.add(Caption), b.add(Group, has(2)), b.add(Group2, f & 0x02), b.options(lm), b.add(Limit);
        b.print(lm), b.add(Tax, has(5)), b.add(Special, has(28)), b.add(KP, f & 0x01);
        b.add(Action, has(31) && (f & 0x04)), b.condiments(ctx.departmentCondimentSize, has(30));
        break;
    }
    case 4: {
        const quint16 f = ctx.pluFlags;
        const bool store = f & 0x400;
        b.add(CodeNumber, ctx.pluCodeSize), b.add(Caption), b.add(ExtraCaption, ctx.pluExtraCaptionSize);
        b.add(Dept), b.add(Dept2, f & 0x100), b.add(Group2, (f & 0x200) && has(2));
        for (int level = 0; level < std::min(ctx.pluPriceLevels, 20); ++level)
            b.add(PriceFirst + level);
        b.add(Cost, ctx.pluCostSize || store), b.add(Link, f & 0x40), b.add(Action, (f & 0x80) && has(31));
        b.condiments(ctx.pluCondimentSize, has(30));
        b.add(InvQty, ctx.pluInventoryQuantitySize || store);
        b.add(InvAmt, ctx.pluInventoryAmountSize || store);
        b.add(InvMin, ((ctx.pluInventoryQuantitySize || ctx.pluInventoryAmountSize)
                       && ctx.pluInventoryMinimumSize) || store);
        b.options(lm && (f & 0x02)), b.add(Limit, f & 0x04), b.print(lm && (f & 0x01));
        b.add(Tax, (f & 0x08) && has(5)), b.add(Special, (f & 0x10) && has(28)), b.add(KP, f & 0x20);
        break;
    }
    case 5:
        b.add(Caption), b.add(Rate), b.add(Exempt), b.options(), b.print();
        b.add(IrregularBreaks, ctx.taxIrregularBreakPoints), b.add(RegularBreaks, ctx.taxRegularBreakPoints);
        break;
    case 6: {
        const quint8 f = ctx.clerkFlags;
        b.add(Caption), b.options(lm), b.add(Secret, f & 0x02), b.add(SignOn, f & 0x04);
        b.add(Rate, f & 0x01), b.add(Level, f & 0x08);
        break;
    }
    case 7:
        b.add(Caption), b.options(), b.add(Secret, ctx.salesPersonFlags & 0x02);
        b.add(Rate, ctx.salesPersonFlags & 0x01);
        break;
    case 8:
        b.add(Caption), b.options(), b.add(Limit), b.print(), b.add(Draw, has(9)), b.add(OverTender, has(9));
        break;
    case 9:
        b.add(Caption), b.options(), b.print(), b.add(Curr, has(13));
        break;
    case 10:
        b.add(Caption), b.options(), b.add(Limit), b.print(), b.add(Draw, has(9));
        break;
    case 11:
        b.add(Caption), b.add(Rate), b.add(Exempt), b.options(), b.add(Special, has(28)), b.add(Limit);
        b.print();
        break;
    case 13:
        b.add(Caption), b.add(Prefix), b.add(Rate), b.options(), b.print(), b.add(Draw, has(9));
        break;
    case 12:
    case 15:
    case 20:
    case 26:
        b.add(Caption), b.options(), b.print();
        break;
    case 14:
    case 24:
    case 29:
    case 30:
        b.add(Caption), b.options(), b.print();
        b.add(n == 14 ? ReportLinks : n == 24 ? MacroKeys : LookUpItems);
        break;
    case 25:
        b.add(Caption), b.options(), b.print(), b.add(PriceFirst), b.add(MenuItems);
        break;
    case 27:
        b.add(Caption), b.options(), b.print(), b.add(Tax, has(5)), b.add(Level, has(26));
        break;
    case 28:
        b.add(Caption), b.add(Rate), b.add(Exempt), b.options(), b.print();
        break;
    case 31:
        b.add(Caption), b.options(), b.print(), b.add(Match), b.add(Discount), b.add(AmountLimit);
        b.add(ActionSteps, ctx.actionSteps);
        break;
    case 16:
    case 17:
    case 18: {
        const auto& t = ctx.balanceOf(n);
        const quint16 f = t.flags;
        b.add(CodeNumber, t.codeSize), b.add(AmountLimit, f & 0x01), b.add(Level, f & 0x10);
        b.add(DiscNumber, f & 0x20), b.add(Rate, f & 0x20), b.add(Exempt, f & 0x20);
        b.add(TimeLink, f & 0x80), b.add(TimeUnit, f & 0x80), b.add(SalesPerson, (f & 0x100) && has(7));
        for (int line = 1; line <= std::min(t.textLines, 5); ++line)
            b.list().push_back({Caption, line});
        break;
    }
    case 41:
        b.add(Start), b.add(End), b.add(Type), b.add(Level, ctx.pluPriceLevels > 1);
        b.add(SalesPerson, ctx.recordsOf(7) >= 2);
        break;
    default:
        break;
    }
    return b.take();
}

}  // namespace FileColumns

}  // namespace tillwise::files
