/*
 * Reads and writes the list fields of records as rows of text cells, one row per entry. areaOf
 * places each list by its count byte, first entry and entry size. capacity and capacityOf bound
 * the number of entries from the RecordContext, and readEntry and writeEntry convert one entry per
 * list kind. write builds the new list in a copy and replaces the record only when every entry was
 * stored, ending the list at the first empty row. Report links use their own struct with a fixed
 * 12-byte layout from 35.
 */
#include "files/RecordLists.h"

#include "files/FieldCodes.h"
#include "files/RecordEncoding.h"
#include "store/RegisterFileId.h"

#include <algorithm>
#include <optional>

namespace tillwise::files {

namespace File = store::RegisterFileId;

namespace RecordLists {

namespace {
using namespace RecordEncoding;

/// Where a list lies: its count byte, first entry and entry size.
struct Area {
    // A countOffset of -1 and an entry size of 0 mark a code with no list area; read and write
    // check entrySize.
    int countOffset = -1;
    int first = 0;
    int entrySize = 0;
};

// Bit 0x02 of byte 28 switches macro entries to two-byte key codes, which changes both their size
// and their capacity.
bool storesKeyCodes(const QByteArray& record)
{
    return u8(record, 28) & 0x02;
}

int bytesOr(int size, int fallback)
{
    return size > 0 ? std::min(size, 8) : fallback;
}

Area areaOf(int code, const QByteArray& record)
{
    switch (code) {
    case FieldCodes::RegularBreaks:
        return { 38, 90, 1 };
    case FieldCodes::IrregularBreaks:
        return { 39, 40, 1 };
    case FieldCodes::PaymentRates:
        // Payment rate entries are 7 bytes: an i32 rate, a u16 start and a flag byte; menu items
        // are 13 bytes and action steps 16, laid out as readEntry shows.
        return { 40, 41, 7 };
    case FieldCodes::MacroKeys:
        return { 30, 31, storesKeyCodes(record) ? 2 : 1 };
    case FieldCodes::MenuItems:
        return { 44, 45, 13 };
    case FieldCodes::LookUpItems:
        return { 30, 31, 2 };
    case FieldCodes::ActionSteps:
        return { 57, 58, 16 };
    default:
        return {};
    }
}

std::optional<qint64> number(const QByteArray& text, qint64 min, qint64 max)
{
    const QByteArray t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v < min || v > max)
        return std::nullopt;
    return v;
}

QByteArray shown(qint64 value)
{
    return value ? QByteArray::number(value) : QByteArray();
}

QByteArray cell(const Row& row, int i)
{
    return i < int(row.size()) ? row[i] : QByteArray();
}

// True for an empty or blank text and for any run of '0'; "-0" or "0.0" are not zero.
bool zero(const QByteArray& text)
{
    const QByteArray t = text.trimmed();
    return std::all_of(t.begin(), t.end(), [](char c) { return c == '0'; });
}

/// Menu items end at a zero quantity, Action steps at an empty PLU code, other lists at
/// an entry without any value.
bool endsList(int code, const Row& row)
{
    // Only the first cell decides for these two: a menu row {"0", "123"} ends the list despite its
    // code.
    if (code == FieldCodes::MenuItems || code == FieldCodes::ActionSteps)
        return zero(cell(row, 0));
    return std::all_of(row.begin(), row.end(), zero);
}

Row readEntry(int code, const QByteArray& rec, int at, int entrySize, const RecordContext& ctx)
{
    switch (code) {
    case FieldCodes::PaymentRates:
        return { shown(qint32(u32(rec, at))), shown(u16(rec, at + 4)),
            bitListText(u8(rec, at + 6)) };
    case FieldCodes::MenuItems:
        return { shown(u32(rec, at)), decodeBcd(rec, at + 5, bytesOr(ctx.pluCodeSize, 3)) };
    case FieldCodes::ActionSteps:
        // The PLU code at byte 8 is the first cell and the amount at byte 0 the second, the
        // reverse of their order in the entry.
        return { decodeBcd(rec, at + 8, bytesOr(ctx.pluCodeSize, 3)),
            decodeBcd(rec, at, bytesOr(ctx.periodOneAmountSize, 4)) };
    default:
        return { shown(entrySize == 2 ? u16(rec, at) : u8(rec, at)) };
    }
}

bool writeEntry(
    int code, QByteArray& rec, int at, int entrySize, const Row& row, const RecordContext& ctx)
{
    switch (code) {
    case FieldCodes::PaymentRates: {
        const auto rate = number(cell(row, 0), INT32_MIN, INT32_MAX);
        const auto start = number(cell(row, 1), 0, 0xFFFF);
        return rate && start && setU32(rec, at, quint32(qint32(*rate)))
            && setU16(rec, at + 4, quint16(*start))
            && setU8(rec, at + 6, parseBitList(cell(row, 2)));
    }
    case FieldCodes::MenuItems: {
        const auto quantity = number(cell(row, 0), 0, 0xFFFFFFFFll);
        // Byte 4 of a menu item is always written as zero; the code's BCD starts at 5.
        return quantity && setU32(rec, at, quint32(*quantity)) && setU8(rec, at + 4, 0)
            && writeBcd(rec, at + 5, cell(row, 1).trimmed(), bytesOr(ctx.pluCodeSize, 3));
    }
    case FieldCodes::ActionSteps:
        return writeBcd(rec, at + 8, cell(row, 0).trimmed(), bytesOr(ctx.pluCodeSize, 3))
            && writeBcd(rec, at, cell(row, 1).trimmed(), bytesOr(ctx.periodOneAmountSize, 4));
    default: {
        const auto value = number(cell(row, 0), 0, entrySize == 2 ? 0xFFFF : 0xFF);
        return value
            && (entrySize == 2 ? setU16(rec, at, quint16(*value)) : setU8(rec, at, quint8(*value)));
    }
    }
}
} // namespace

// MacroKeys is absent here and gets 0; its capacity depends on the record and comes from
// capacityOf.
int capacity(int n, int code, const RecordContext& ctx)
{
    switch (code) {
    case FieldCodes::RegularBreaks:
        return std::clamp(ctx.taxRegularBreakPoints, 0, 50);
    case FieldCodes::IrregularBreaks:
        return std::clamp(ctx.taxIrregularBreakPoints, 0, 50);
    case FieldCodes::PaymentRates:
        return 6;
    case FieldCodes::MenuItems:
        return std::clamp(ctx.menuItems, 0, 12);
    case FieldCodes::LookUpItems:
        return std::clamp(n == File::WindowLookUps ? ctx.windowItems : ctx.condimentItems, 0, 99);
    case FieldCodes::ActionSteps:
        return std::clamp(ctx.actionSteps, 0, 10);
    case FieldCodes::ReportLinks:
        return std::clamp(ctx.reportLinks, 0, 38);
    default:
        return 0;
    }
}

int columnCount(int code)
{
    switch (code) {
    case FieldCodes::PaymentRates:
        return 3;
    case FieldCodes::MenuItems:
    case FieldCodes::ActionSteps:
        return 2;
    default:
        return 1;
    }
}

namespace {
int capacityOf(int n, int code, const QByteArray& rec, const RecordContext& ctx)
{
    if (code != FieldCodes::MacroKeys)
        return capacity(n, code, ctx);
    return storesKeyCodes(rec) ? std::clamp(ctx.macroKeystrokes / 2, 0, 49)
                               : std::clamp(ctx.macroKeystrokes, 0, 99);
}
} // namespace

// Returns capacity rows, not the stored count: trailing empty entries are included and show as
// empty cells.
std::vector<Row> read(int n, int code, const QByteArray& rec, const RecordContext& ctx)
{
    const Area area = areaOf(code, rec);
    std::vector<Row> rows;
    if (area.entrySize == 0)
        return rows;
    for (int k = 0; k < capacityOf(n, code, rec, ctx); ++k)
        rows.push_back(readEntry(code, rec, area.first + k * area.entrySize, area.entrySize, ctx));
    return rows;
}

bool write(int n, int code, QByteArray& rec, const std::vector<Row>& rows, const RecordContext& ctx)
{
    const Area area = areaOf(code, rec);
    const int limit = capacityOf(n, code, rec, ctx);
    // The whole capacity must fit in the record before anything is written.
    if (area.entrySize == 0 || area.first + limit * area.entrySize > rec.size())
        return false;
    QByteArray out = rec;
    // Every slot is cleared first, so slots after the new end hold zero and a shorter list leaves
    // no old entries behind.
    std::fill(out.begin() + area.first, out.begin() + area.first + limit * area.entrySize, '\0');
    int count = 0;
    // Writing stops at the first ending row and later rows are dropped: with 12 menu slots and
    // rows of quantities 2, 0, 5, only the first row is stored and the count becomes 1.
    for (; count < limit && count < int(rows.size()) && !endsList(code, rows[count]); ++count)
        if (!writeEntry(
                code, out, area.first + count * area.entrySize, area.entrySize, rows[count], ctx))
            return false;
    setU8(out, area.countOffset, quint8(count));
    rec = out;
    return true;
}

std::vector<ReportLink> reportLinks(const QByteArray& rec, const RecordContext& ctx)
{
    std::vector<ReportLink> links;
    // The file number does not matter here, as capacity reads n only for look-up items. Link k
    // takes 12 bytes from 35 + 12k: four i16 values, then four bytes.
    for (int k = 0; k < capacity(14, FieldCodes::ReportLinks, ctx); ++k) {
        const int at = 35 + 12 * k;
        links.push_back({ qint16(u16(rec, at)), qint16(u16(rec, at + 2)), qint16(u16(rec, at + 4)),
            qint16(u16(rec, at + 6)), u8(rec, at + 8), u8(rec, at + 9), u8(rec, at + 10),
            u8(rec, at + 11) });
    }
    return links;
}

bool setReportLinks(QByteArray& rec, const std::vector<ReportLink>& links, const RecordContext& ctx)
{
    const int limit = capacity(14, FieldCodes::ReportLinks, ctx);
    if (35 + 12 * limit > rec.size())
        return false;
    for (int k = 0; k < limit && k < int(links.size()); ++k) {
        const ReportLink& l = links[k];
        const int at = 35 + 12 * k;
        setU16(rec, at, quint16(l.fileStart));
        setU16(rec, at + 2, quint16(l.fileEnd));
        setU16(rec, at + 4, quint16(l.pointerStart));
        setU16(rec, at + 6, quint16(l.pointerEnd));
        setU8(rec, at + 8, l.pointer);
        setU8(rec, at + 9, l.period);
        setU8(rec, at + 10, l.reportFile);
        setU8(rec, at + 11, l.flags);
    }
    setU8(rec, 30, quint8(limit));
    return true;
}

} // namespace RecordLists

} // namespace tillwise::files
