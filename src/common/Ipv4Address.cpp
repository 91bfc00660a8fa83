/*
 * Converts between the four-octet address array and stored record bytes, the socket layer's 32-bit
 * number and dotted text, keeping the first octet first in every form. fromBytes leaves as zero
 * any octet that lies past the record's end or at a negative position.
 */
#include "common/Ipv4Address.h"

namespace tillwise::Ipv4 {

Ipv4Address fromBytes(const QByteArray& bytes, qsizetype at)
{
    Ipv4Address address {};
    for (qsizetype i = 0; i < 4; ++i) {
        if (at >= 0 && at + i < bytes.size())
            address[std::size_t(i)] = static_cast<std::uint8_t>(bytes[at + i]);
    }
    return address;
}

QByteArray toBytes(const Ipv4Address& address)
{
    return QByteArray(reinterpret_cast<const char*>(address.data()), qsizetype(address.size()));
}

Ipv4Address fromNumber(std::uint32_t value)
{
    return { static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
        static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value) };
}

std::uint32_t toNumber(const Ipv4Address& a)
{
    return (std::uint32_t(a[0]) << 24) | (std::uint32_t(a[1]) << 16) | (std::uint32_t(a[2]) << 8)
        | a[3];
}

QString toText(const Ipv4Address& a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a[0]).arg(a[1]).arg(a[2]).arg(a[3]);
}

} // namespace tillwise::Ipv4
