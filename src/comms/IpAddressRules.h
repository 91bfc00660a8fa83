#pragma once

#include "common/Ipv4Address.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace tillwise::comms {

/// The rules of IP address entry: the default subnet mask of an address class, which
/// subnet masks are accepted, and the warning texts the address fields show.
class IpAddressRules final {
public:
    using Octets = Ipv4Address;

    /// The verdict on a subnet mask: accepted, or the message it gets.
    enum class MaskVerdict {
        Accepted,
        AllZero, ///< "... were set to 0." (message A0)
        AllOnes, ///< "... were set to 1." (message A1)
        NotSequential, ///< "Invalid subnet-mask ..." (message B)
    };

    /// 255.0.0.0 for a first octet of 1..126, 255.255.0.0 for 128..191, 255.255.255.0 for
    /// 192..223; nothing for any other value.
    static std::optional<Octets> defaultMask(int firstOctet);
    /// The check on OK; `firstFieldEmpty` counts as an all-zero mask.
    static MaskVerdict checkMask(const Octets& mask, bool firstFieldEmpty = false);

    /// Caption of every message: text 980 "Errors".
    static QString caption();
    /// The message of a refused mask (empty for an accepted one).
    static QString maskMessage(MaskVerdict verdict);
    /// "<text> is not a valid entry. Enter value between 1 - <highest>."
    static QString notValid(const QString& text, int highest);
    /// "127 are reserved for loopback-addresses. Enter value between 1 - 223."
    static QString loopback();
    /// "Please enter a IP-address."
    static QString enterAddress();
    /// "Please enter a subnet-mask."
    static QString enterMask();
    /// "Please enter a DNS."
    static QString enterHostName();

    /// Highest first octet of a host address (class C).
    static constexpr int HighestHostOctet = 223;
    static constexpr int LoopbackOctet = 127;
};

} // namespace tillwise::comms
