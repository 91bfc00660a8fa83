/*
 * Converts a key between the 36-byte register layout and KeyRecord. Byte 0 holds the flags (size
 * code in the low two bits, 0x80 for a picture), bytes 1..4 hold the text and background colours
 * as little-endian u16, and bytes 5..35 hold the text. Going to the register, up to three lines
 * are centred into fixed-width fields; coming back, the text is cut at the same width, taken from
 * lineWidth.
 */
#include "keyboard/RegisterKeyRecord.h"

#include "common/AnsiText.h"
#include "keyboard/KeyColors.h"
#include "keyboard/KeyboardTypes.h"

namespace tillwise::keyboard {

// Input shorter than 36 bytes leaves the all-zero default record; longer input is cut to 36 bytes.
RegisterKeyRecord RegisterKeyRecord::fromBytes(const QByteArray& bytes)
{
    RegisterKeyRecord record;
    if (bytes.size() >= Size)
        record.m_bytes = bytes.left(Size);
    return record;
}

quint16 RegisterKeyRecord::u16At(int offset) const
{
    return quint16(quint8(m_bytes.at(offset)) | (quint8(m_bytes.at(offset + 1)) << 8));
}

void RegisterKeyRecord::setU16At(int offset, quint16 value)
{
    m_bytes[offset] = char(value & 0xFF);
    m_bytes[offset + 1] = char(value >> 8);
}

QByteArray RegisterKeyRecord::text() const
{
    return AnsiText::untilNul(m_bytes.mid(5, TextSize));
}

void RegisterKeyRecord::setText(const QByteArray& text)
{
    // At most 30 bytes are kept so a NUL always ends the text; the rest of the 31-byte slot is
    // zero-filled.
    QByteArray slot = text.left(TextSize - 1);
    slot.resize(TextSize, '\0');
    m_bytes.replace(5, TextSize, slot);
}

// Example: type 20, key 5 gives (5 - 1) % 7 = 4, so 10 characters; key 3 gives 8, and size code 3
// halves that to 4.
int RegisterKeyRecord::lineWidth(int keyboardType, int keyNumber, int sizeCode)
{
    int characters = 10;
    if (keyboardType >= 18 && keyboardType <= 20) {
        if (keyboardType == 19 || (keyboardType == 20 && (keyNumber - 1) % 7 < 4))
            characters = 8;
    } else if (keyNumber <= 16 || keyboardType == 9 || keyboardType == 16
        || (keyboardType == 10 && keyNumber <= 20)) {
        characters = 8;
    }
    return (sizeCode == 1 || sizeCode == 3) ? characters / 2 : characters;
}

namespace {

// Only RGB touch types carry colours as RGB565 on the register; for all others the low 16 bits
// pass through unchanged.
bool rgbTouch(int type)
{
    return KeyboardTypes::isTouch(type)
        && KeyboardTypes::keyboardTypeInfo(type).colourModel == KeyboardTypes::ColourModel::Rgb;
}

quint16 registerColour(quint32 stored, int type)
{
    return rgbTouch(type) ? KeyColors::colourToRgb565(KeyColors::fromColorRef(stored))
                          : quint16(stored);
}

quint32 pcColour(quint16 stored, int type)
{
    return rgbTouch(type) ? KeyColors::toColorRef(KeyColors::colourFromRgb565(stored)) : stored;
}

} // namespace

RegisterKeyRecord registerKeyRecordFromKeyRecord(
    const KeyRecord& record, int keyboardType, int keyNumber, const QList<QByteArray>& lines)
{
    RegisterKeyRecord result;
    // Touch types keep the low byte of sizeFlags as it stands; non-touch types turn their point
    // size into a size code.
    quint8 flags = quint8(record.sizeFlags() & 0xFF);
    if (!KeyboardTypes::isTouch(keyboardType))
        flags = quint8(KeyRecord::sizeCodeOfPoints(int(record.sizeFlags())));
    if (record.displayKind() == KeyRecord::Picture)
        flags |= 0x80;
    result.setFlags(flags);
    result.setTextColour(registerColour(record.textColour(), keyboardType));
    result.setBackground(registerColour(record.background(), keyboardType));

    const int width = RegisterKeyRecord::lineWidth(keyboardType, keyNumber, flags & 0x03);
    QByteArray text;
    // A first pass finds the last non-empty line so that trailing blank lines take no room.
    // Example: width 10 with lines "A", "", "" gives lastUsed 0 and a text of 4 spaces plus "A".
    int lastUsed = -1;
    for (int n = 0; n < 3 && n < lines.size(); ++n) {
        const QByteArray line = lines.at(n).trimmed().left(width);
        if (!line.isEmpty())
            lastUsed = n;
    }
    for (int n = 0; n <= lastUsed; ++n) {
        const QByteArray line = lines.at(n).trimmed().left(width);
        QByteArray field = QByteArray((width - line.size()) / 2, ' ') + line;
        // Every line before the last is padded to the full width so that the reader can split the
        // text on width boundaries.
        if (n < lastUsed)
            field = field.leftJustified(width, ' ');
        text += field;
    }
    result.setText(text);
    return result;
}

KeyRecord keyRecordFromRegisterKeyRecord(
    const RegisterKeyRecord& record, int keyboardType, int keyNumber, bool sansSerifKeyFont)
{
    KeyRecord result;
    const bool touch = KeyboardTypes::isTouch(keyboardType);
    result.setTextColour(pcColour(record.textColour(), keyboardType));
    result.setBackground(pcColour(record.background(), keyboardType));
    result.setCharacterSet(1);
    // Type 4 never gets pictures, even when the flag is set.
    const bool picture = (record.flags() & 0x80) && touch && keyboardType != 4;
    result.setDisplayKind(picture ? KeyRecord::Picture : KeyRecord::UserText);
    const int sizeCode = record.flags() & 0x03;
    // Bits above the size code survive only on touch types; non-touch types store points instead.
    const quint32 kept = record.flags() & 0xFC;
    result.setSizeFlags(
        touch ? quint32(sizeCode) | kept : quint32(KeyRecord::pointsOfSizeCode(sizeCode)));
    result.setFontStyle(KeyRecord::Bold);

    const int width = RegisterKeyRecord::lineWidth(keyboardType, keyNumber, sizeCode);
    const QByteArray text = record.text();
    for (int n = 0; n < 3; ++n) {
        const QByteArray field = text.mid(n * width, width);
        result.setLine(n, field.trimmed());
        // Only the last line is unpadded, so a short field ends the text.
        if (field.size() < width)
            break;
    }
    result.setFontName(
        sansSerifKeyFont ? QByteArrayLiteral("MS Sans Serif") : QByteArrayLiteral("Courier New"));
    return result;
}

} // namespace tillwise::keyboard
