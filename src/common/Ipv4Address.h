#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace tillwise {

/// An IPv4 address as the program keeps it everywhere: in the connection settings, in the
/// application's configuration record, in the address fields of the windows and on the
/// command line. Four octets, most significant first (127.0.0.1 is { 127, 0, 0, 1 }); it is
/// stored byte for byte in that order and never read as a number of the machine.
using Ipv4Address = std::array<std::uint8_t, 4>;

namespace Ipv4 {

/// The four bytes at `at` of a stored record, as they stand; zero where the record ends.
Ipv4Address fromBytes(const QByteArray& bytes, qsizetype at = 0);
QByteArray toBytes(const Ipv4Address& address);
/// The 32-bit value of the socket layer (QHostAddress::toIPv4Address), first octet highest.
Ipv4Address fromNumber(std::uint32_t value);
std::uint32_t toNumber(const Ipv4Address& address);
/// Dotted decimal text ("127.0.0.1").
QString toText(const Ipv4Address& address);

} // namespace Ipv4

} // namespace tillwise
