#pragma once

#include "common/Ipv4Address.h"

#include <QByteArray>

#include <array>
#include <cstdint>

namespace tillwise::base {
class SettingsRecord;
struct WorkingWanPort;
} // namespace tillwise::base

namespace tillwise::comms {

/// Bits of the link flags word of the connection settings.
namespace LinkFlag {
inline constexpr std::uint16_t SeveralRegisters = 0x0001;
inline constexpr std::uint16_t SetClock = 0x0002;
inline constexpr std::uint16_t DialPrompting = 0x0004;
inline constexpr std::uint16_t InventoryFirstOnly = 0x0008;
inline constexpr std::uint16_t Lan = 0x0010;
inline constexpr std::uint16_t CloseReportDialog = 0x0020;
inline constexpr std::uint16_t Wan = 0x0040;
inline constexpr std::uint16_t WanByName = 0x0080;
inline constexpr std::uint16_t ThaiFont = 0x0100;
} // namespace LinkFlag

/// The values the link layer needs from the connection settings and the load settings,
/// copied in before a job; the layer never writes the settings file itself.
struct LinkSettings {
    std::uint16_t baudIndex = 3;
    std::uint16_t comPortIndex = 0;
    std::uint16_t linkFlags = 0;
    std::uint16_t registerNumber = 1;
    QByteArray modemInit;
    QByteArray wanHostName;
    QByteArray phoneNumber;
    Ipv4Address ipBase {};
    Ipv4Address wanAddress {};
    bool useOwnWanPort = false;
    std::uint16_t ownWanPort = 2030;
    /// The protocol variant: "XX" in front of every request.
    bool variant = false;

    /// The link values of the connection settings and the working WAN port; the protocol
    /// variant comes from the program title.
    static LinkSettings fromRecord(
        const base::SettingsRecord& record, const base::WorkingWanPort& wanPort);
    /// Writes back what a job may change: the WAN address a host name resolved to.
    void storeInto(base::SettingsRecord& record) const;

    bool isNetwork() const { return (linkFlags & (LinkFlag::Lan | LinkFlag::Wan)) != 0; }
    bool severalRegisters() const { return (linkFlags & LinkFlag::SeveralRegisters) != 0; }
};

/// Baud rates by baud index, and the base time-out of a transaction by baud index.
namespace LinkTiming {
inline constexpr std::array<int, 8> BaudRates
    = { 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200 };
inline constexpr std::array<int, 8> BaseTimeoutsMs
    = { 10000, 8000, 6000, 6000, 4000, 2000, 2000, 2000 };
/// The socket receive time-out of the network link.
inline constexpr int NetworkReceiveMs = 2000;

/// The base time-out T for a baud index (indexes above 7 count as 9600 baud).
inline int baseTimeout(int baudIndex)
{
    return BaseTimeoutsMs[static_cast<std::size_t>(
        baudIndex >= 0 && baudIndex <= 7 ? baudIndex : 3)];
}
inline int baudRate(int baudIndex)
{
    return BaudRates[static_cast<std::size_t>(baudIndex >= 0 && baudIndex <= 7 ? baudIndex : 3)];
}
} // namespace LinkTiming

/// Error codes a transaction gives its job.
namespace LinkError {
inline constexpr int None = 0;
inline constexpr int TimeOut = 2; // text 209 "Time Out !!"
inline constexpr int UserBreak = 3; // text 210 "User Break !!"
inline constexpr int WrongPassword = 8; // text 867 "Wrong Password"
inline constexpr int NoDns = 9; // text 1011 "Not Supported by DNS !!"
} // namespace LinkError

} // namespace tillwise::comms
