// Key records put together byte by byte, as the key data files keep them.
#pragma once

#include <QByteArray>
#include <QList>

inline QByteArray le16(quint16 value)
{
    const char bytes[2] = { char(value & 0xFF), char(value >> 8) };
    return QByteArray(bytes, 2);
}

inline QByteArray le32(quint32 value)
{
    return le16(quint16(value & 0xFFFF)) + le16(quint16(value >> 16));
}

/// A 164-byte key record: attributes, four lines of 26 bytes, background, character set 1,
/// text colour, flags, no style and "Courier New".
inline QByteArray keyBytes(quint16 attributes, const QList<QByteArray>& lines, quint32 background,
    quint32 textColour, quint32 flags)
{
    QByteArray bytes = le16(attributes);
    for (int i = 0; i < 4; ++i) {
        QByteArray line = i < lines.size() ? lines.at(i) : QByteArray();
        line.resize(26, '\0');
        bytes += line;
    }
    bytes += le32(background) + le32(1) + le32(textColour) + le32(flags) + QByteArray(1, '\0');
    QByteArray font("Courier New");
    font.resize(41, '\0');
    return bytes + font;
}
