#pragma once

#include <QByteArray>

namespace tillwise {

/// Builds what goes on the wire for one payload: the serial frame (DLE STX, optional
/// "XX" prefix and "#nn" register address, escaped and run-length coded payload, DLE ETX,
/// CRC high byte first) and the UDP datagram (the bare payload, "XX" in front in the
/// protocol variant).
class FrameEncoder final {
public:
    /// `registerNumber` 0 leaves the address out; 1..99 adds "#" and two decimal digits.
    static QByteArray serialFrame(const QByteArray& payload, bool variant, int registerNumber = 0);
    static QByteArray datagram(const QByteArray& payload, bool variant);
    /// The payload alone, coded: DLE doubled, runs of 0x00 and 0xFF as byte plus count.
    static QByteArray encodePayload(const QByteArray& payload);
    /// The bytes the CRC covers ahead of the payload: "XX" and the address, as chosen.
    static QByteArray header(bool variant, int registerNumber);
};

} // namespace tillwise
