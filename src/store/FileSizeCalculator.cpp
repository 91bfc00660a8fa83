/*
 * Derives how much register memory each file takes from the sizing values in ApplicationConfig.
 * compute looks the file up in a table that pairs it with a data-size formula, a shape and an
 * extra byte count; PLU has its own routine. The formula runs first, and some formulas write back
 * computed flags or clamp fields. For the Report shape, reportSize then sizes every report pointer
 * and stores those sizes in the layout. The shape, plus the exchanged-file list on family 2,
 * decides which size fields are written into the record and how the result splits into record size
 * and report part. Formulas read other files' record counts, so results follow whatever counts the
 * record holds at the time of the call.
 */
#include "store/FileSizeCalculator.h"

#include "store/ApplicationConfig.h"
#include "store/ModelLimits.h"
#include "store/RegisterFileId.h"

#include <algorithm>
#include <bit>

namespace tillwise::store {

namespace {
using F = SizingField;
using Config = ApplicationConfig;

using namespace RegisterFileId;

std::int64_t records(const Config& c, int file)
{
    return c.sizing(file, F::Records);
}
std::int64_t value(const Config& c, int file, F field)
{
    return c.sizing(file, field);
}
std::int64_t cap(const Config& c, int file)
{
    return c.sizing(file, F::CaptionSize);
}
bool flag(const Config& c, int file, int bit)
{
    return c.fileFlag(file, bit);
}
// Adds `add` only when `condition` is nonzero, so both counts and flags serve as conditions;
// ifAny(records(c, Tax), 1) adds a byte only when Tax has records.
std::int64_t ifAny(std::int64_t condition, std::int64_t add)
{
    return condition ? add : 0;
}
std::int64_t lineBytes(const Config& c)
{
    // Bytes of one journal or buffer line: 19 with 12-digit prices, otherwise 11.
    return c.pricesOf12Digits() ? 19 : 11;
}
std::int64_t pluCode(const Config& c)
{
    // PLU code size; 0 means PLU records carry no code, and several formulas use it as a
    // condition.
    return value(c, Plu, F::CodeSize);
}

// Data sizes of the files other than PLU. Some also write computed flags or caps.
std::int64_t captionPlus2(Config& c, int n)
{
    return 2 + cap(c, n);
}

// The Groups link takes 1 byte, or 2 with flag 1. The Tax, Special Itemizers and Action Tables
// links take a byte only when those files have records, and Action Tables also needs flag 2. The
// condiment part counts only when Condiment Tables has records.
std::int64_t departments(Config& c, int n)
{
    return ifAny(records(c, Groups), 1 + ifAny(flag(c, n, 1), 1)) + 2 + 2 + 1
        + ifAny(records(c, Tax), 1) + ifAny(records(c, SpecialItemizers), 1)
        + ifAny(records(c, CondimentTables), value(c, n, F::CondimentSize))
        + ifAny(flag(c, n, 0), 1) + ifAny(flag(c, n, 2) && records(c, ActionTables), 1) + cap(c, n);
}

std::int64_t tax(Config& c, int n)
{
    // Each break-point table that is present takes its count plus one byte. With 3 regular, no
    // irregular and caption 10, the size is 12 + 10 + 4 = 26.
    const auto regular = value(c, n, F::RegularBreakPoints);
    const auto irregular = value(c, n, F::IrregularBreakPoints);
    return 12 + cap(c, n) + ifAny(regular, regular + 1) + ifAny(irregular, irregular + 1);
}

std::int64_t clerks(Config& c, int n)
{
    // Flag 0 widens the base from 2 to 6 bytes.
    std::int64_t size = (flag(c, n, 0) ? 6 : 2) + ifAny(flag(c, n, 1), 4) + ifAny(flag(c, n, 2), 4)
        + ifAny(flag(c, n, 3), 1) + cap(c, n);
    const auto times = value(c, n, F::SignOnTimes);
    // Flag 4 is derived: it is set exactly when sign-on times exist, and only then is their area
    // added (1 + 8 per time, 64 more with flag 6, 4 per report period). With flag 0, two times,
    // caption 8 and nothing else, the size is 6 + 8 + 1 + 16 = 31.
    if (times) {
        size += 1 + 8 * times + ifAny(flag(c, n, 6), 64) + 4 * value(c, n, F::ReportTimePeriods);
        c.setFileFlag(n, 4, true);
    } else {
        c.setFileFlag(n, 4, false);
    }
    // Flag 5 adds 32 bytes whether or not sign-on times exist.
    return size + ifAny(flag(c, n, 5), 32);
}

std::int64_t salesPersons(Config& c, int n)
{
    return (flag(c, n, 0) ? 6 : 2) + ifAny(flag(c, n, 1), 4) + cap(c, n) + ifAny(flag(c, n, 2), 32);
}

std::int64_t tenders(Config& c, int n)
{
    return 5 + cap(c, n) + ifAny(records(c, DrawerTotals), 2);
}

std::int64_t drawers(Config& c, int n)
{
    // The flag 0 amount follows the price width: 8 bytes with 12-digit prices, else 4.
    return 4 + cap(c, n) + ifAny(records(c, Currencies), 1)
        + ifAny(flag(c, n, 0), c.pricesOf12Digits() ? 8 : 4);
}

std::int64_t paidOuts(Config& c, int n)
{
    return 5 + cap(c, n) + ifAny(records(c, DrawerTotals), 1);
}
std::int64_t discounts(Config& c, int n)
{
    return 5 + ifAny(records(c, SpecialItemizers), 1) + 8 + cap(c, n);
}
std::int64_t captionPlus4(Config& c, int n)
{
    return 4 + cap(c, n);
}
std::int64_t currencies(Config& c, int n)
{
    return 8 + cap(c, n) + 3 + ifAny(records(c, DrawerTotals), 1);
}

std::int64_t userReports(Config& c, int n)
{
    return 12 * value(c, n, F::ReportLinks) + 9 + cap(c, n) + ifAny(flag(c, n, 0), 12);
}

// Table, Room and Account Totals. Account Totals use their own amount size throughout.
std::int64_t totals(Config& c, int n)
{
    const auto amount = value(c, n, F::AmountSize);
    const auto salesPersons = records(c, SalesPersons);
    std::int64_t size = 7;
    // Whenever any of these options is on, text lines are clamped to 5 in the record before they
    // are multiplied below. The sales person link takes 2 bytes once there are more than 255 sales
    // persons.
    if (flag(c, n, 4) || flag(c, n, 5) || flag(c, n, 7) || (flag(c, n, 8) && salesPersons)) {
        if (value(c, n, F::TextLines) > 5)
            c.setSizing(n, F::TextLines, 5);
        size += ifAny(flag(c, n, 4), 1) + ifAny(flag(c, n, 5), 9) + ifAny(flag(c, n, 7), 6)
            + ifAny(flag(c, n, 8) && salesPersons, salesPersons > 255 ? 2 : 1);
    }
    size += ifAny(flag(c, n, 6), 4);
    // Adds the text area, one amount per period and the code. For example, 3 lines of 20, 2
    // periods of amount 6 and code 4 add 60 + 12 + 4 = 76.
    size += value(c, n, F::TextLines) * value(c, n, F::TextSize) + value(c, n, F::Periods) * amount
        + value(c, n, F::CodeSize);
    size += ifAny(flag(c, n, 0), amount);
    // Flag 2 keeps one amount per Tax record plus one byte.
    size += ifAny(flag(c, n, 2), amount * records(c, Tax) + 1);
    return size;
}

std::int64_t balanceItemBlocks(Config& c, int n)
{
    // With flag 0 and a nonzero PLU code size, room for 10 PLU codes follows the fixed block.
    return (c.pricesOf12Digits() ? 192 : 112) + ifAny(pluCode(c) && flag(c, n, 0), 10 * pluCode(c));
}

std::int64_t journal(Config& c, int n)
{
    // With flag 0 the entry is one standard line, plus a PLU code with flag 1; otherwise it is
    // LineSize, with 17 used when that is zero.
    if (flag(c, n, 0))
        return lineBytes(c) + ifAny(flag(c, n, 1), pluCode(c));
    const auto line = value(c, n, F::LineSize);
    return line ? line : 17;
}

std::int64_t endorsement(Config& c, int n)
{
    return 41 * value(c, n, F::TextLines) + 2;
}
std::int64_t keyboardLevels(Config&, int)
{
    return 282;
}
std::int64_t macros(Config& c, int n)
{
    return 5 + cap(c, n) + value(c, n, F::Keystrokes);
}

std::int64_t menus(Config& c, int n)
{
    // Flag 0 is forced on every time this size is computed.
    c.setFileFlag(n, 0, true);
    return 13 * value(c, n, F::Items) + 9 + cap(c, n);
}

std::int64_t transactionTypes(Config& c, int n)
{
    return 4 + cap(c, n) + ifAny(records(c, Tax), 1) + ifAny(records(c, PriceLevels), 1);
}

std::int64_t captionPlus12(Config& c, int n)
{
    return 12 + cap(c, n);
}
std::int64_t itemTables(Config& c, int n)
{
    return 5 + cap(c, n) + 2 * value(c, n, F::Items);
}

std::int64_t actionTables(Config& c, int n)
{
    // Takes the period 0 amount size; 4 is used when it is zero.
    const std::int64_t amount1 = c.reportTotalizerSizes().size(0, ReportTotalizerSizes::Amount);
    const std::int64_t a = amount1 ? amount1 : 4;
    const auto tax = records(c, Tax);
    const auto itemizers = records(c, SpecialItemizers);
    // One step holds two amounts and a byte (9 bytes by default) plus a PLU reference: the code
    // size, or else 2 bytes, or 3 above 9999 PLU records.
    const std::int64_t stepSize = (amount1 ? 2 * amount1 + 1 : 9)
        + (pluCode(c) ? pluCode(c) : (records(c, Plu) > 9999 ? 3 : 2));
    // The record fits whichever is larger, the tax and itemizer totals or the steps. With amount
    // 6, 4 taxes, no itemizers, 10 steps and 5000 codeless PLUs: a = 6, step = 13 + 2 = 15, block
    // = max(7 * 5, 150) = 150, total 6 + caption + 30 + 150.
    const std::int64_t block
        = std::max((a + 1) * (ifAny(tax, tax + 1) + ifAny(itemizers, itemizers + 1)),
            value(c, n, F::Steps) * stepSize);
    return 6 + cap(c, n) + 5 * a + block;
}

std::int64_t invoices(Config& c, int n)
{
    // The flag 2 clerk link takes 2 bytes above 255 clerks.
    return (c.pricesOf12Digits() ? 11 : 6) + ifAny(flag(c, n, 0), 3) + ifAny(flag(c, n, 1), 2)
        + ifAny(flag(c, n, 2), records(c, Clerks) > 255 ? 2 : 1);
}

std::int64_t interruptBuffers(Config& c, int n)
{
    // The size is lines times the line width, and with flag 0 each line also carries a PLU code.
    return value(c, n, F::Lines) * (lineBytes(c) + ifAny(flag(c, n, 0), pluCode(c)));
}

std::int64_t fixed28(Config&, int)
{
    return 28;
}
std::int64_t fixed538(Config&, int)
{
    return 538;
}
std::int64_t fixed13(Config&, int)
{
    return 13;
}
std::int64_t fixed81(Config&, int)
{
    return 81;
}
std::int64_t fixed12(Config&, int)
{
    return 12;
}

std::int64_t ftpTurnover(Config& c, int n)
{
    // Bits 0-7 survive only for indexes below the Tax record count; the others are cleared and
    // written back. With 3 taxes and flags 0x1FF the low byte becomes 0x07, giving 10 + 4 * 3 + 10
    // (bit 8) = 32.
    int flags = c.fileFlags(n);
    const auto taxes = records(c, Tax);
    for (int k = 0; k < 8; ++k)
        if (k >= taxes)
            flags &= ~(1 << k);
    c.setFileFlags(n, flags);
    return 10 + 4 * std::popcount(unsigned(flags & 0xFF)) + ifAny(flags & (1 << 8), 10)
        + ifAny(flags & (1 << 9), 4) + ifAny(flags & (1 << 10), 11);
}

std::int64_t receiptCopy(Config& c, int)
{
    return lineBytes(c) + pluCode(c);
}

// Decides how a file's data and report sizes combine, and which size fields compute writes back.
enum class Shape {
    Report, // recordSize = data size + report size
    Data, // the data size is the record size
    Unstored // the size is not kept in the record
};

// One table row; compute finds it by file id through formula().
struct Formula {
    int file;
    std::int64_t (*dataSize)(Config&, int);
    Shape shape;
    int extra; // bytes added to memory besides the records
};

// clang-format off
constexpr Formula kFormulas[] = {
    {TotalSales, captionPlus2, Shape::Report, 0},     {Groups, captionPlus2, Shape::Report, 0},
    {Departments, departments, Shape::Report, 0},     {Tax, tax, Shape::Report, 0},
    {Clerks, clerks, Shape::Data, 0},                 {SalesPersons, salesPersons, Shape::Data, 0},
    {Tenders, tenders, Shape::Report, 0},             {DrawerTotals, drawers, Shape::Report, 0},
    {PaidOuts, paidOuts, Shape::Report, 0},           {Discounts, discounts, Shape::Report, 0},
    {Corrections, captionPlus4, Shape::Report, 0},    {Currencies, currencies, Shape::Report, 0},
    {UserReports, userReports, Shape::Data, 0},       {BalanceFunctions, captionPlus4, Shape::Report, 0},
    {TableTotals, totals, Shape::Data, 0},            {RoomTotals, totals, Shape::Data, 0},
    {AccountTotals, totals, Shape::Data, 0},          {BalanceItemBlocks, balanceItemBlocks, Shape::Unstored, 2},
    {Modifiers, captionPlus4, Shape::Data, 0},        {Journal, journal, Shape::Unstored, 8},
    {Endorsement, endorsement, Shape::Data, 0},       {KeyboardLevels, keyboardLevels, Shape::Data, 0},
    {Macros, macros, Shape::Data, 0},                 {Menus, menus, Shape::Report, 0},
    {PriceLevels, captionPlus4, Shape::Report, 0},    {TransactionTypes, transactionTypes, Shape::Report, 0},
    {SpecialItemizers, captionPlus12, Shape::Report, 0}, {WindowLookUps, itemTables, Shape::Data, 0},
    {CondimentTables, itemTables, Shape::Data, 0},    {ActionTables, actionTables, Shape::Report, 0},
    {InvoiceTotals, invoices, Shape::Data, 2},        {InterruptBuffers, interruptBuffers, Shape::Data, 0},
    {GermanElv, fixed28, Shape::Data, 4},             {LevelsExtraKeyboard, fixed538, Shape::Data, 256},
    {Coupons, fixed13, Shape::Data, 2},               {ReportJournal, fixed81, Shape::Data, 8},
    {FtpTurnover, ftpTurnover, Shape::Data, 8},       {ReceiptCopy, receiptCopy, Shape::Data, 2},
    {CardTable, fixed12, Shape::Data, 0},
};

// Files whose size fields change meaning on family 2: the report part goes to the
// report areas.
constexpr int kFamilyTwoExchanged[] = {TotalSales, Groups, Departments, Tax, Tenders, DrawerTotals,
                                       PaidOuts, Discounts, Corrections, Currencies, SpecialItemizers};
// clang-format on

const Formula* formula(int file)
{
    // Linear search; a file missing from the table gives nullptr, and compute then returns a
    // default FileSize of zeros.
    for (const Formula& f : kFormulas)
        if (f.file == file)
            return &f;
    return nullptr;
}
} // namespace

// The family is read once here, and this calculator keeps using it for all later calls.
FileSizeCalculator::FileSizeCalculator(ApplicationConfig& config)
    : m_config(config)
    , m_familyTwo(ModelLimits::family(config) == ModelLimits::Family::Two)
{
}

std::int64_t FileSizeCalculator::reportSize(int file)
{
    // Files without a report layout have no report totalizers.
    if (!ApplicationConfig::hasReportLayout(file))
        return 0;
    const ReportTotalizerSizes sizes = m_config.reportTotalizerSizes();
    // Pointer 0 counts once, pointer 1 once per clerk, pointer 2 once per sales person, and the
    // others once per zone of their zone kind.
    const std::int64_t multipliers[ReportLayout::Pointers] = {
        1,
        records(m_config, Clerks),
        records(m_config, SalesPersons),
        m_config.timeZoneCount(),
        m_config.dayOfWeekZoneCount(),
        m_config.dayOfMonthZoneCount(),
        m_config.dateToDateZoneCount(),
    };
    ReportLayout layout = m_config.reportLayout(file);
    std::int64_t total = 0;
    for (int p = 0; p < ReportLayout::Periods; ++p) {
        const int cc = sizes.size(p, ReportTotalizerSizes::CustomerCount);
        const int qty = sizes.size(p, ReportTotalizerSizes::Quantity);
        const int amt = sizes.size(p, ReportTotalizerSizes::Amount);
        for (int j = 0; j < ReportLayout::Pointers; ++j) {
            // Selection bits: 0x01 adds a customer count, 0x02 a quantity and 0x04 an amount. Any
            // value above 7 adds a byte, plus a quantity with 0x08, and each of 0x10 to 0x80 adds
            // an amount.
            const int s = layout.selection(p, j);
            int size = 0;
            if (s & 0x01)
                size = cc;
            if (s & 0x02)
                size += qty;
            if (s & 0x04)
                size += amt;
            if (s > 7) {
                size += 1;
                if (s & 0x08)
                    size += qty;
            }
            for (const int bit : { 0x10, 0x20, 0x40, 0x80 })
                if (s & bit)
                    size += amt;
            // Used sizes are stored one higher, and empty ones as 0. For example, s = 0x06 with
            // quantity 4 and amount 6 gives 10, stored as 11, and with 20 clerks pointer 1 adds
            // 220.
            const std::uint8_t written = size ? std::uint8_t(size + 1) : 0;
            layout.setSize(p, j, written);
            total += std::int64_t(written) * multipliers[j];
        }
    }
    // The layout with its new size bytes is written back once, after all periods.
    m_config.setReportLayout(file, layout);
    return total;
}

FileSize FileSizeCalculator::compute(int file)
{
    if (file == Plu)
        return computePlu();
    const Formula* f = formula(file);
    if (!f)
        return {};

    FileSize result;
    result.records = records(m_config, file);
    // A single Keyboard Level record counts as none.
    if (file == KeyboardLevels && result.records == 1)
        result.records = 0;
    result.extra = f->extra;
    // Flag 8 raises FtpTurnover's extra from 8 to 10.
    if (file == FtpTurnover && flag(m_config, file, 8))
        result.extra = 10;

    // The formula runs before reportSize and may already have changed flags or fields in the
    // record.
    const std::int64_t data = f->dataSize(m_config, file);
    switch (f->shape) {
    case Shape::Report: {
        const std::int64_t report = reportSize(file);
        const bool exchanged = m_familyTwo
            && std::find(std::begin(kFamilyTwoExchanged), std::end(kFamilyTwoExchanged), file)
                != std::end(kFamilyTwoExchanged);
        // When exchanged, RecordSize holds the data size and DataSize the report size, and the
        // report bytes go to reportPart instead of the file area.
        if (exchanged) {
            m_config.setSizing(file, F::RecordSize, data);
            m_config.setSizing(file, F::DataSize, report);
            result.recordSize = data;
            result.reportPart = report;
        } else {
            m_config.setSizing(file, F::DataSize, data);
            m_config.setSizing(file, F::RecordSize, data + report);
            result.recordSize = data + report;
        }
        break;
    }
    // Only DataSize is written here; the Unstored case writes nothing.
    case Shape::Data:
        m_config.setSizing(file, F::DataSize, data);
        result.recordSize = data;
        break;
    case Shape::Unstored:
        result.recordSize = data;
        break;
    }
    return result;
}

FileSize FileSizeCalculator::computePlu()
{
    ApplicationConfig& c = m_config;
    const int n = Plu;
    // A department link takes 1 byte below 256 departments, else 2, and flag 8 doubles it; 300
    // departments with flag 8 give 4.
    const std::int64_t departmentLink
        = (records(c, Departments) < 256 ? 1 : 2) * (flag(c, n, 8) ? 2 : 1);
    const std::int64_t data = departmentLink + cap(c, n) + value(c, n, F::ExtraCaptionSize)
        + value(c, n, F::PriceLevels) * value(c, n, F::PriceSize) + value(c, n, F::CostPriceSize)
        + ifAny(records(c, CondimentTables), value(c, n, F::CondimentSize))
        + ifAny(flag(c, n, 0), 2) + ifAny(flag(c, n, 1), 2) + ifAny(flag(c, n, 2), 1)
        + ifAny(flag(c, n, 3) && records(c, Tax), 1)
        + ifAny(flag(c, n, 4) && records(c, SpecialItemizers), 1) + ifAny(flag(c, n, 5), 1)
        + ifAny(flag(c, n, 6), 2) + ifAny(flag(c, n, 7) && records(c, ActionTables), 1)
        + ifAny(flag(c, n, 9) && records(c, Groups), 1);
    const auto quantity = value(c, n, F::InventoryQuantitySize);
    const auto amount = value(c, n, F::InventoryAmountSize);
    // Inventory quantity and amount take one more byte plus the minimum size, but only when either
    // of them is present.
    const std::int64_t inventory
        = quantity + amount + ifAny(quantity || amount, 1 + value(c, n, F::InventoryMinimumSize));
    const auto code = pluCode(c);
    // A PLU code takes 2 bytes beyond its size.
    const std::int64_t codePart = ifAny(code, code + 2);
    const std::int64_t report = reportSize(n);

    FileSize result;
    result.records = records(c, n);
    // On family 2 only data and code stay in the file area. RecordSize holds just the data,
    // inventory and report go to reportPart, and extra is 8 whether or not there is a code.
    if (m_familyTwo) {
        c.setSizing(n, F::RecordSize, data);
        c.setSizing(n, F::DataSize, inventory);
        c.setSizing(n, F::FullDataSize, inventory + report);
        result.recordSize = data + codePart;
        result.extra = 8;
        result.reportPart = inventory + report;
    } else {
        // Otherwise everything sits in the record, and the 8 extra bytes are taken only when PLUs
        // have a code.
        c.setSizing(n, F::DataSize, data);
        c.setSizing(n, F::FullDataSize, data + inventory);
        c.setSizing(n, F::RecordSize, data + inventory + codePart + report);
        result.recordSize = data + inventory + codePart + report;
        result.extra = ifAny(code, 8);
    }
    return result;
}

} // namespace tillwise::store
