#pragma once

#include "comms/Transport.h"

#include <QHostAddress>

#include <cstdint>

namespace tillwise::comms {

/// An IPv4 UDP socket that sends datagrams to one target and takes replies only from that
/// target; a receive waits on the socket at most the receive time-out (2000 ms).
class UdpTransport final : public Transport {
public:
    UdpTransport() = default;
    ~UdpTransport() override;

    Status open() override;
    void close() override;
    bool isOpen() const override { return m_fd >= 0; }
    bool isDatagram() const override { return true; }
    bool send(const QByteArray& bytes) override;
    QByteArray receive(int timeoutMs) override;
    void purge() override;
    QString place() const override;

    /// The register to talk to; datagrams from elsewhere are ignored.
    void setTarget(const QHostAddress& address, std::uint16_t port);
    QHostAddress targetAddress() const { return m_address; }
    std::uint16_t targetPort() const { return m_port; }
    /// Longest single wait of a receive.
    void setReceiveTimeoutMs(int ms) { m_receiveTimeoutMs = ms; }
    int receiveTimeoutMs() const { return m_receiveTimeoutMs; }
    /// The local port the socket is bound to (0 when closed).
    std::uint16_t localPort() const;

private:
    int m_fd = -1;
    QHostAddress m_address;
    std::uint16_t m_port = 0;
    int m_receiveTimeoutMs = 2000;
};

} // namespace tillwise::comms
