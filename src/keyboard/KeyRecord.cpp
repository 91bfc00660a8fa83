/*
 * Reads and writes the fields of one 164-byte key record by byte offset. Integers are stored
 * little-endian at a given width, and the text lines and the font name are fixed NUL-padded slots.
 * Every setter replaces bytes in place with a slot of the same length, so a record keeps exactly
 * Size bytes from construction on.
 */
#include "keyboard/KeyRecord.h"

#include "common/AnsiText.h"

namespace tillwise::keyboard {

KeyRecord KeyRecord::fromBytes(const QByteArray& bytes)
{
    KeyRecord record;
    // Anything shorter than Size is dropped whole, which leaves the default all-zero record. A
    // longer buffer is cut to its first 164 bytes.
    if (bytes.size() >= Size)
        record.m_bytes = bytes.left(Size);
    return record;
}

quint32 KeyRecord::u32At(int offset, int width) const
{
    quint32 value = 0;
    // Walks from the highest byte down, shifting left each time. At width 2, bytes 0x34, 0x12 give
    // 0x1234.
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | quint8(m_bytes.at(offset + i));
    return value;
}

void KeyRecord::setU32At(int offset, int width, quint32 value)
{
    // Stores the low byte first and shifts right once per byte, so bits above width*8 are dropped.
    for (int i = 0; i < width; ++i, value >>= 8)
        m_bytes[offset + i] = char(value & 0xFF);
}

QByteArray KeyRecord::line(int index) const
{
    if (index < 0 || index >= LineCount)
        return {};
    return AnsiText::untilNul(m_bytes.mid(2 + index * LineSize, LineSize));
}

void KeyRecord::setLine(int index, const QByteArray& text)
{
    if (index < 0 || index >= LineCount)
        return;
    // Cut to LineSize-1 so the slot always ends in a NUL, then zero-padded so replace() keeps the
    // record length.
    QByteArray slot = AnsiText::untilNul(text).left(LineSize - 1);
    slot.resize(LineSize, '\0');
    m_bytes.replace(2 + index * LineSize, LineSize, slot);
}

QList<QByteArray> KeyRecord::lines() const
{
    QList<QByteArray> result;
    for (int i = 0; i < LineCount; ++i)
        result.append(line(i));
    return result;
}

QByteArray KeyRecord::fontName() const
{
    // The font name follows the style byte at 122 and runs to byte 163, the last of the record.
    return AnsiText::untilNul(m_bytes.mid(123, FontNameSize));
}

void KeyRecord::setFontName(const QByteArray& name)
{
    QByteArray slot = AnsiText::untilNul(name).left(FontNameSize - 1);
    slot.resize(FontNameSize, '\0');
    m_bytes.replace(123, FontNameSize, slot);
}

int KeyRecord::pointsOfSizeCode(int code)
{
    // Only the low two bits count, so code 5 reads as code 1 and gives 14.
    return 12 + 2 * (code & 0x03);
}

int KeyRecord::sizeCodeOfPoints(int points)
{
    switch (points) {
    case 14:
        return 1;
    case 16:
        return 2;
    case 18:
        return 3;
    default:
        return 0;
    }
}

KeyRecord KeyRecord::cleared()
{
    KeyRecord record;
    record.setBackground(0xFFFFFF);
    return record;
}

} // namespace tillwise::keyboard
