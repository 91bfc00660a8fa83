/*
 * Sends each flash payload as one UDP datagram to the register's address and port, and accepts a
 * reply only from exactly that sender. The socket exists only between open and close; while it is
 * absent, send fails and receive times out.
 */
#include "FlashUdpTransport.h"

#include <QElapsedTimer>

#include <algorithm>
#include <QNetworkDatagram>
#include <QUdpSocket>

FlashUdpTransport::FlashUdpTransport(const QHostAddress& address, quint16 port)
    : m_address(address), m_port(port)
{
}

FlashUdpTransport::~FlashUdpTransport() = default;

bool FlashUdpTransport::open()
{
    m_socket = std::make_unique<QUdpSocket>();
    // The local socket binds an ephemeral port on the wildcard address of the target's protocol
    // family, so an IPv6 register gets an IPv6 socket.
    const bool any = m_address.protocol() == QAbstractSocket::IPv6Protocol;
    if (!m_socket->bind(any ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0)) {
        m_socket.reset();
        return false;
    }
    return true;
}

void FlashUdpTransport::close()
{
    m_socket.reset();
}

bool FlashUdpTransport::send(const QByteArray& payload)
{
    return m_socket && m_socket->writeDatagram(payload, m_address, m_port) == payload.size();
}

// The caller's timeout is ignored and ReceiveTimeoutMs bounds each call. Datagrams from other
// senders are read and dropped.
FlashTransport::Event FlashUdpTransport::receive(QByteArray& payload, int /*timeoutMs*/)
{
    if (!m_socket)
        return Event::TimedOut;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ReceiveTimeoutMs) {
        while (m_socket->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_socket->receiveDatagram(MaxDatagram);
            // Only the register itself may answer.
            if (datagram.senderAddress().isEqual(m_address, QHostAddress::TolerantConversion)
                && datagram.senderPort() == m_port) {
                payload = datagram.data();
                return Event::Reply;
            }
        }
        // Waits only for the time left, at least 1 ms, so a datagram that arrives late is still
        // seen before the loop ends.
        m_socket->waitForReadyRead(int(std::max<qint64>(1, ReceiveTimeoutMs - timer.elapsed())));
    }
    return Event::TimedOut;
}
