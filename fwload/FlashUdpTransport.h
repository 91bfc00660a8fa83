#pragma once

#include "FlashTransport.h"

#include <QHostAddress>

#include <memory>

class QUdpSocket;

/// The flash link over UDP: one bare payload per datagram, replies taken only from the
/// register's own address and port, a 2000 ms receive time-out.
class FlashUdpTransport final : public FlashTransport {
public:
    static constexpr int ReceiveTimeoutMs = 2000;
    static constexpr int MaxDatagram = 1056;

    FlashUdpTransport(const QHostAddress& address, quint16 port);
    ~FlashUdpTransport() override;

    bool open() override;
    void close() override;
    bool isNetwork() const override { return true; }
    bool send(const QByteArray& payload) override;
    Event receive(QByteArray& payload, int timeoutMs) override;

private:
    QHostAddress m_address;
    quint16 m_port = 0;
    std::unique_ptr<QUdpSocket> m_socket;
};
