/*
 * Validates and formats text typed into file-editor cells without any widgets. check is the entry
 * point: unchanged text restores the old cell, then languageModeCheck applies the language-mode-1
 * ranges of Departments and PLU, then price, cost and balance-limit columns are reduced to digits
 * and reformatted by shownPrice, which storedPrice reverses. Settings::fromConfig derives
 * decimals, separator and fiscal lock from the configuration, and maxLength caps caption widths at
 * 25.
 */
#include "files/CellRules.h"

#include "files/FieldCodes.h"
#include "store/ApplicationConfig.h"
#include "store/CountryPresets.h"
#include "store/RegisterFileId.h"

#include <algorithm>

using namespace tillwise::store;

namespace tillwise::files {

namespace File = store::RegisterFileId;

namespace CellRules {

namespace {
constexpr int kPriceDecimalsParameter = 59;
constexpr int kPointSeparatorOption = 2;

// True for an empty array as well, so callers test for emptiness first.
bool digitsOnly(const QByteArray& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isBalanceFile(int n)
{
    return n == File::TableTotals || n == File::RoomTotals || n == File::AccountTotals;
}

// The language-mode-1 checks of Departments and PLU.
std::optional<Check> languageModeCheck(
    int n, int code, const QByteArray& typed, const RecordContext& ctx)
{
    // nullopt means no language-mode rule applies and check goes on to the format rules.
    if (!ctx.languageModeOne || (n != File::Departments && n != File::Plu))
        return std::nullopt;
    qint64 maximum = 0;
    switch (code) {
    case FieldCodes::Dept:
    case FieldCodes::Dept2:
        maximum = ctx.recordsOf(File::Departments);
        break;
    case FieldCodes::Group:
    case FieldCodes::Group2:
        maximum = ctx.recordsOf(File::Groups);
        break;
    case FieldCodes::Tax: {
        // One tax only: the last digit typed in 1..Tax records replaces the cell.
        const QByteArray trimmed = typed.trimmed();
        const char last = trimmed.isEmpty() ? '\0' : trimmed.back();
        // For example, with 4 tax records ' 23' is accepted as '3', while '5' or 'x' silently
        // restores the old text.
        if (last < '1' || last > '8' || last - '0' > ctx.recordsOf(File::Tax))
            return Check { Check::Outcome::Restore, {}, 0 };
        return Check { Check::Outcome::Accepted, QByteArray(1, last), 0 };
    }
    default:
        return std::nullopt;
    }
    bool ok = false;
    const qint64 value = typed.trimmed().toLongLong(&ok);
    // Non-numbers and values outside 1..maximum are refused with the maximum for the message; with
    // 12 departments '13' gives OutOfRange, 12. With no records every value is out of range.
    if (!ok || value < 1 || value > maximum)
        return Check { Check::Outcome::OutOfRange, {}, maximum };
    // An in-range value yields nullopt so check continues with its later rules.
    return std::nullopt;
}
} // namespace

Settings Settings::fromConfig(const ApplicationConfig& config)
{
    Settings s;
    // Only the low three bits count, so the decimals lie in 0..7.
    s.priceDecimals = config.parameter(kPriceDecimalsParameter) & 0x07;
    s.separator = config.option(kPointSeparatorOption) ? '.' : ',';
    // Any country preset other than None turns the fiscal print lock on.
    s.fiscalPrintLock = CountryPresets::preset(config) != CountryPresets::Preset::None;
    return s;
}

bool isPrice(int n, int code)
{
    return (code >= FieldCodes::PriceFirst && code <= FieldCodes::PriceLast)
        || (code == FieldCodes::Cost && n == File::Plu);
}

bool isBalanceLimit(int n, int code)
{
    return code == FieldCodes::AmountLimit && isBalanceFile(n);
}

int maxLength(int n, int code, const RecordContext& ctx)
{
    // Every limit is clamped to 0..25, so a negative size from the context means no limit.
    if (code == FieldCodes::ExtraCaption)
        return std::clamp(ctx.pluExtraCaptionSize, 0, 25);
    if (code != FieldCodes::Caption)
        return 0;
    // Balance files take the caption width from their balance totals, the others from captionOf.
    if (isBalanceFile(n))
        return std::clamp(ctx.balanceOf(n).textSize, 0, 25);
    return std::clamp(ctx.captionOf(n), 0, 25);
}

QByteArray shownPrice(const QByteArray& digits, const Settings& settings)
{
    const int d = settings.priceDecimals;
    const bool negative = digits.startsWith('-');
    if (d == 0 || digits.isEmpty())
        return digits;
    // With 2 decimals and ',': '5' pads to '005' and becomes '0,05'; '-1234' becomes '-12,34',
    // since padding never shortens.
    QByteArray padded = (negative ? digits.mid(1) : digits).rightJustified(d + 1, '0');
    padded.insert(padded.size() - d, settings.separator);
    return negative ? "-" + padded : padded;
}

QByteArray storedPrice(const QByteArray& shown, const Settings& settings)
{
    QByteArray digits = shown;
    // With 0 decimals shownPrice inserted no separator, so the text is returned as it is.
    if (settings.priceDecimals > 0)
        digits.replace(settings.separator, QByteArray());
    return digits;
}

Check check(int n, int code, const QByteArray& oldText, const QByteArray& typed,
    const Settings& settings, const RecordContext& ctx)
{
    // Retyping the old text is a silent restore, before any range rule can complain.
    if (typed == oldText)
        return { Check::Outcome::Restore, {}, 0 };
    if (auto refused = languageModeCheck(n, code, typed, ctx))
        return *refused;
    if (isPrice(n, code) || isBalanceLimit(n, code)) {
        QByteArray digits = typed.trimmed();
        // Only balance limits may be negative; a '-' on a price stays in the digits and makes it
        // Invalid.
        const bool negative = isBalanceLimit(n, code) && digits.startsWith('-');
        if (negative)
            digits.remove(0, 1);
        // The typed text may not hold the separator: '12,34' is Invalid, while '1234' with 2
        // decimals is accepted as '12,34'.
        if (digits.isEmpty() || !digitsOnly(digits))
            return { Check::Outcome::Invalid, {}, 0 };
        return { Check::Outcome::Accepted, shownPrice(negative ? "-" + digits : digits, settings),
            0 };
    }
    // Every other column takes the text unchanged; lengths are not checked here.
    return { Check::Outcome::Accepted, typed, 0 };
}

} // namespace CellRules

} // namespace tillwise::files
