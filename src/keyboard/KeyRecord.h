#pragma once

#include <QByteArray>
#include <QList>

namespace tillwise::keyboard {

/// One key of a key data file (164 bytes): display kind, four text lines, colours,
/// character set, size and layout flags, font style and font name.
class KeyRecord {
public:
    static constexpr int Size = 164;
    static constexpr int LineCount = 4;
    static constexpr int LineSize = 26;
    static constexpr int FontNameSize = 41;

    enum DisplayKind { DefaultText = 0, UserText = 1, Picture = 2 };
    enum FontStyle { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

    KeyRecord()
        : m_bytes(Size, '\0')
    {
    }
    /// From stored bytes; a short buffer is zero-filled (a record not read whole is zero).
    static KeyRecord fromBytes(const QByteArray& bytes);
    const QByteArray& bytes() const { return m_bytes; }
    bool operator==(const KeyRecord&) const = default;

    int displayKind() const { return attributes() & 0x0F; }
    void setDisplayKind(int kind) { setAttributes((attributes() & ~0x0F) | (kind & 0x0F)); }
    bool alphaBold() const { return attributes() & 0x10; }
    void setAlphaBold(bool on) { setAttributes(on ? attributes() | 0x10 : attributes() & ~0x10); }
    quint16 attributes() const { return quint16(u32At(0, 2)); }
    void setAttributes(quint16 value) { setU32At(0, 2, value); }

    /// Text line 0..3, up to its NUL.
    QByteArray line(int index) const;
    /// Sets a line, cut to 25 characters.
    void setLine(int index, const QByteArray& text);
    QList<QByteArray> lines() const;

    quint32 background() const { return u32At(106, 4); }
    void setBackground(quint32 value) { setU32At(106, 4, value); }
    quint32 characterSet() const { return u32At(110, 4); }
    void setCharacterSet(quint32 value) { setU32At(110, 4, value); }
    quint32 textColour() const { return u32At(114, 4); }
    void setTextColour(quint32 value) { setU32At(114, 4, value); }
    /// Font size in points (point-size layout) or the packed flags (touch layout).
    quint32 sizeFlags() const { return u32At(118, 4); }
    void setSizeFlags(quint32 value) { setU32At(118, 4, value); }
    quint8 fontStyle() const { return quint8(m_bytes.at(122)); }
    void setFontStyle(quint8 style) { m_bytes[122] = char(style); }
    QByteArray fontName() const;
    /// Sets the font name, cut to 40 characters.
    void setFontName(const QByteArray& name);

    // The packed flags of touch types.
    int sizeCode() const { return int(sizeFlags() & 0x03); }
    int spanKind() const { return int((sizeFlags() >> 3) & 0x03); }
    int spanPart() const { return int((sizeFlags() >> 5) & 0x03); }
    bool showsPicture() const { return sizeFlags() & 0x80; }

    /// 12, 14, 16, 18 points for size codes 0..3.
    static int pointsOfSizeCode(int code);
    /// 14, 16, 18 points give codes 1, 2, 3; any other size 0.
    static int sizeCodeOfPoints(int points);

    /// A cleared key: zero except white background, text colour 0 and size code 0.
    static KeyRecord cleared();

private:
    quint32 u32At(int offset, int width) const;
    void setU32At(int offset, int width, quint32 value);

    QByteArray m_bytes;
};

} // namespace tillwise::keyboard
