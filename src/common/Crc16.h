#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace tillwise {

/// CRC-16 of the register link: reflected polynomial 0xA001, initial value 0xFFFF, no
/// final XOR; computed four bits at a time. Sent high byte first.
class Crc16 final {
public:
    static constexpr std::uint16_t Initial = 0xFFFF;

    void feed(std::uint8_t byte);
    void feed(const std::uint8_t* data, std::size_t length);
    void feed(const QByteArray& bytes);
    std::uint16_t value() const { return m_value; }
    void reset() { m_value = Initial; }

    static std::uint16_t of(const std::uint8_t* data, std::size_t length);
    static std::uint16_t of(const QByteArray& bytes);

private:
    std::uint16_t m_value = Initial;
};

} // namespace tillwise
