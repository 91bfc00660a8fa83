/*
 * Turns received link bytes back into frame contents with a state machine. feed() removes doubled
 * DLE bytes and expands runs of 0x00 and 0xFF. It restarts the buffer on DLE STX or DLE EOT. After
 * DLE ETX it collects a two-byte CRC and checks it against the stored bytes. store() writes into
 * the fixed buffer and wraps its index to 0 at the end. After feed() returns true, frame() and
 * length() give the decoded bytes.
 */
#include "common/FrameDecoder.h"

#include "common/Crc16.h"

namespace tillwise {

void FrameDecoder::store(std::uint8_t byte)
{
    m_buffer[m_index] = byte;
    // Wrapping keeps writes inside the 1056-byte array; a frame longer than that overwrites its
    // own beginning.
    if (++m_index == m_buffer.size())
        m_index = 0;
}

bool FrameDecoder::feed(std::uint8_t byte)
{
    switch (m_state) {
    case State::Data:
        if (byte == LinkBytes::Dle) {
            m_state = State::AfterDle;
        } else {
            store(byte);
            // The 0x00 or 0xFF is stored once here, and the next byte is its run count, so the run
            // state adds count minus one further copies.
            if (byte == 0x00)
                m_state = State::ZeroRun;
            else if (byte == 0xFF)
                m_state = State::OnesRun;
        }
        return false;
    case State::AfterDle:
        // Any byte after DLE other than STX, EOT or ETX, such as a second DLE, is stored as plain
        // data.
        if (byte == LinkBytes::Stx || byte == LinkBytes::Eot) {
            m_index = 0;
            m_state = State::Data;
        } else if (byte == LinkBytes::Etx) {
            m_state = State::CrcHigh;
        } else {
            store(byte);
            m_state = State::Data;
        }
        return false;
    case State::CrcHigh:
        m_receivedCrc = static_cast<std::uint16_t>(byte << 8);
        m_state = State::CrcLow;
        return false;
    case State::CrcLow:
        // The high byte came first, so bytes 0x12 then 0x34 give 0x1234.
        m_receivedCrc = static_cast<std::uint16_t>(m_receivedCrc + byte);
        m_state = State::Data;
        if (Crc16::of(m_buffer.data(), m_index) == m_receivedCrc)
            return true;
        // A bad CRC drops the collected bytes; on success they stay in the buffer for frame().
        m_index = 0;
        return false;
    case State::ZeroRun:
    case State::OnesRun: {
        const std::uint8_t fill = m_state == State::ZeroRun ? 0x00 : 0xFF;
        // A count of 3 adds two more fill bytes, three in all; a count of 0 or 1 adds none.
        for (int i = 1; i < byte; ++i)
            store(fill);
        m_state = State::Data;
        return false;
    }
    }
    return false;
}

void FrameDecoder::clear()
{
    m_buffer.fill(0);
    m_index = 0;
}

void FrameDecoder::reset()
{
    clear();
    m_state = State::Data;
    m_receivedCrc = 0;
}

QByteArray FrameDecoder::frame() const
{
    return QByteArray(
        reinterpret_cast<const char*>(m_buffer.data()), static_cast<qsizetype>(m_index));
}

} // namespace tillwise
