/*
 * Describes, for each register file, the size combo boxes and flag check boxes an editing dialog
 * offers: their object names, captions and allowed values. What is offered depends on model
 * family, the 'R' variant, options and the country. sizes() and flags() only describe the choices.
 * currentIndex() and store() move a size choice between list index and stored value, and
 * flagValue() and storeFlag() do the same for a tick. A size choice with flagBit of 0 or more
 * lives in a file flag rather than a sizing field. The clerk sign-on count is split across a
 * sizing field and flag bit 6.
 */
#include "store/FileConfigChoices.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "store/ApplicationConfig.h"
#include "store/ModelLimits.h"

using namespace tillwise::base;

namespace tillwise::store {

namespace {
using F = SizingField;
using Item = FileConfigChoices::Item;
using SizeChoice = FileConfigChoices::SizeChoice;
using FlagChoice = FileConfigChoices::FlagChoice;

// Register file numbers used as switch cases; file 17, written TableTotals + 1, is treated like
// TableTotals.
enum File {
    Departments = 3,
    Plu = 4,
    Tax = 5,
    Clerks = 6,
    SalesPersons = 7,
    DrawerTotals = 9,
    UserReports = 14,
    TableTotals = 16,
    AccountTotals = 18,
    BalanceItemBlocks = 19,
    Journal = 21,
    Endorsement = 22,
    KeyboardLevels = 23,
    Macros = 24,
    Menus = 25,
    WindowLookUps = 29,
    CondimentTables = 30,
    ActionTables = 31,
    InvoiceTotals = 32,
    InterruptBuffers = 33,
    ExtraKeyboard = 35,
    Ftp = 38,
};

// Clerk "Sign On/Off Times" items above this index are stored as index - 8 with flag bit6.
constexpr int kSignOnPlain = 8;
// A sign-on item of value 12 (label "24") is stored as 4 with bit 6 set; values up to 8 are stored
// as they are with bit 6 cleared.
constexpr int kSignOnExtendedBit = 6;

// Inclusive range whose labels equal the values: numbers(0, 500, 50) gives eleven items, 0, 50 …
// 500.
QList<Item> numbers(int from, int to, int step = 1)
{
    QList<Item> items;
    for (int v = from; v <= to; v += step)
        items.append({ QString::number(v), v });
    return items;
}

// "0", "2", ... "16" digits: the stored value is the index, the byte count.
QList<Item> evenDigits(int count = 9)
{
    // evenDigits(17), used for clerk sign-on times, gives labels "0" to "32" and values 0 to 16.
    QList<Item> items;
    for (int i = 0; i < count; ++i)
        items.append({ QString::number(2 * i), i });
    return items;
}

// Condiment selections of 0, 8, 16, 24 or 32 condiments: the stored value is the byte count.
QList<Item> condiments()
{
    QList<Item> items;
    // Labels "0" to "32" in steps of 8, values 0 to 4.
    for (int i = 0; i <= 4; ++i)
        items.append({ QString::number(8 * i), i });
    return items;
}

bool familyOne(const ApplicationConfig& c)
{
    return c.modelFamily() == '1';
}
bool familyTwo(const ApplicationConfig& c)
{
    return c.modelFamily() == '2';
}
// Every family code other than '1' and '2' counts as family A.
bool familyA(const ApplicationConfig& c)
{
    return !familyOne(c) && !familyTwo(c);
}

QString caption(int text)
{
    return uiCaption(text);
}

SizeChoice captionSize()
{
    return { QStringLiteral("CB_caption"), QStringLiteral("Caption Size"), F::CaptionSize,
        numbers(0, 25) };
}

QList<Item> tableTextLines(const ApplicationConfig& c)
{
    // Family 1 allows 1 line for 'R' and 3 otherwise. Family 2 allows 6 only with option 385 on
    // and not 'R', else 2. Family A allows 6.
    if (familyOne(c))
        return numbers(0, c.isVariantR() ? 1 : 3);
    if (familyTwo(c))
        return numbers(0, c.option(385) && !c.isVariantR() ? 6 : 2);
    return numbers(0, 6);
}

QList<SizeChoice> pluSizes(const ApplicationConfig& c)
{
    const bool twelve = c.pricesOf12Digits();
    // Price levels run up to 4 in family 1, and otherwise up to 15 with 12-digit prices or 20
    // without.
    const int maxLevels = familyOne(c) ? 4 : (twelve ? 15 : 20);
    // Family 1 without 'R' has neither PLU condiments nor inventory amounts.
    const bool fullFamilyOne = !familyOne(c) || c.isVariantR();
    QList<SizeChoice> sizes = {
        captionSize(),
        { QStringLiteral("CB_extra_389"), caption(389), F::ExtraCaptionSize, numbers(0, 25) },
        { QStringLiteral("CB_code_92"), caption(92), F::CodeSize, evenDigits() },
        { QStringLiteral("CB_price_93"), caption(93), F::PriceSize, numbers(0, twelve ? 5 : 4) },
        { QStringLiteral("CB_levels_94"), caption(94), F::PriceLevels, numbers(1, maxLevels) },
    };
    // The list order is the order the dialog receives, so the two conditional entries keep their
    // places among the others.
    if (fullFamilyOne)
        sizes.append({ QStringLiteral("C_condi"), caption(388), F::CondimentSize, condiments() });
    sizes.append({ QStringLiteral("CB_cost_95"), caption(95), F::CostPriceSize,
        numbers(0, twelve ? 5 : 4) });
    sizes.append(
        { QStringLiteral("CB_invq_96"), caption(96), F::InventoryQuantitySize, evenDigits() });
    if (fullFamilyOne)
        sizes.append(
            { QStringLiteral("CB_inva_97"), caption(97), F::InventoryAmountSize, evenDigits() });
    sizes.append(
        { QStringLiteral("CB_invm_98"), caption(98), F::InventoryMinimumSize, evenDigits() });
    return sizes;
}

QList<SizeChoice> tableSizes(const ApplicationConfig& c)
{
    return {
        { QStringLiteral("CB_textsize_140"), caption(140), F::TextSize, numbers(0, 25) },
        { QStringLiteral("CB_code_92"), caption(92), F::CodeSize, evenDigits() },
        { QStringLiteral("CB_amount_80"), caption(80), F::AmountSize, evenDigits() },
        { QStringLiteral("CB_periods_142"), caption(142), F::Periods,
            numbers(0, familyA(c) ? 4 : 2) },
        { QStringLiteral("CB_lines_141"), caption(141), F::TextLines, tableTextLines(c) },
    };
}

FlagChoice flag(const char* name, int text, int file, int bit, bool inverted = false)
{
    return { QLatin1String(name), caption(text), file, bit, inverted };
}

// Family 1 loses the commission, sign-on and price-level flags. The first/last flag is bit 5 for
// clerks and bit 2 for sales persons.
QList<FlagChoice> personFlags(const ApplicationConfig& c, int file)
{
    QList<FlagChoice> flags;
    const bool full = !familyOne(c);
    if (full)
        flags << flag("CB_commission_155", 155, file, 0);
    flags << flag("CB_secret_156", 156, file, 1);
    if (file == Clerks) {
        if (full)
            flags << flag("CB_signon_157", 157, file, 2)
                  << flag("CB_pricelevel_1012", 1012, file, 3);
        flags << flag("CB_firstlast_1147", 1147, file, 5);
    } else {
        flags << flag("CB_firstlast_1147", 1147, file, 2);
    }
    return flags;
}

QList<FlagChoice> ftpFlags(const ApplicationConfig& c)
{
    QList<FlagChoice> flags;
    const int taxes = c.records(Tax);
    // One tax flag per tax record, at most eight: 3 tax records give bits 0 to 2, captioned with "
    // 1" to " 3"; bits 8 to 10 always follow.
    for (int k = 1; k <= 8; ++k) {
        if (taxes > k - 1)
            flags.append({ QStringLiteral("CB_tax%1_1198").arg(k),
                caption(1198) + QStringLiteral(" %1").arg(k), Ftp, k - 1 });
    }
    flags << flag("CB_counter_1213", 1213, Ftp, 8) << flag("CB_discount_1214", 1214, Ftp, 9)
          << flag("CB_tender_1355", 1355, Ftp, 10);
    return flags;
}
} // namespace

QList<SizeChoice> FileConfigChoices::sizes(const ApplicationConfig& c, int file)
{
    const int country = c.countryId();
    // For these three countries the report links list starts at 12 instead of 0.
    const bool fiscalLinks = country == ApplicationConfig::CountrySweden
        || country == ApplicationConfig::CountryBelgium
        || country == ApplicationConfig::CountryNorway;
    switch (file) {
    case Departments: {
        QList<SizeChoice> sizes = { captionSize() };
        // The condiment size is offered for departments only in family A or the 'R' variant.
        if (familyA(c) || c.isVariantR())
            sizes.append(
                { QStringLiteral("C_condi"), caption(388), F::CondimentSize, condiments() });
        return sizes;
    }
    case Plu:
        return pluSizes(c);
    case Tax: {
        QList<SizeChoice> sizes = { captionSize() };
        // A break-point choice appears only while the UI text table has a text for it.
        if (!uiText(TextId::RegularBreakPoints).isEmpty())
            sizes.append({ QStringLiteral("CB_regular_356"), caption(356), F::RegularBreakPoints,
                numbers(0, 50) });
        if (!uiText(TextId::IrregularBreakPoints).isEmpty())
            sizes.append({ QStringLiteral("CB_irregular_362"), caption(362),
                F::IrregularBreakPoints, numbers(0, 50) });
        return sizes;
    }
    case Clerks: {
        QList<SizeChoice> sizes = { captionSize() };
        // Family 1 clerks get only the caption size.
        if (!familyOne(c)) {
            sizes.append(
                { QStringLiteral("CB_signon"), caption(401), F::SignOnTimes, evenDigits(17) });
            sizes.append({ QStringLiteral("CB_periods"), caption(402), F::ReportTimePeriods,
                numbers(0, 4) });
        }
        return sizes;
    }
    case UserReports:
        return { captionSize(),
            { QStringLiteral("CB_links_143"), caption(143), F::ReportLinks,
                numbers(fiscalLinks ? 12 : 0, 38) } };
    case TableTotals:
    case TableTotals + 1:
    case AccountTotals:
        return tableSizes(c);
    case Journal:
        // The trailing 0 is the flag bit, so the format choice reads and writes file flag bit 0
        // rather than a sizing field: index 1 sets the bit.
        return { { QStringLiteral("CB_format_348"), caption(348), F::Flags,
                     { { caption(350), 0 }, { caption(349), 1 } }, 0 },
            { QStringLiteral("CB_textsize_140"), caption(140), F::LineSize, numbers(17, 48) } };
    case Endorsement:
        return { { QStringLiteral("CB_lines_141"), caption(141), F::TextLines, numbers(0, 99) },
            { QStringLiteral("CB_textsize_140"), caption(140), F::TextSize, numbers(0, 40) } };
    case Macros:
        return { captionSize(),
            { QStringLiteral("CB_keys_351"), caption(351), F::Keystrokes, numbers(0, 99) } };
    case Menus:
        return { captionSize(),
            { QStringLiteral("CB_items_352"), caption(352), F::Items, numbers(0, 12) } };
    case WindowLookUps:
    case CondimentTables:
        return { captionSize(),
            { QStringLiteral("CB_items_352"), caption(352), F::Items, numbers(0, 99) } };
    case ActionTables:
        return { captionSize(),
            { QStringLiteral("CB_steps_352"), caption(352), F::Steps, numbers(0, 10) } };
    case InterruptBuffers:
        return { { QStringLiteral("CB_lines_224"), caption(224), F::Lines, numbers(0, 500, 50) } };
    default:
        break;
    }
    // Any other file gets a caption size choice when it has that sizing field, and otherwise
    // nothing.
    if (ApplicationConfig::hasSizing(file, F::CaptionSize))
        return { captionSize() };
    return {};
}

QList<FlagChoice> FileConfigChoices::flags(const ApplicationConfig& c, int file)
{
    switch (file) {
    case Departments: {
        QList<FlagChoice> flags
            = { flag("CB_kp_99", 99, file, 0), flag("CB_group2_390", 390, file, 1) };
        if (familyA(c))
            flags << flag("CB_action_391", 391, file, 2);
        return flags;
    }
    case Plu: {
        QList<FlagChoice> flags = {
            flag("CB_link_150", 150, file, 6),
            flag("CB_kp_99", 99, file, 5),
            flag("CB_group2_390", 390, file, 9),
            flag("CB_action_391", 391, file, 7),
            flag("CB_dept2_392", 392, file, 8),
            flag("CB_options_151", 151, file, 1),
            flag("CB_print_152", 152, file, 0),
            flag("CB_tax_153", 153, file, 3),
            flag("CB_special_154", 154, file, 4),
        };
        if (!familyOne(c))
            flags << flag("CB_limit_383", 383, file, 2);
        return flags;
    }
    case Clerks:
    case SalesPersons:
        return personFlags(c, file);
    case DrawerTotals:
        return { flag("CB_cash_234", 234, file, 0) };
    case UserReports:
        return { flag("CB_firstlast_1147", 1147, file, 0) };
    case TableTotals:
    case TableTotals + 1:
    case AccountTotals:
        // The items flag is inverted: ticked means bit 1 is clear.
        return { flag("CB_limit_353", 353, file, 0), flag("CB_items_408", 408, file, 1, true),
            flag("CB_taxitem_409", 409, file, 2), flag("CB_free_225", 225, file, 3),
            flag("CB_pricelevel_1012", 1012, file, 4), flag("CB_discount_1013", 1013, file, 5),
            flag("CB_time_411", 411, file, 6), flag("CB_timelink_1080", 1080, file, 7),
            flag("CB_salesperson_73", 73, file, 8) };
    case BalanceItemBlocks:
        // The scan flag of balance item blocks is offered only while PLU codes have a nonzero
        // size.
        if (c.sizing(Plu, F::CodeSize) == 0)
            return {};
        return { flag("CB_scan_882", 882, file, 0) };
    case Journal:
        return { flag("CB_scan_882", 882, file, 1) };
    case KeyboardLevels:
    case ExtraKeyboard:
        // Both keyboard-level dialogs edit the one "Support Large Keyboards" flag of file 23.
        return { flag("CB_large_753", 753, KeyboardLevels, 0) };
    case InvoiceTotals:
        return { flag("CB_date_410", 410, file, 0), flag("CB_time_411", 411, file, 1),
            flag("CB_clerk_412", 412, file, 2) };
    case InterruptBuffers:
        return { flag("CB_scan_882", 882, file, 0) };
    case Ftp:
        return ftpFlags(c);
    default:
        return {};
    }
}

int FileConfigChoices::currentIndex(const ApplicationConfig& c, int file, const SizeChoice& choice)
{
    // A flag-backed choice reads as 1 or 0, matching the item values of such a list.
    std::int64_t current = choice.flagBit >= 0 ? (c.fileFlag(file, choice.flagBit) ? 1 : 0)
                                               : c.sizing(file, choice.field);
    // Bit 6 adds the 8 back: stored 4 with the bit set gives 12.
    if (file == Clerks && choice.field == F::SignOnTimes && c.fileFlag(Clerks, kSignOnExtendedBit))
        current += kSignOnPlain;
    for (int i = 0; i < choice.items.size(); ++i) {
        if (choice.items[i].value == current)
            return i;
    }
    // A stored value that is in no item shows as the first item; nothing is written until store()
    // is called.
    return 0;
}

void FileConfigChoices::store(ApplicationConfig& c, int file, const SizeChoice& choice, int index)
{
    // An index out of range changes nothing.
    if (index < 0 || index >= choice.items.size())
        return;
    const int value = choice.items[index].value;
    if (choice.flagBit >= 0) {
        c.setFileFlag(file, choice.flagBit, value != 0);
    } else if (file == Clerks && choice.field == F::SignOnTimes) {
        // Values above 8 go in as value minus 8 with bit 6 set, so 12 becomes 4; the bit is
        // cleared otherwise.
        c.setSizing(file, choice.field, value > kSignOnPlain ? value - kSignOnPlain : value);
        c.setFileFlag(file, kSignOnExtendedBit, value > kSignOnPlain);
    } else {
        c.setSizing(file, choice.field, value);
    }
}

bool FileConfigChoices::flagValue(const ApplicationConfig& c, const FlagChoice& choice)
{
    // An inverted choice shows a set bit as unticked.
    return c.fileFlag(choice.file, choice.bit) != choice.inverted;
}

void FileConfigChoices::storeFlag(ApplicationConfig& c, const FlagChoice& choice, bool ticked)
{
    // The inverse of flagValue(): ticking an inverted choice clears the bit.
    c.setFileFlag(choice.file, choice.bit, ticked != choice.inverted);
}

} // namespace tillwise::store
