#pragma once

#include "common/FrameDecoder.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QUdpSocket>

#include <optional>

/// The PC end of a serial line to a simulated register, for tests: writes request frames
/// and waits for decoded answers.
class SerialClient final {
public:
    ~SerialClient();
    bool open(const QString& path);
    void close();
    bool send(const QByteArray& payload, bool variant = false, int registerNumber = 0);
    bool writeRaw(const QByteArray& bytes);
    /// The next frame with a good CRC within `ms`.
    std::optional<QByteArray> receive(int ms);
    /// Whatever bytes arrive within `ms`, undecoded.
    QByteArray readRaw(int ms);

private:
    int m_fd = -1;
    tillwise::FrameDecoder m_decoder;
};

/// The PC end of the network link, for tests: one datagram out, one back.
class UdpClient final {
public:
    UdpClient();
    bool send(const QHostAddress& address, quint16 port, const QByteArray& datagram);
    std::optional<QByteArray> receive(int ms);
    std::optional<QByteArray> ask(
        const QHostAddress& address, quint16 port, const QByteArray& datagram, int ms = 1000);

private:
    QUdpSocket m_socket;
};
