#pragma once

#include <cstddef>
#include <cstdint>

namespace tillwise {

/// Control bytes and sizes of the register link, shared by the PC side, the simulated
/// register and the firmware updater.
namespace LinkBytes {

inline constexpr std::uint8_t Dle = 0x10;
inline constexpr std::uint8_t Stx = 0x02;
inline constexpr std::uint8_t Etx = 0x03;
inline constexpr std::uint8_t Eot = 0x04;
inline constexpr std::uint8_t Ack = 0x06;
inline constexpr std::uint8_t Nak = 0x15;
inline constexpr std::uint8_t Syn = 0x16;

/// Marks the register number in a serial frame for several registers on one line.
inline constexpr std::uint8_t AddressMark = 0x23; // '#'
/// The two bytes put in front of every frame when the protocol variant is on.
inline constexpr char VariantPrefix[] = "XX";
inline constexpr std::size_t VariantPrefixLength = 2;
/// Code byte after ACK that tells a wrong password.
inline constexpr std::uint8_t WrongPasswordCode = 0x3A; // ':'

/// Size of the receive buffer; its write index wraps to 0 here.
inline constexpr std::size_t BufferSize = 1056;
/// Longest request datagram when the protocol variant is on.
inline constexpr std::size_t MaxVariantDatagram = 1054;
/// Longest data part of one block request.
inline constexpr std::size_t MaxBlockData = 512;
/// The register's UDP port.
inline constexpr std::uint16_t RegisterPort = 2030;

} // namespace LinkBytes

} // namespace tillwise
