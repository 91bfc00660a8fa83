#pragma once

#include "common/Result.h"
#include "comms/LinkSettings.h"

#include <QHostAddress>

#include <cstdint>
#include <functional>

namespace tillwise::comms {

/// Works out the address and port of a register on the LAN or WAN link from the settings
/// and the register number; a WAN host name is resolved here.
class NetworkTarget final {
public:
    QHostAddress address;
    std::uint16_t port = 2030;

    /// Returns the first IPv4 address of a host name, or a null address.
    using Resolver = std::function<QHostAddress(const QByteArray& hostName)>;

    /// The target for `settings.registerNumber`. With a WAN host name the name is
    /// resolved; when the address differs from `wanAddress` it is written there and
    /// `addressChanged` is set so that the caller saves the settings. A name that does not
    /// resolve gives error 9 ("Not Supported by DNS !!").
    static Result<NetworkTarget> compute(LinkSettings& settings, bool* addressChanged = nullptr,
        const Resolver& resolver = systemResolver());
    static Resolver systemResolver();
};

} // namespace tillwise::comms
