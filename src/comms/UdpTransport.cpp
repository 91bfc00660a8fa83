/*
 * Wraps a non-blocking IPv4 UDP socket bound to any local address. setTarget() names the one peer,
 * send() sends each block to it as a single datagram, and receive() waits for a datagram from that
 * peer. m_receiveTimeoutMs bounds both a receive and the wait for room in send().
 */
#include "comms/UdpTransport.h"

#include "common/LinkBytes.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tillwise::comms {

UdpTransport::~UdpTransport()
{
    close();
}

Status UdpTransport::open()
{
    close();
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // Failures carry the system call's name as their text and 0 as their code.
    if (m_fd < 0)
        return Error { QStringLiteral("socket"), 0, ErrorKind::Link };
    sockaddr_in local {};
    local.sin_family = AF_INET;
    // The zeroed port lets the system pick the local port, which localPort() then reports.
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        close();
        return Error { QStringLiteral("bind"), 0, ErrorKind::Link };
    }
    return Status::success();
}

void UdpTransport::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void UdpTransport::setTarget(const QHostAddress& address, std::uint16_t port)
{
    m_address = address;
    m_port = port;
}

std::uint16_t UdpTransport::localPort() const
{
    if (m_fd < 0)
        return 0;
    sockaddr_in local {};
    socklen_t length = sizeof local;
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}

bool UdpTransport::send(const QByteArray& bytes)
{
    // No target (a blank address, or a last octet pushed past 255) sends nothing rather
    // than letting the system pick a local default.
    if (m_fd < 0 || m_address.protocol() != QAbstractSocket::IPv4Protocol
        || m_address.toIPv4Address() == 0)
        return false;
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(m_port);
    to.sin_addr.s_addr = htonl(m_address.toIPv4Address());
    for (;;) {
        const ssize_t n = ::sendto(m_fd, bytes.constData(), static_cast<size_t>(bytes.size()), 0,
            reinterpret_cast<sockaddr*>(&to), sizeof to);
        // Success means the whole block left as one datagram.
        if (n >= 0)
            return n == bytes.size();
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return false;
        pollfd pfd { m_fd, POLLOUT, 0 };
        // When the socket buffer is full, waits for room up to the receive time-out and then
        // retries.
        if (::poll(&pfd, 1, m_receiveTimeoutMs) <= 0)
            return false;
    }
}

QByteArray UdpTransport::receive(int timeoutMs)
{
    if (m_fd < 0)
        return {};
    // The wait is capped at the receive time-out: asked for 5000 ms with 2000 ms set, it waits
    // 2000 ms; a negative request does not wait at all.
    const int limit = std::clamp(timeoutMs, 0, m_receiveTimeoutMs);
    QElapsedTimer clock;
    clock.start();
    char buffer[LinkBytes::BufferSize];
    for (;;) {
        const qint64 left = limit - clock.elapsed();
        pollfd pfd { m_fd, POLLIN, 0 };
        const int ready = ::poll(&pfd, 1, static_cast<int>(std::max<qint64>(0, left)));
        if (ready <= 0)
            return {};
        sockaddr_in from {};
        socklen_t fromLength = sizeof from;
        // MSG_TRUNC makes recvfrom report a datagram's full length even when it overflowed the
        // buffer, so the copy below is capped at the buffer size.
        const ssize_t n = ::recvfrom(m_fd, buffer, sizeof buffer, MSG_TRUNC,
            reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return {};
        }
        const bool fromTarget = from.sin_family == AF_INET
            && ntohl(from.sin_addr.s_addr) == m_address.toIPv4Address()
            && ntohs(from.sin_port) == m_port;
        // Datagrams from any other address or port are dropped, and the wait goes on with what is
        // left of the limit.
        if (fromTarget)
            return QByteArray(buffer,
                static_cast<qsizetype>(std::min<ssize_t>(n, static_cast<ssize_t>(sizeof buffer))));
        if (clock.elapsed() >= limit)
            return {};
    }
}

void UdpTransport::purge()
{
    if (m_fd < 0)
        return;
    char buffer[LinkBytes::BufferSize];
    // Reads datagrams until the socket reports none waiting; only input is discarded.
    while (::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT) >= 0) { }
}

QString UdpTransport::place() const
{
    return QStringLiteral("UDP %1:%2").arg(m_address.toString()).arg(m_port);
}

} // namespace tillwise::comms
