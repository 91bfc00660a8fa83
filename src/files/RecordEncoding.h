#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace tillwise::files {

/// The field encodings of register file records: fixed text slots, packed BCD with the
/// least significant byte first, bit lists, little-endian integers, prices of up to 40
/// bits and the signed decimals of inventory fields. Every reader checks the record's
/// bounds: a field that lies outside the record reads as zero or empty, and a write outside
/// it changes nothing and reports false.
namespace RecordEncoding {

/// Width of a caption slot: at most 25 characters and a NUL.
constexpr int CaptionSlot = 26;

/// The text of a slot: the bytes up to the first NUL, at most `slotSize` bytes.
QByteArray readText(const QByteArray& record, int offset, int slotSize = CaptionSlot);
/// Writes `text` cut to `keep` characters (and to the slot less one byte) followed by a NUL;
/// the rest of the slot becomes zero.
bool writeText(
    QByteArray& record, int offset, const QByteArray& text, int keep, int slotSize = CaptionSlot);

/// Decodes `bytes` BCD bytes (least significant byte first, high nibble the more significant
/// digit) into 2 x bytes digits; with `suppressZeros` leading zeros are dropped, so that an
/// all-zero field reads as an empty text. A nibble above 9 shows as its hex letter.
QByteArray decodeBcd(const QByteArray& record, int offset, int bytes, bool suppressZeros = true);
/// Encodes a text of digits only into `bytes` BCD bytes; nullopt for a non-digit or for more
/// than 2 x bytes digits. An empty text gives zero bytes.
std::optional<QByteArray> encodeBcd(const QByteArray& digits, int bytes);
/// Encodes into the record; false (and the record unchanged) when `encodeBcd` fails.
bool writeBcd(QByteArray& record, int offset, const QByteArray& digits, int bytes);

/// The digits "1".."8" of the set bits of a flag byte, bit0 first.
QByteArray bitListText(quint8 flags);
/// The flag byte of a typed bit list: each digit 1..8 sets its bit, anything else is ignored.
quint8 parseBitList(const QByteArray& text);

quint8 u8(const QByteArray& record, int offset);
quint16 u16(const QByteArray& record, int offset);
quint32 u32(const QByteArray& record, int offset);
quint16 u16be(const QByteArray& record, int offset);
quint32 u32be(const QByteArray& record, int offset);
bool setU8(QByteArray& record, int offset, quint8 value);
bool setU16(QByteArray& record, int offset, quint16 value);
bool setU32(QByteArray& record, int offset, quint32 value);
bool setU16be(QByteArray& record, int offset, quint16 value);
bool setU32be(QByteArray& record, int offset, quint32 value);

/// A price or cost: the u32 at `lowOffset`, extended by the byte at `highOffset` when the
/// configured size is 5 bytes (value = high x 2^32 + low).
quint64 readPrice(const QByteArray& record, int lowOffset, int highOffset, int size);
/// Writes a price; false (record unchanged) when the value does not fit the configured size
/// (1..5 bytes; any other size counts as 4).
bool writePrice(QByteArray& record, int lowOffset, int highOffset, int size, quint64 value);

/// The signed decimal of inventory fields: a status byte (bit7 negative, bits 0..1 the
/// number of decimals) followed by BCD 8 of which `bytes` are used.
struct SignedDecimal {
    bool negative = false;
    int decimals = 0;
    QByteArray digits; ///< without leading zeros
};
SignedDecimal readSignedDecimal(const QByteArray& record, int offset, int bytes);
bool writeSignedDecimal(QByteArray& record, int offset, int bytes, const SignedDecimal& value);
/// "-12.50" style text of a signed decimal; empty for zero without decimals.
QByteArray signedDecimalText(const SignedDecimal& value);
/// Parses an optional "-", digits and at most one "." with up to 3 decimals.
std::optional<SignedDecimal> parseSignedDecimal(const QByteArray& text);

} // namespace RecordEncoding

} // namespace tillwise::files
