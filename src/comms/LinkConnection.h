#pragma once

#include "common/ComPortTable.h"
#include "common/Result.h"
#include "comms/LinkSettings.h"
#include "comms/ModemControl.h"
#include "comms/NetworkTarget.h"
#include "comms/RegisterLink.h"
#include "comms/SerialTransport.h"
#include "comms/UdpTransport.h"

#include <functional>
#include <memory>

namespace tillwise::comms {

/// The link of one job: picks the serial line or the UDP socket from the settings, opens
/// and closes it, points it at the register being addressed and keeps a modem
/// connection open between jobs.
class LinkConnection final {
public:
    explicit LinkConnection(ComPortTable ports = ComPortTable());
    ~LinkConnection();

    /// Called when a resolved WAN address was written into the settings, to save them.
    void setSettingsSaver(std::function<void(const LinkSettings&)> saver)
    {
        m_saveSettings = std::move(saver);
    }
    void setResolver(NetworkTarget::Resolver resolver);

    LinkSettings& settings() { return m_settings; }
    void setSettings(const LinkSettings& settings) { m_settings = settings; }

    /// Runs the link over `transport` from now on instead of the line or socket the
    /// settings choose (a simulated register in the same process); a datagram transport
    /// counts as a network link, whose target the transport itself knows.
    void useTransport(std::unique_ptr<Transport> transport);
    /// Opens the link chosen by the settings. A COM port that cannot be opened is a link error
    /// "Error Opening Port" (code: its text id) with the port name ("COM3") as path.
    Status openLink();
    void closeLink();
    /// Computes the network target for the current register number (nothing on a serial
    /// line but the frame address); false with the link's error set when a name does not
    /// resolve.
    bool setTarget();

    bool isNetwork() const { return m_network; }
    RegisterLink* link() { return m_link.get(); }
    Transport* transport();
    /// Where the last opened link sent (see Transport::place); empty before any.
    QString place();
    SerialTransport* serial() { return m_serial.get(); }
    UdpTransport* udp() { return m_udp.get(); }
    /// Modem control of the serial line (null on a network link or before opening).
    ModemControl* modem() { return m_modem.get(); }
    bool modemConnected() const { return m_modem && m_modem->connected(); }
    const ComPortTable& ports() const { return m_ports; }

private:
    ComPortTable m_ports;
    LinkSettings m_settings;
    std::function<void(const LinkSettings&)> m_saveSettings;
    NetworkTarget::Resolver m_resolver;
    std::unique_ptr<SerialTransport> m_serial;
    std::unique_ptr<UdpTransport> m_udp;
    std::unique_ptr<Transport> m_given;
    std::unique_ptr<RegisterLink> m_link;
    std::unique_ptr<ModemControl> m_modem;
    bool m_network = false;
};

} // namespace tillwise::comms
