/*
 * Computes the link's CRC-16 four bits at a time. A 16-entry table, built at compile time, holds
 * the reflected 0xA001 remainder of each nibble value, and feed() folds each byte in as its low
 * nibble and then its high nibble. The feed overloads update one running value in call order. The
 * static of() helpers start a fresh accumulator at 0xFFFF for a one-shot sum.
 */
#include "common/Crc16.h"

#include <array>

namespace tillwise {

namespace {

// CRC of each nibble value, for the reflected polynomial 0xA001.
constexpr std::array<std::uint16_t, 16> makeNibbleTable()
{
    std::array<std::uint16_t, 16> table {};
    for (std::uint16_t n = 0; n < 16; ++n) {
        std::uint16_t crc = n;
        for (int bit = 0; bit < 4; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
        table[n] = crc;
    }
    return table;
}

constexpr auto NibbleTable = makeNibbleTable();

} // namespace

void Crc16::feed(std::uint8_t byte)
{
    std::uint16_t crc = m_value;
    // The low nibble goes first because the reflected CRC consumes bits least significant first;
    // swapping the two steps would give a different sum.
    crc = static_cast<std::uint16_t>((crc >> 4) ^ NibbleTable[(crc ^ byte) & 0x0F]);
    crc = static_cast<std::uint16_t>((crc >> 4) ^ NibbleTable[(crc ^ (byte >> 4)) & 0x0F]);
    m_value = crc;
}

void Crc16::feed(const std::uint8_t* data, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        feed(data[i]);
}

void Crc16::feed(const QByteArray& bytes)
{
    feed(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
        static_cast<std::size_t>(bytes.size()));
}

std::uint16_t Crc16::of(const std::uint8_t* data, std::size_t length)
{
    Crc16 crc;
    crc.feed(data, length);
    return crc.value();
}

std::uint16_t Crc16::of(const QByteArray& bytes)
{
    Crc16 crc;
    crc.feed(bytes);
    return crc.value();
}

} // namespace tillwise
