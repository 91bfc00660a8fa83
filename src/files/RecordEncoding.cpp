/*
 * Reads and writes typed fields inside raw register records. It covers little- and big-endian
 * integers, NUL-terminated text slots, packed BCD digits, bit-list text, prices split over two
 * offsets and signed decimals. Every access is bounds-checked first. Reads outside the record give
 * 0 or an empty array, and writes return false without changing the record.
 */
#include "files/RecordEncoding.h"

#include <algorithm>

namespace tillwise::files {

namespace RecordEncoding {

namespace {
// The sum is taken in qsizetype, so a large offset plus length cannot wrap around before it is
// compared with the size.
bool inside(const QByteArray& record, int offset, int length)
{
    return offset >= 0 && length >= 0 && qsizetype(offset) + length <= record.size();
}

// The byte at offset is least significant. For example, the bytes 34 12 read as 0x1234.
quint64 readLittle(const QByteArray& record, int offset, int length)
{
    if (!inside(record, offset, length))
        return 0;
    quint64 value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = (value << 8) | quint8(record[offset + i]);
    return value;
}

quint64 readBig(const QByteArray& record, int offset, int length)
{
    if (!inside(record, offset, length))
        return 0;
    quint64 value = 0;
    for (int i = 0; i < length; ++i)
        value = (value << 8) | quint8(record[offset + i]);
    return value;
}

bool writeLittle(QByteArray& record, int offset, int length, quint64 value)
{
    if (!inside(record, offset, length))
        return false;
    for (int i = 0; i < length; ++i)
        record[offset + i] = char((value >> (8 * i)) & 0xFF);
    return true;
}

// The value's low byte goes to the last position. Bits above 8 × length are dropped without an
// error.
bool writeBig(QByteArray& record, int offset, int length, quint64 value)
{
    if (!inside(record, offset, length))
        return false;
    for (int i = 0; i < length; ++i)
        record[offset + length - 1 - i] = char((value >> (8 * i)) & 0xFF);
    return true;
}
} // namespace

QByteArray readText(const QByteArray& record, int offset, int slotSize)
{
    // A slot that runs past the end of the record is clipped there, and the text stops at the
    // first NUL.
    if (offset < 0 || slotSize <= 0 || offset >= record.size())
        return {};
    const int length = int(std::min<qsizetype>(slotSize, record.size() - offset));
    const QByteArray slot = record.mid(offset, length);
    const qsizetype nul = slot.indexOf('\0');
    return nul < 0 ? slot : slot.left(nul);
}

bool writeText(QByteArray& record, int offset, const QByteArray& text, int keep, int slotSize)
{
    if (slotSize <= 0 || !inside(record, offset, slotSize))
        return false;
    // At most slotSize − 1 bytes are kept, so at least one NUL always ends the slot. For example,
    // slot 10 with keep 20 stores 9 bytes.
    const int limit = std::clamp(keep, 0, slotSize - 1);
    QByteArray cut = text.left(limit);
    const qsizetype nul = cut.indexOf('\0');
    if (nul >= 0)
        cut.truncate(nul);
    // The whole slot is cleared first so no bytes from a longer old text remain.
    std::fill(record.begin() + offset, record.begin() + offset + slotSize, '\0');
    std::copy(cut.cbegin(), cut.cend(), record.begin() + offset);
    return true;
}

QByteArray decodeBcd(const QByteArray& record, int offset, int bytes, bool suppressZeros)
{
    if (bytes <= 0 || !inside(record, offset, bytes))
        return {};
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray digits;
    // The bytes are walked from last to first so the most significant digit comes first. For
    // example, 34 12 give "1234". Nibbles above 9 come out as A–F.
    for (int i = bytes - 1; i >= 0; --i) {
        const quint8 b = quint8(record[offset + i]);
        digits.append(kHex[b >> 4]);
        digits.append(kHex[b & 0x0F]);
    }
    // With suppression an all-zero code becomes an empty string.
    if (suppressZeros) {
        qsizetype first = 0;
        while (first < digits.size() && digits[first] == '0')
            ++first;
        digits.remove(0, first);
    }
    return digits;
}

std::optional<QByteArray> encodeBcd(const QByteArray& digits, int bytes)
{
    // More digits than 2 × bytes, or any non-digit, is rejected. Shorter input leaves the high
    // bytes zero, and empty input gives all-zero bytes.
    if (bytes <= 0 || digits.size() > 2 * qsizetype(bytes))
        return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9')
            return std::nullopt;
    QByteArray out(bytes, '\0');
    int position = 0; // digit position counted from the units
    for (qsizetype i = digits.size() - 1; i >= 0; --i, ++position) {
        const quint8 value = quint8(digits[i] - '0');
        quint8 b = quint8(out[position / 2]);
        // An even position fills the low nibble and an odd position the high nibble, so "123"
        // gives the bytes 23 01.
        b = (position % 2 == 0) ? quint8((b & 0xF0) | value) : quint8((b & 0x0F) | (value << 4));
        out[position / 2] = char(b);
    }
    return out;
}

bool writeBcd(QByteArray& record, int offset, const QByteArray& digits, int bytes)
{
    const auto encoded = encodeBcd(digits, bytes);
    if (!encoded || !inside(record, offset, bytes))
        return false;
    std::copy(encoded->cbegin(), encoded->cend(), record.begin() + offset);
    return true;
}

QByteArray bitListText(quint8 flags)
{
    QByteArray text;
    // Bit 0 maps to '1'. For example, 0x05 gives "13".
    for (int bit = 0; bit < 8; ++bit)
        if (flags & (1u << bit))
            text.append(char('1' + bit));
    return text;
}

quint8 parseBitList(const QByteArray& text)
{
    quint8 flags = 0;
    // Characters outside '1'..'8' are ignored, and repeated digits set the same bit again.
    for (char c : text)
        if (c >= '1' && c <= '8')
            flags |= quint8(1u << (c - '1'));
    return flags;
}

quint8 u8(const QByteArray& record, int offset)
{
    return quint8(readLittle(record, offset, 1));
}
quint16 u16(const QByteArray& record, int offset)
{
    return quint16(readLittle(record, offset, 2));
}
quint32 u32(const QByteArray& record, int offset)
{
    return quint32(readLittle(record, offset, 4));
}
quint16 u16be(const QByteArray& record, int offset)
{
    return quint16(readBig(record, offset, 2));
}
quint32 u32be(const QByteArray& record, int offset)
{
    return quint32(readBig(record, offset, 4));
}
bool setU8(QByteArray& record, int offset, quint8 value)
{
    return writeLittle(record, offset, 1, value);
}
bool setU16(QByteArray& record, int offset, quint16 value)
{
    return writeLittle(record, offset, 2, value);
}
bool setU32(QByteArray& record, int offset, quint32 value)
{
    return writeLittle(record, offset, 4, value);
}
bool setU16be(QByteArray& record, int offset, quint16 value)
{
    return writeBig(record, offset, 2, value);
}
bool setU32be(QByteArray& record, int offset, quint32 value)
{
    return writeBig(record, offset, 4, value);
}

quint64 readPrice(const QByteArray& record, int lowOffset, int highOffset, int size)
{
    // The low 4 bytes are always read. A fifth byte, at its own offset, is added only for size 5.
    quint64 value = u32(record, lowOffset);
    if (size == 5 && highOffset >= 0)
        value |= quint64(u8(record, highOffset)) << 32;
    return value;
}

bool writePrice(QByteArray& record, int lowOffset, int highOffset, int size, quint64 value)
{
    // Sizes outside 1..5 count as 4. The value must fit in `bytes`, so size 2 rejects 70000. All 4
    // low bytes are still written whatever the size.
    const int bytes = (size >= 1 && size <= 5) ? size : 4;
    if (bytes == 5 && highOffset < 0)
        return false;
    if (value >> (8 * bytes))
        return false;
    if (!inside(record, lowOffset, 4) || (bytes == 5 && !inside(record, highOffset, 1)))
        return false;
    setU32(record, lowOffset, quint32(value & 0xFFFFFFFFu));
    if (bytes == 5)
        setU8(record, highOffset, quint8(value >> 32));
    return true;
}

SignedDecimal readSignedDecimal(const QByteArray& record, int offset, int bytes)
{
    SignedDecimal value;
    // Bit 7 of the status byte is the sign and its low 2 bits are the number of decimals. The BCD
    // digits follow, up to 8 bytes.
    const quint8 status = u8(record, offset);
    value.negative = status & 0x80;
    value.decimals = status & 0x03;
    value.digits = decodeBcd(record, offset + 1, std::clamp(bytes, 0, 8));
    return value;
}

bool writeSignedDecimal(QByteArray& record, int offset, int bytes, const SignedDecimal& value)
{
    const int used = std::clamp(bytes, 0, 8);
    const auto encoded = encodeBcd(value.digits, used);
    // The full 9-byte field must fit even when fewer digit bytes are used. The digit area is
    // cleared, and only then are `used` bytes written.
    if (!encoded || !inside(record, offset, 9) || value.decimals < 0 || value.decimals > 3)
        return false;
    quint8 status = quint8(value.decimals);
    if (value.negative)
        status |= 0x80;
    setU8(record, offset, status);
    std::fill(record.begin() + offset + 1, record.begin() + offset + 9, '\0');
    std::copy(encoded->cbegin(), encoded->cend(), record.begin() + offset + 1);
    return true;
}

QByteArray signedDecimalText(const SignedDecimal& value)
{
    QByteArray digits = value.digits;
    if (digits.isEmpty() && value.decimals == 0)
        return {};
    if (value.decimals > 0) {
        // Zeros are added in front so at least one digit precedes the point. For example, digits
        // "5" with 2 decimals give "005" and then "0.05".
        while (digits.size() <= value.decimals)
            digits.prepend('0');
        digits.insert(digits.size() - value.decimals, '.');
    }
    if (value.negative)
        digits.prepend('-');
    return digits;
}

std::optional<SignedDecimal> parseSignedDecimal(const QByteArray& text)
{
    SignedDecimal value;
    QByteArray rest = text.trimmed();
    if (rest.startsWith('-')) {
        value.negative = true;
        rest.remove(0, 1);
    }
    const qsizetype point = rest.indexOf('.');
    if (point >= 0) {
        // The count of decimals is the number of characters after the first point. A second point,
        // or more than 3 decimals, is rejected below.
        value.decimals = int(rest.size() - point - 1);
        rest.remove(point, 1);
    }
    if (value.decimals > 3 || rest.contains('.'))
        return std::nullopt;
    for (char c : rest)
        if (c < '0' || c > '9')
            return std::nullopt;
    // Leading zeros are dropped. For example, "-0.50" gives negative, 2 decimals and digits "50".
    qsizetype first = 0;
    while (first < rest.size() && rest[first] == '0')
        ++first;
    value.digits = rest.mid(first);
    // A bare zero such as "-0" loses its sign. "-0.00" keeps it because its decimals are not zero.
    if (value.digits.isEmpty() && value.decimals == 0)
        value.negative = false;
    return value;
}

} // namespace RecordEncoding

} // namespace tillwise::files
