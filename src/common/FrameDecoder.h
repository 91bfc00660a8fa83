#pragma once

#include "common/LinkBytes.h"

#include <QByteArray>

#include <array>
#include <cstdint>

namespace tillwise {

/// Decodes a serial frame one byte at a time into a 1056-byte buffer whose write index
/// wraps; a frame counts only when its CRC matches the bytes stored since DLE STX.
class FrameDecoder final {
public:
    enum class State : std::uint8_t {
        Data = 0, // plain bytes
        AfterDle = 1, // a DLE was seen
        CrcHigh = 2, // DLE ETX seen, waiting for the CRC's high byte
        CrcLow = 3, // waiting for the CRC's low byte
        ZeroRun = 4, // a 0x00 was stored, its run count follows
        OnesRun = 5, // a 0xFF was stored, its run count follows
    };

    /// Feeds one byte; true when it completed a frame with a good CRC.
    bool feed(std::uint8_t byte);
    /// Clears the buffer and sets the write index to 0; the state is kept.
    void clear();
    /// Back to the start state with an empty buffer.
    void reset();

    State state() const { return m_state; }
    /// The write index, which is the length of the frame just completed.
    std::size_t length() const { return m_index; }
    const std::uint8_t* data() const { return m_buffer.data(); }
    /// The decoded bytes of the frame just completed.
    QByteArray frame() const;

private:
    void store(std::uint8_t byte);

    std::array<std::uint8_t, LinkBytes::BufferSize> m_buffer {};
    std::size_t m_index = 0;
    State m_state = State::Data;
    std::uint16_t m_receivedCrc = 0;
};

} // namespace tillwise
