/*
 * Opens, targets and closes the one link a job runs over, preferring a transport given from
 * outside, then a UDP socket, then a serial line with modem control. openLink builds a fresh
 * RegisterLink over the chosen transport and passes the protocol variant, baud index and file
 * namer to it. setTarget needs an opened link, and on a computed network target it also needs the
 * socket openLink made. m_network, fixed at each openLink, steers transport(), closeLink and
 * setTarget. While a modem is connected, the serial line stays open through closeLink and is
 * reused by the next openLink.
 */
#include "comms/LinkConnection.h"

#include "base/UiTextTable.h"
#include "comms/LinkFileNames.h"

using namespace tillwise::base;

namespace tillwise::comms {

LinkConnection::LinkConnection(ComPortTable ports)
    : m_ports(std::move(ports))
    , m_resolver(NetworkTarget::systemResolver())
{
}

// The modem is marked disconnected first: closeLink leaves the serial line open while a modem is
// connected, so without this step the port would stay open.
LinkConnection::~LinkConnection()
{
    if (m_modem)
        m_modem->setConnected(false);
    closeLink();
}

void LinkConnection::setResolver(NetworkTarget::Resolver resolver)
{
    m_resolver = std::move(resolver);
}

// The RegisterLink is dropped so that the next openLink builds one over the given transport; any
// serial or UDP transport already held is kept but no longer chosen.
void LinkConnection::useTransport(std::unique_ptr<Transport> transport)
{
    closeLink();
    m_link.reset();
    m_given = std::move(transport);
}

// Follows the same order as openLink. The result is null when the chosen transport was never
// opened or was reset after a failed open.
Transport* LinkConnection::transport()
{
    if (m_given)
        return m_given.get();
    if (m_network)
        return m_udp.get();
    return m_serial.get();
}

QString LinkConnection::place()
{
    Transport* t = transport();
    return t ? t->place() : QString();
}

Status LinkConnection::openLink()
{
    // Decided again at each open: a given transport's datagram nature outweighs the LAN/WAN flags
    // of the settings.
    m_network = m_given ? m_given->isDatagram() : m_settings.isNetwork();
    if (m_given) {
        if (const Status opened = m_given->open(); !opened)
            return opened;
        m_link = std::make_unique<RegisterLink>(*m_given);
    } else if (m_network) {
        m_udp = std::make_unique<UdpTransport>();
        if (const Status opened = m_udp->open(); !opened) {
            m_udp.reset();
            return opened;
        }
        m_link = std::make_unique<RegisterLink>(*m_udp);
    } else {
        // A connected modem keeps the existing line, RegisterLink and ModemControl. This returns
        // before the settings are reapplied below; setTarget reapplies variant and baud index.
        if (modemConnected() && m_serial && m_serial->isOpen())
            return Status::success();
        // The settings count ports from 0 and the port table from 1, so comPortIndex 2 opens port
        // 3.
        const int com = m_settings.comPortIndex + 1;
        m_serial = std::make_unique<SerialTransport>(
            m_ports.devicePath(com), LinkTiming::baudRate(m_settings.baudIndex));
        m_serial->setPortName(ComPortTable::portName(com));
        if (const Status opened = m_serial->open(); !opened) {
            m_serial.reset();
            // The open error is kept but its path is replaced by the port name, so the caller can
            // report which port failed.
            Error error = opened.error();
            error.path = ComPortTable::portName(com);
            return error;
        }
        m_link = std::make_unique<RegisterLink>(*m_serial);
        m_modem = std::make_unique<ModemControl>(*m_serial, *m_link);
    }
    // Runs for all three branches, after the RegisterLink exists.
    m_link->setVariant(m_settings.variant);
    m_link->setBaudIndex(m_settings.baudIndex);
    m_link->setFileNamer(&linkFileName);
    m_link->log().note(m_network
            ? QStringLiteral("open network link")
            : QStringLiteral("open ") + (m_given ? m_given->place() : m_serial->devicePath()));
    return Status::success();
}

void LinkConnection::closeLink()
{
    if (m_given) {
        m_given->close();
        return;
    }
    // Only the socket is closed; m_udp itself is kept.
    if (m_network) {
        if (m_udp)
            m_udp->close();
        return;
    }
    if (modemConnected())
        return;
    // Closing waits for the last bytes written (the EOT of a failed job) before it
    // discards the input; a purge here would throw them away.
    if (m_serial)
        m_serial->close();
}

// On a serial line the frame address is the register number only with several registers, otherwise
// 0. On a network link it is always 0, and the register is chosen by the IP target. A given
// transport already knows its own target.
bool LinkConnection::setTarget()
{
    if (!m_link)
        return false;
    m_link->setVariant(m_settings.variant);
    m_link->setBaudIndex(m_settings.baudIndex);
    if (!m_network) {
        m_link->setAddress(m_settings.severalRegisters() ? m_settings.registerNumber : 0);
        return true;
    }
    m_link->setAddress(0);
    if (m_given)
        return true;
    bool changed = false;
    const Result<NetworkTarget> target = NetworkTarget::compute(m_settings, &changed, m_resolver);
    if (!target) {
        m_link->setError(target.error().code);
        return false;
    }
    // compute reports through `changed` that it wrote into the settings. The copy is saved only
    // when a saver was set.
    if (changed && m_saveSettings)
        m_saveSettings(m_settings);
    // m_udp exists here only because openLink took the network branch; calling setTarget after a
    // given-transport open returned earlier.
    m_udp->setTarget(target->address, target->port);
    m_link->log().note(
        QStringLiteral("target %1:%2").arg(target->address.toString()).arg(target->port));
    return true;
}

} // namespace tillwise::comms
