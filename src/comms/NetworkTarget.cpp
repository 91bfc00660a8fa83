#include "comms/NetworkTarget.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"

#include <QHostInfo>

using namespace tillwise::base;

namespace tillwise::comms {

namespace {

QHostAddress fromOctets(const std::array<std::uint8_t, 4>& o, int lastOffset = 0)
{
    // Formed as dotted text like the register expects; a last octet past 255 is no address.
    const int last = o[3] + lastOffset;
    return QHostAddress(QStringLiteral("%1.%2.%3.%4").arg(o[0]).arg(o[1]).arg(o[2]).arg(last));
}

} // namespace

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
    const int number = std::max<int>(1, settings.registerNumber);
    NetworkTarget target;

    if (settings.linkFlags & LinkFlag::Lan) {
        target.address = fromOctets(settings.ipBase, several ? number - 1 : 0);
        target.port = 2030;
        return target;
    }

    if (settings.linkFlags & LinkFlag::WanByName) {
        const QHostAddress resolved = resolver ? resolver(settings.wanHostName) : QHostAddress();
        if (resolved.isNull() || resolved.protocol() != QAbstractSocket::IPv4Protocol)
            return Error { uiText(TextId::NotSupportedByDns), LinkError::NoDns, ErrorKind::Link };
        const quint32 ip = resolved.toIPv4Address();
        const std::array<std::uint8_t, 4> octets
            = { static_cast<std::uint8_t>(ip >> 24), static_cast<std::uint8_t>(ip >> 16),
                  static_cast<std::uint8_t>(ip >> 8), static_cast<std::uint8_t>(ip) };
        if (octets != settings.wanAddress) {
            settings.wanAddress = octets;
            if (addressChanged)
                *addressChanged = true;
        }
    }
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
