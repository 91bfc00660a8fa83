#pragma once

#include "keyboard/KeyRecord.h"

#include <QByteArray>

namespace tillwise::keyboard {

/// One key as touch registers exchange it (36 bytes): flags, text and background colour,
/// and up to three centred text lines packed into 31 bytes.
class RegisterKeyRecord {
public:
    static constexpr int Size = 36;
    static constexpr int TextSize = 31;

    RegisterKeyRecord()
        : m_bytes(Size, '\0')
    {
    }
    static RegisterKeyRecord fromBytes(const QByteArray& bytes);
    const QByteArray& bytes() const { return m_bytes; }
    bool operator==(const RegisterKeyRecord&) const = default;

    quint8 flags() const { return quint8(m_bytes.at(0)); }
    void setFlags(quint8 flags) { m_bytes[0] = char(flags); }
    quint16 textColour() const { return u16At(1); }
    void setTextColour(quint16 value) { setU16At(1, value); }
    quint16 background() const { return u16At(3); }
    void setBackground(quint16 value) { setU16At(3, value); }
    QByteArray text() const;
    void setText(const QByteArray& text);

    /// Characters per text line of a key with this size code (8 or 10, halved for the
    /// double-width size codes 1 and 3).
    static int lineWidth(int keyboardType, int keyNumber, int sizeCode);

private:
    quint16 u16At(int offset) const;
    void setU16At(int offset, quint16 value);

    QByteArray m_bytes;
};

/// The register form of a key; `lines` are the texts to show (the record's own lines for
/// user texts, the key code's default text otherwise).
RegisterKeyRecord registerKeyRecordFromKeyRecord(
    const KeyRecord& record, int keyboardType, int keyNumber, const QList<QByteArray>& lines);
/// The PC form of a key received from a touch register. `sansSerifKeyFont` picks
/// "MS Sans Serif" instead of "Courier New".
KeyRecord keyRecordFromRegisterKeyRecord(
    const RegisterKeyRecord& record, int keyboardType, int keyNumber, bool sansSerifKeyFont);

} // namespace tillwise::keyboard
