/*
 * Applies sold quantities to PLU records held as one byte array of 194-byte records. apply picks
 * the matching strategy; both take a copy of a record, compute the new quantity with StockFields
 * and put the copy back. applyToFile runs apply on the file's contents and writes back only the
 * records that changed, while restoreStockFields copies the cost and stock byte ranges from a
 * saved copy over a reloaded file.
 */
#include "reports/StockUpdate.h"

#include "base/BoundedFile.h"
#include "base/Errors.h"
#include "base/ReadLimits.h"
#include "reports/StockFields.h"

#include <QFile>

using namespace tillwise::base;

namespace tillwise::reports {

namespace StockUpdate {

namespace {

using namespace StockFields;

qsizetype recordCount(const QByteArray& records)
{
    // A trailing partial record is not counted, so it is never read or written.
    return records.size() / RecordSize;
}

QByteArray record(const QByteArray& records, qsizetype i)
{
    return records.mid(i * RecordSize, RecordSize);
}

void put(QByteArray& records, qsizetype i, const QByteArray& data)
{
    records.replace(i * RecordSize, RecordSize, data);
}

bool inUse(const QByteArray& data)
{
    // Called only on records from record(), which are RecordSize bytes long within the count.
    return static_cast<unsigned char>(data.at(StatusOffset)) == InUse;
}

// Only the first sale with that number is found; sales without a number never match.
const StoreReport::Sale* firstSale(const QList<StoreReport::Sale>& sales, quint64 number)
{
    for (const StoreReport::Sale& sale : sales) {
        if (sale.number && quint64(*sale.number) == number)
            return &sale;
    }
    return nullptr;
}

void subtract(QByteArray& records, qsizetype i, long double sold)
{
    QByteArray data = record(records, i);
    write(data, QuantityOffset, read(data, QuantityOffset) - sold);
    put(records, i, data);
}

void applyByCode(QByteArray& records, const QList<StoreReport::Sale>& sales, Options options)
{
    const qsizetype n = recordCount(records);
    for (qsizetype i = 0; i < n; ++i) {
        const QByteArray data = record(records, i);
        if (!inUse(data))
            continue;
        // A record takes the first sale whose number equals its code, so further sale lines for
        // the same code are not applied to it.
        const StoreReport::Sale* sale = firstSale(sales, code(data));
        if (!sale)
            continue;
        if (!isLink(data)) {
            subtract(records, i, sale->quantity);
            continue;
        }
        // Without unit sizes each sold unit of a linked article counts as one unit of its target.
        const long double unit = options.unitSizes ? StockFields::read(data, AmountOffset) : 1;
        const quint64 target = linkTarget(data);
        // The target is the first record in use whose code equals the link; when there is none,
        // nothing is subtracted.
        for (qsizetype t = 0; t < n; ++t) {
            const QByteArray candidate = record(records, t);
            if (inUse(candidate) && code(candidate) == target) {
                subtract(records, t, unit * sale->quantity);
                break;
            }
        }
    }
}

void applyByNumber(QByteArray& records, const QList<StoreReport::Sale>& sales, Options options)
{
    const qsizetype n = recordCount(records);
    for (const StoreReport::Sale& sale : sales) {
        // Sale numbers are 1-based record numbers; numbers outside 1..n are skipped, and the
        // record is used whether or not it is in use.
        if (!sale.number || *sale.number < 1 || *sale.number > n)
            continue;
        qsizetype r = qsizetype(*sale.number - 1);
        const QByteArray data = record(records, r);
        long double unit = 1;
        if (isLink(data)) {
            if (options.unitSizes)
                unit = StockFields::read(data, AmountOffset);
            const quint64 target = linkTarget(data);
            // A link target of 0 leaves the sale on the linking record itself; a target beyond the
            // file skips the sale.
            if (target >= 1) {
                if (target > quint64(n))
                    continue;
                r = qsizetype(target - 1);
            }
        }
        // Example: sale 5 of quantity 3, record 5 links to 12 with amount 6 and unit sizes on, so
        // 18 is subtracted from record 12 (index 11).
        subtract(records, r, sale.quantity * unit);
    }
}

} // namespace

void apply(QByteArray& records, const QList<StoreReport::Sale>& sales, Options options)
{
    if (options.articleMode)
        applyByCode(records, sales, options);
    else
        applyByNumber(records, sales, options);
}

Status applyToFile(const QString& path, const QList<StoreReport::Sale>& sales, Options options)
{
    if (const Status readable = BoundedFile::check(path, ReadLimits::RegisterFile); !readable)
        return readable.error();
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return fileError(ErrorKind::FileRead, path);
    // Reads at most the register file limit, the same limit the check above applied to the file.
    QByteArray records = file.read(ReadLimits::RegisterFile.maxBytes);
    // The untouched copy lets the loop write only the records apply changed.
    const QByteArray before = records;
    apply(records, sales, options);
    for (qsizetype i = 0; i < recordCount(records); ++i) {
        const QByteArray data = record(records, i);
        if (data == record(before, i))
            continue;
        // Each changed record is written at its own place; records written before a failed write
        // keep their new contents.
        if (!file.seek(i * RecordSize) || file.write(data) != RecordSize)
            return fileError(ErrorKind::FileWrite, path);
    }
    return Status::success();
}

bool restoreStockFields(const QString& path, const QString& copyPath)
{
    if (!BoundedFile::check(path, ReadLimits::RegisterFile)
        || !BoundedFile::check(copyPath, ReadLimits::RegisterFile))
        return false;
    QFile file(path);
    QFile copy(copyPath);
    // Equal sizes mean every offset taken from records below also lies inside kept.
    if (!file.open(QIODevice::ReadWrite) || !copy.open(QIODevice::ReadOnly)
        || file.size() != copy.size())
        return false;
    QByteArray records = file.read(ReadLimits::RegisterFile.maxBytes);
    const QByteArray kept = copy.read(ReadLimits::RegisterFile.maxBytes);
    struct Span {
        int offset;
        int size;
    };
    // The cost field (4 bytes) and the three signed decimals (9 bytes each); all other bytes keep
    // what the reload brought.
    constexpr Span kSpans[] = { { CostOffset, CostSize }, { QuantityOffset, DecimalSize },
        { AmountOffset, DecimalSize }, { MinimumOffset, DecimalSize } };
    for (qsizetype i = 0; i < recordCount(records); ++i) {
        for (const Span& span : kSpans) {
            const qsizetype at = i * RecordSize + span.offset;
            records.replace(at, span.size, kept.mid(at, span.size));
        }
    }
    // The whole buffer is written back from the start of the file.
    return file.seek(0) && file.write(records) == records.size();
}

} // namespace StockUpdate

} // namespace tillwise::reports
