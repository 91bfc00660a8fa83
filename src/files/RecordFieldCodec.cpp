/*
 * Converts single fields of register file records between their stored bytes and the texts shown
 * for editing. Each call looks up the field's offset and kind in RecordLayout for the file number
 * and column code. It then picks the RecordEncoding reader or writer, with the byte widths that
 * the RecordContext configures. decode and encode apply text and setText across
 * FileColumns::columns in order, and listCount gives the entry count that a List cell shows.
 */
#include "files/RecordFieldCodec.h"

#include "files/FieldCodes.h"
#include "files/RecordEncoding.h"
#include "files/RecordLayout.h"
#include "store/RegisterFileId.h"

#include <algorithm>

namespace tillwise::files {

namespace File = store::RegisterFileId;

namespace RecordFieldCodec {

namespace {
using namespace RecordEncoding;
using RecordLayout::Kind;

// Accepts decimal, or hex when base is 16, within [min, max]; an all-blank text counts as 0 rather
// than an error, so clearing a numeric cell stores zero.
std::optional<qint64> parseInteger(const QByteArray& text, qint64 min, qint64 max, int base = 10)
{
    const QByteArray trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok, base);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

// A configured size of 0 or less takes the fallback; larger sizes are capped at the 8 bytes of a
// BCD field, e.g. 10 gives 8, and 0 with fallback 4 gives 4.
int bytesOr(int size, int fallback)
{
    return size > 0 ? std::min(size, 8) : fallback;
}

// Code widths have no fallback: PLU records use the PLU code size, every other file its balance
// file's code size, capped at 8.
int codeBytes(int n, const RecordContext& ctx)
{
    return std::min(n == File::Plu ? ctx.pluCodeSize : ctx.balanceOf(n).codeSize, 8);
}

int inventoryBytes(int code, const RecordContext& ctx)
{
    const int size = code == FieldCodes::InvQty ? ctx.pluInventoryQuantitySize
        : code == FieldCodes::InvAmt            ? ctx.pluInventoryAmountSize
                                                : ctx.pluInventoryMinimumSize;
    return bytesOr(size, 4);
}

// The record count that caps LimitedByte and LimitedWordBE values: price levels for Level,
// discounts for DiscNumber, and the salesperson count for every other code.
qint64 limitOf(int code, const RecordContext& ctx)
{
    switch (code) {
    case FieldCodes::Level:
        return ctx.recordsOf(File::PriceLevels);
    case FieldCodes::DiscNumber:
        return ctx.recordsOf(File::Discounts);
    default:
        return ctx.recordsOf(File::SalesPersons);
    }
}

// Price levels up to 15 keep their fifth byte at 145 + level - 1, so the third price code gives
// offset 147; later levels get -1, which lies outside any record and so reads as zero under the
// bounds rule.
int priceHighOffset(int code)
{
    const int level = code - FieldCodes::PriceFirst + 1;
    return level <= 15 ? 145 + level - 1 : -1;
}

int captionKeep(int n, int code, const RecordContext& ctx)
{
    if (code == FieldCodes::ExtraCaption)
        return ctx.pluExtraCaptionSize;
    return ctx.captionOf(n);
}

bool anyNonZero(const QByteArray& record, int offset, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        if (u8(record, offset + i))
            return true;
    return false;
}
} // namespace

// Scans entries from the first one until one is empty or the context's capacity is reached, so a
// gap hides every later entry; only payment rates read a count byte.
int listCount(int n, int code, const QByteArray& rec, const RecordContext& ctx)
{
    int count = 0;
    auto countWhile = [&count](int limit, auto present) {
        while (count < limit && present(count))
            ++count;
    };
    switch (code) {
    // Each report link takes 12 bytes from 35; a zero byte 10 of a link, at 45 + 12k, marks the
    // end.
    case FieldCodes::ReportLinks:
        countWhile(
            std::clamp(ctx.reportLinks, 0, 38), [&](int k) { return u8(rec, 45 + 12 * k) != 0; });
        break;
    case FieldCodes::MacroKeys:
        // Bit 0x02 of byte 28 selects two-byte key codes, which halves the capacity: 99 keystrokes
        // give 49 u16 entries instead of 99 single bytes.
        if (u8(rec, 28) & 0x02)
            countWhile(std::clamp(ctx.macroKeystrokes / 2, 0, 49),
                [&](int k) { return u16(rec, 31 + 2 * k) != 0; });
        else
            countWhile(std::clamp(ctx.macroKeystrokes, 0, 99),
                [&](int k) { return u8(rec, 31 + k) != 0; });
        break;
    case FieldCodes::MenuItems:
        countWhile(
            std::clamp(ctx.menuItems, 0, 12), [&](int k) { return u32(rec, 45 + 13 * k) != 0; });
        break;
    case FieldCodes::LookUpItems: {
        const int items = n == File::WindowLookUps ? ctx.windowItems : ctx.condimentItems;
        countWhile(std::clamp(items, 0, 99), [&](int k) { return u16(rec, 31 + 2 * k) != 0; });
        break;
    }
    case FieldCodes::ActionSteps: {
        // Steps are 16 bytes from 58 with the PLU code at byte 8; a step is present when any byte
        // of that code is non-zero.
        const int bytes = bytesOr(ctx.pluCodeSize, 3);
        countWhile(std::clamp(ctx.actionSteps, 0, 10),
            [&](int k) { return anyNonZero(rec, 58 + 16 * k + 8, bytes); });
        break;
    }
    case FieldCodes::RegularBreaks:
        countWhile(std::clamp(ctx.taxRegularBreakPoints, 0, 50),
            [&](int k) { return u8(rec, 90 + k) != 0; });
        break;
    case FieldCodes::IrregularBreaks:
        countWhile(std::clamp(ctx.taxIrregularBreakPoints, 0, 50),
            [&](int k) { return u8(rec, 40 + k) != 0; });
        break;
    case FieldCodes::PaymentRates:
        // Payment rates keep their count in byte 40, which is read directly and capped at 6.
        count = std::min<int>(u8(rec, 40), 6);
        break;
    default:
        break;
    }
    return count;
}

QByteArray text(
    int n, const FileColumns::Column& column, const QByteArray& rec, const RecordContext& ctx)
{
    const auto field = RecordLayout::field(n, column.code);
    if (!field)
        return {};
    const int at = field->offset;
    switch (field->kind) {
    case Kind::Caption:
    case Kind::ExtraCaption:
        return readText(rec, at);
    case Kind::TextLine:
        // Column index k, clamped to 1..5, picks one of five 26-byte lines; index 3 reads from
        // offset + 52.
        return readText(rec, at + 26 * (std::clamp(column.index, 1, 5) - 1));
    case Kind::Prefix:
        return readText(rec, at, 3);
    case Kind::Byte:
    case Kind::LimitedByte:
    case Kind::Flags:
        return field->kind == Kind::Flags ? bitListText(u8(rec, at))
                                          : QByteArray::number(u8(rec, at));
    case Kind::Word:
        return QByteArray::number(u16(rec, at));
    case Kind::SignedWord:
        return QByteArray::number(qint16(u16(rec, at)));
    case Kind::SignedLong:
        return QByteArray::number(qint32(u32(rec, at)));
    case Kind::Hex:
        return QByteArray::number(u32(rec, at), 16).toUpper().rightJustified(8, '0');
    case Kind::LongBE:
        return QByteArray::number(u32be(rec, at));
    case Kind::WordBE:
    case Kind::LimitedWordBE:
        return QByteArray::number(u16be(rec, at));
    case Kind::Code:
        // Leading zeros are kept for codes, so a 3-byte code 123 shows as "000123".
        return decodeBcd(rec, at, codeBytes(n, ctx), false);
    case Kind::Amount:
        return decodeBcd(rec, at, bytesOr(ctx.periodOneAmountSize, 4));
    case Kind::BalanceLimit: {
        // Bit 7 of the byte at the offset is the sign and the digits start one byte later; a
        // negative zero shows as an empty text, not "-".
        const QByteArray digits = decodeBcd(rec, at + 1, bytesOr(ctx.balanceOf(n).amountSize, 4));
        return (u8(rec, at) & 0x80) && !digits.isEmpty() ? "-" + digits : digits;
    }
    case Kind::Price:
        return QByteArray::number(
            readPrice(rec, at, priceHighOffset(column.code), ctx.pluPriceSize));
    case Kind::Cost:
        return QByteArray::number(readPrice(rec, at, 141, ctx.pluCostSize));
    case Kind::Inventory:
        return signedDecimalText(readSignedDecimal(rec, at, inventoryBytes(column.code, ctx)));
    case Kind::List:
        return QByteArray::number(listCount(n, column.code, rec, ctx));
    }
    return {};
}

bool setText(int n, const FileColumns::Column& column, QByteArray& rec, const QByteArray& text,
    const RecordContext& ctx)
{
    const auto field = RecordLayout::field(n, column.code);
    if (!field)
        return false;
    const int at = field->offset;
    switch (field->kind) {
    case Kind::Caption:
    case Kind::ExtraCaption:
        return writeText(rec, at, text, captionKeep(n, column.code, ctx));
    case Kind::TextLine:
        return writeText(
            rec, at + 26 * (std::clamp(column.index, 1, 5) - 1), text, ctx.balanceOf(n).textSize);
    case Kind::Prefix: {
        // The three bytes are filled from the text and padded with NULs; a longer text is cut to
        // three characters and then carries no NUL.
        if (at + 3 > rec.size())
            return false;
        for (int i = 0; i < 3; ++i)
            rec[at + i] = i < text.size() ? text[i] : '\0';
        return true;
    }
    case Kind::Flags:
        // Characters other than 1..8 are dropped, so a flags cell is refused only when the byte
        // lies outside the record.
        return setU8(rec, at, parseBitList(text));
    case Kind::Byte: {
        const bool departmentLimit
            = n == File::Departments && column.code == FieldCodes::Limit; // 0..99
        const auto v = parseInteger(text, 0, departmentLimit ? 99 : 255);
        return v && setU8(rec, at, quint8(*v));
    }
    case Kind::LimitedByte: {
        auto v = parseInteger(text, 0, 255);
        if (!v)
            return false;
        // A value above the file's record count is stored as 0 instead of being refused, except
        // 255 for Level: with 10 price levels, 12 stores 0 and 255 stays 255.
        const bool keep255 = column.code == FieldCodes::Level && *v == 255;
        if (*v > limitOf(column.code, ctx) && !keep255)
            v = 0;
        return setU8(rec, at, quint8(*v));
    }
    case Kind::Word: {
        const auto v = parseInteger(text, 0, 0xFFFF);
        return v && setU16(rec, at, quint16(*v));
    }
    case Kind::SignedWord: {
        const auto v = parseInteger(text, -32768, 32767);
        return v && setU16(rec, at, quint16(qint16(*v)));
    }
    case Kind::SignedLong: {
        const auto v = parseInteger(text, INT32_MIN, INT32_MAX);
        return v && setU32(rec, at, quint32(qint32(*v)));
    }
    case Kind::Hex: {
        // Texts of more than eight characters after trimming are refused before the base-16 parse.
        const auto v
            = text.trimmed().size() <= 8 ? parseInteger(text, 0, 0xFFFFFFFFll, 16) : std::nullopt;
        return v && setU32(rec, at, quint32(*v));
    }
    case Kind::LongBE: {
        const auto v = parseInteger(text, 0, 0xFFFFFFFFll);
        return v && setU32be(rec, at, quint32(*v));
    }
    case Kind::WordBE: {
        const auto v = parseInteger(text, 0, 0xFFFF);
        return v && setU16be(rec, at, quint16(*v));
    }
    case Kind::LimitedWordBE: {
        auto v = parseInteger(text, 0, 0xFFFF);
        if (!v)
            return false;
        if (*v > limitOf(column.code, ctx))
            v = 0;
        return setU16be(rec, at, quint16(*v));
    }
    case Kind::Code:
        return writeBcd(rec, at, text.trimmed(), codeBytes(n, ctx));
    case Kind::Amount:
        return writeBcd(rec, at, text.trimmed(), bytesOr(ctx.periodOneAmountSize, 4));
    case Kind::BalanceLimit: {
        QByteArray digits = text.trimmed();
        // The minus goes into bit 7 of the flag byte and bits 0..6 are kept; the digits are
        // written first, so a refused digit text leaves the sign byte untouched too.
        const bool negative = digits.startsWith('-');
        if (negative)
            digits.remove(0, 1);
        if (!writeBcd(rec, at + 1, digits, bytesOr(ctx.balanceOf(n).amountSize, 4)))
            return false;
        return setU8(rec, at, quint8((u8(rec, at) & 0x7F) | (negative ? 0x80 : 0)));
    }
    case Kind::Price:
    case Kind::Cost: {
        // Values reach at most 2^40 - 1; writePrice then refuses any that do not fit the
        // configured price or cost size. The cost's fifth byte is at 141.
        const auto v = parseInteger(text, 0, (qint64(1) << 40) - 1);
        const bool cost = field->kind == Kind::Cost;
        const int size = cost ? ctx.pluCostSize : ctx.pluPriceSize;
        return v
            && writePrice(rec, at, cost ? 141 : priceHighOffset(column.code), size, quint64(*v));
    }
    case Kind::Inventory: {
        const auto v = parseSignedDecimal(text);
        return v && writeSignedDecimal(rec, at, inventoryBytes(column.code, ctx), *v);
    }
    case Kind::List:
        return true;
    }
    return false;
}

std::vector<QByteArray> decode(int n, const QByteArray& record, const RecordContext& ctx)
{
    std::vector<QByteArray> texts;
    for (const auto& column : FileColumns::columns(n, ctx))
        texts.push_back(text(n, column, record, ctx));
    return texts;
}

bool encode(
    int n, QByteArray& record, const std::vector<QByteArray>& texts, const RecordContext& ctx)
{
    const auto columns = FileColumns::columns(n, ctx);
    bool all = true;
    for (size_t i = 0; i < columns.size() && i < texts.size(); ++i)
        all = setText(n, columns[i], record, texts[i], ctx) && all;
    return all;
}

} // namespace RecordFieldCodec

} // namespace tillwise::files
