/*
 * Provides the test side of the two links to a simulated register. SerialClient works on a raw,
 * non-blocking file descriptor, framing requests with FrameEncoder and feeding incoming bytes one
 * at a time to its FrameDecoder. UdpClient sends datagrams from a socket bound to a system-chosen
 * loopback port and waits for one back. open must succeed before the serial calls are used.
 */
#include "LineClient.h"

#include "common/FrameEncoder.h"

#include <QElapsedTimer>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace tillwise;

SerialClient::~SerialClient()
{
    close();
}

bool SerialClient::open(const QString& path)
{
    close();
    // Non-blocking, so read returns at once and waiting happens in poll with the time still left;
    // O_NOCTTY keeps the terminal from becoming the process's controlling terminal.
    m_fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    // Raw mode passes every byte unchanged, and the flush drops bytes left over from before.
    termios settings {};
    ::tcgetattr(m_fd, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(m_fd, TCSANOW, &settings);
    ::tcflush(m_fd, TCIOFLUSH);
    // Discards any half-decoded frame from an earlier connection.
    m_decoder.reset();
    return true;
}

void SerialClient::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool SerialClient::writeRaw(const QByteArray& bytes)
{
    // Counts as sent only if a single write took every byte.
    return ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

bool SerialClient::send(const QByteArray& payload, bool variant, int registerNumber)
{
    return writeRaw(FrameEncoder::serialFrame(payload, variant, registerNumber));
}

// Reads one byte at a time so that bytes after a finished frame stay unread for the next call;
// with ms 2000 and 1500 already gone, the poll waits at most 500.
std::optional<QByteArray> SerialClient::receive(int ms)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        char byte = 0;
        const ssize_t n = ::read(m_fd, &byte, 1);
        if (n == 1) {
            if (m_decoder.feed(quint8(byte)))
                return m_decoder.frame();
            continue;
        }
        const qint64 left = ms - timer.elapsed();
        if (left <= 0)
            return std::nullopt;
        pollfd in { m_fd, POLLIN, 0 };
        ::poll(&in, 1, int(left));
    }
}

// Unlike receive, this always uses the whole window, collecting everything that arrives.
QByteArray SerialClient::readRaw(int ms)
{
    QByteArray bytes;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        char buffer[256];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
            continue;
        }
        const qint64 left = ms - timer.elapsed();
        if (left <= 0)
            return bytes;
        pollfd in { m_fd, POLLIN, 0 };
        ::poll(&in, 1, int(left));
    }
}

UdpClient::UdpClient()
{
    // Port 0 lets the system pick a free port.
    m_socket.bind(QHostAddress::LocalHost, 0);
}

bool UdpClient::send(const QHostAddress& address, quint16 port, const QByteArray& datagram)
{
    return m_socket.writeDatagram(datagram, address, port) == datagram.size();
}

std::optional<QByteArray> UdpClient::receive(int ms)
{
    if (!m_socket.hasPendingDatagrams() && !m_socket.waitForReadyRead(ms))
        return std::nullopt;
    // Sized from the pending datagram so the whole datagram is read.
    QByteArray datagram(m_socket.pendingDatagramSize(), '\0');
    m_socket.readDatagram(datagram.data(), datagram.size());
    return datagram;
}

std::optional<QByteArray> UdpClient::ask(
    const QHostAddress& address, quint16 port, const QByteArray& datagram, int ms)
{
    if (!send(address, port, datagram))
        return std::nullopt;
    return receive(ms);
}
