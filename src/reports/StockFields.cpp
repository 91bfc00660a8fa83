/*
 * Reads and writes the fixed-offset stock fields of PLU records held as raw bytes. Every reader
 * goes through byteAt, so offsets past the record read as zero bytes, and through digits and
 * valueOf, which turn the eight BCD bytes after an offset into a number. write is the only
 * function that changes bytes, and it leaves the record alone when the nine-byte field would not
 * fit.
 */
#include "reports/StockFields.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace tillwise::reports {

namespace StockFields {

namespace {

constexpr int kDigits = 16;
constexpr int kMaxDecimals = 3;

// An out-of-range offset gives 0, so a short record reads as zeros and never fails.
unsigned char byteAt(const QByteArray& record, int offset)
{
    return offset >= 0 && offset < record.size() ? static_cast<unsigned char>(record.at(offset))
                                                 : 0;
}

// The 16 BCD digits after the status byte at `offset`, most significant first; a nibble
// above 9 counts as its value (a link marker keeps its bits).
QList<int> digits(const QByteArray& record, int offset)
{
    QList<int> out;
    for (int i = kDigits / 2; i >= 1; --i) {
        const unsigned char byte = byteAt(record, offset + i);
        out << (byte >> 4) << (byte & 0x0F);
    }
    return out;
}

// Nibbles above 9 are clamped to 9 here, so a marked digit still yields a decimal number.
quint64 valueOf(const QList<int>& digits, qsizetype count)
{
    quint64 value = 0;
    for (qsizetype i = 0; i < count; ++i)
        value = value * 10 + quint64(std::min(digits.at(i), 9));
    return value;
}

} // namespace

long double read(const QByteArray& record, int offset)
{
    const unsigned char status = byteAt(record, offset);
    const QList<int> all = digits(record, offset);
    long double value = static_cast<long double>(valueOf(all, all.size()));
    // Status 0x82 with digits ending 1234 gives 1234 / 10^2 = 12.34, negated to -12.34 because the
    // high nibble is 8.
    value /= std::pow(10.0L, static_cast<long double>(status & 0x0F));
    return (status >> 4) == 8 ? -value : value;
}

void write(QByteArray& record, int offset, long double value)
{
    if (offset < 0 || offset + DecimalSize > record.size())
        return;
    const bool negative = value < 0;
    QByteArray text = QByteArray::number(double(std::fabs(value)), 'f', kMaxDecimals);
    int decimals = kMaxDecimals;
    // Example: 12.5 formats as "12.500", loses two zeros (decimals 1) and becomes "125"; 7 becomes
    // "7." and then "7" with decimals 0.
    while (decimals > 0 && text.endsWith('0')) {
        text.chop(1);
        --decimals;
    }
    if (text.endsWith('.'))
        text.chop(1);
    text.replace('.', QByteArray());
    // Only the lowest 16 digits fit; any higher ones are dropped.
    text = text.right(kDigits);
    // A value that rounds to zero gets no sign bit.
    const bool zero = text.count('0') == text.size();
    record[offset] = char((negative && !zero ? 0x80 : 0) + decimals);
    for (int i = 1; i <= kDigits / 2; ++i) {
        // Byte offset+1 takes the last two digits of the text and byte offset+8 the first;
        // positions before the start of the text are written as 0.
        const qsizetype low = text.size() - 2 * i + 1;
        const qsizetype high = low - 1;
        const int lowDigit = low >= 0 ? text.at(low) - '0' : 0;
        const int highDigit = high >= 0 ? text.at(high) - '0' : 0;
        record[offset + i] = char((highDigit << 4) | lowDigit);
    }
}

quint64 code(const QByteArray& record)
{
    // The code's eight bytes start at CodeOffset, and digits reads the bytes after its offset,
    // hence one less.
    const QList<int> all = digits(record, CodeOffset - 1);
    return valueOf(all, all.size());
}

bool isLink(const QByteArray& record)
{
    return (byteAt(record, QuantityOffset + 1) & 0x0A) == 0x0A;
}

quint64 linkTarget(const QByteArray& record)
{
    const QList<int> all = digits(record, QuantityOffset);
    // Drops the lowest digit, which carries the link marker: digits ending in 4, 2 and the marker
    // give 42.
    return valueOf(all, all.size() - 1);
}

} // namespace StockFields

} // namespace tillwise::reports
