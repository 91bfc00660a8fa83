/*
 * Works out where a register is reached on the network: a LAN address made from the base octets,
 * or a WAN address taken from the settings or found by resolving a host name. The resolver can be
 * passed in, and systemResolver does a blocking DNS lookup. compute writes a newly resolved
 * address back into the settings and reports the change through addressChanged. The port depends
 * on whether several registers are configured and on the register number.
 */
#include "comms/NetworkTarget.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"

#include <QHostInfo>

using namespace tillwise::base;

namespace tillwise::comms {

namespace {

QHostAddress fromOctets(const Ipv4Address& o, int lastOffset = 0)
{
    // Formed as dotted text like the register expects; a last octet past 255 is no address.
    const int last = o[3] + lastOffset;
    return QHostAddress(QStringLiteral("%1.%2.%3.%4").arg(o[0]).arg(o[1]).arg(o[2]).arg(last));
}

} // namespace

// Blocks until the lookup ends. Only IPv4 addresses are returned, the first one found, else a null
// address.
NetworkTarget::Resolver NetworkTarget::systemResolver()
{
    return [](const QByteArray& hostName) {
        const QHostInfo info = QHostInfo::fromName(QString::fromLatin1(hostName));
        for (const QHostAddress& a : info.addresses()) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol)
                return a;
        }
        return QHostAddress();
    };
}

Result<NetworkTarget> NetworkTarget::compute(
    LinkSettings& settings, bool* addressChanged, const Resolver& resolver)
{
    if (addressChanged)
        *addressChanged = false;
    const bool several = settings.severalRegisters();
    // A register number below 1 counts as 1.
    const int number = std::max<int>(1, settings.registerNumber);
    NetworkTarget target;

    // LAN always uses port 2030. Only the address moves with the register number, and only when
    // several registers are configured.
    if (settings.linkFlags & LinkFlag::Lan) {
        target.address = fromOctets(settings.ipBase, several ? number - 1 : 0);
        target.port = 2030;
        return target;
    }

    if (settings.linkFlags & LinkFlag::WanByName) {
        // An empty resolver counts as a name that does not resolve.
        const QHostAddress resolved = resolver ? resolver(settings.wanHostName) : QHostAddress();
        if (resolved.isNull() || resolved.protocol() != QAbstractSocket::IPv4Protocol)
            return Error { uiText(TextId::NotSupportedByDns), LinkError::NoDns, ErrorKind::Link };
        const Ipv4Address octets = Ipv4::fromNumber(resolved.toIPv4Address());
        if (octets != settings.wanAddress) {
            settings.wanAddress = octets;
            if (addressChanged)
                *addressChanged = true;
        }
    }
    // WAN uses wanAddress, which the lookup above may have just updated.
    target.address = fromOctets(settings.wanAddress);
    int port = 0;
    if (settings.useOwnWanPort)
        port = settings.ownWanPort + (several ? number - 1 : 0);
    else
        port = several ? 2029 + number : 2030;
    target.port = static_cast<std::uint16_t>(port);
    return target;
}

} // namespace tillwise::comms
