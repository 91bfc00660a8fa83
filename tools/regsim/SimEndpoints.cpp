/*
 * Serves a simulated device over UDP sockets and an optional pseudo-terminal from one background
 * thread. start() opens every endpoint and a wake pipe, then runs serve(), which polls them all.
 * serve() passes each datagram or completed line frame to the handler and sends the replies queued
 * by schedule() once they are due. stop() wakes the thread through the pipe, joins it and closes
 * everything.
 */
#include "SimEndpoints.h"

#include "PtyPort.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tillwise;

namespace {

constexpr int DatagramBuffer = 4096;

Error systemError(const QString& what)
{
    // Reads errno at once, so it must be called right after the failing call, before anything else
    // can change it.
    return Error { QStringLiteral("%1: %2").arg(
        what, QString::fromLocal8Bit(std::strerror(errno))) };
}

} // namespace

SimEndpoints::SimEndpoints() = default;

SimEndpoints::~SimEndpoints()
{
    stop();
}

Status SimEndpoints::start(
    const QList<SimOptions::UdpEndpoint>& udp, bool pty, bool modem, Handler handler)
{
    // start() may be called again: any earlier thread and endpoints are stopped first. On each
    // failure below, everything opened so far is closed before the error is returned.
    stop();
    m_handler = std::move(handler);
    for (const SimOptions::UdpEndpoint& endpoint : udp) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return closeAll(), systemError(QStringLiteral("cannot create a UDP socket"));
        m_sockets.push_back(fd);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(endpoint.port);
        address.sin_addr.s_addr = htonl(endpoint.address.toIPv4Address());
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return closeAll(),
                   systemError(QStringLiteral("cannot listen on %1:%2")
                                   .arg(endpoint.address.toString())
                                   .arg(endpoint.port));
        // Port 0 asks the system for a free port; getsockname reads back the one it gave, which
        // udpPort() then reports.
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_ports.push_back(ntohs(address.sin_port));
    }
    if (pty) {
        m_pty = std::make_unique<PtyPort>();
        if (Status opened = m_pty->open(modem); !opened)
            return closeAll(), opened;
    }
    // The pipe is made last, just before the thread starts, so serve() finds every descriptor
    // already open.
    if (::pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0)
        return closeAll(), systemError(QStringLiteral("cannot create a pipe"));

    m_running = true;
    m_thread = std::thread([this] { serve(); });
    return Status::success();
}

void SimEndpoints::stop()
{
    if (m_running) {
        const char byte = 0;
        // Any byte on the pipe makes serve() return. The write is retried when a signal interrupts
        // it.
        while (::write(m_wake[1], &byte, 1) < 0 && errno == EINTR) { }
        m_thread.join();
        m_running = false;
    }
    closeAll();
}

void SimEndpoints::closeAll()
{
    for (int fd : m_sockets)
        ::close(fd);
    m_sockets.clear();
    m_ports.clear();
    m_pty.reset();
    for (int& fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    m_pending.clear();
}

QString SimEndpoints::ptyPath() const
{
    return m_pty ? m_pty->slavePath() : QString();
}

quint16 SimEndpoints::udpPort(int listener) const
{
    // An index outside the listeners gives 0.
    return listener >= 0 && std::size_t(listener) < m_ports.size() ? m_ports[std::size_t(listener)]
                                                                   : 0;
}

void SimEndpoints::serve()
{
    std::vector<pollfd> fds;
    // Slot 0 is the wake pipe, slots 1..n follow m_sockets in order, and the pseudo-terminal, when
    // open, is last; the loops below rely on this layout.
    fds.push_back({ m_wake[0], POLLIN, 0 });
    for (int fd : m_sockets)
        fds.push_back({ fd, POLLIN, 0 });
    if (m_pty)
        fds.push_back({ m_pty->fd(), POLLIN, 0 });

    for (;;) {
        int timeout = -1;
        if (!m_pending.empty()) {
            // Rounding up keeps poll from waking just before the earliest reply is due. For
            // example, 0.3 ms left waits 1 ms instead of 0, which would busy-loop. An overdue
            // reply gives 0.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
                m_pending.begin()->first - Clock::now());
            timeout = int(qMax<qint64>(0, wait.count()));
        }
        const int ready = ::poll(fds.data(), nfds_t(fds.size()), timeout);
        // An interrupted poll just loops; any other poll error ends the thread.
        if (ready < 0 && errno != EINTR)
            return;
        const Clock::time_point now = Clock::now();
        // Any event on the wake pipe, a hang-up included, ends serving before other input is read.
        if (fds[0].revents != 0)
            return;
        for (std::size_t i = 0; i < m_sockets.size(); ++i) {
            if (fds[i + 1].revents & POLLIN)
                readDatagrams(i, now);
        }
        if (m_pty && (fds.back().revents & POLLIN))
            readLine(now);
        // A fresh time is taken because the handlers may have queued replies that are due by now.
        flushDue(Clock::now());
    }
}

void SimEndpoints::readDatagrams(std::size_t listener, Clock::time_point now)
{
    // One datagram per wake-up: a client waits for each reply before it asks again, so a
    // second read would nearly always come back empty, a system call per request for
    // nothing. Datagrams that do queue up keep the socket readable for the next poll.
    char buffer[DatagramBuffer];
    sockaddr_in from {};
    socklen_t length = sizeof from;
    const ssize_t n = ::recvfrom(
        m_sockets[listener], buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
    // An empty datagram (n == 0) still reaches the handler.
    if (n >= 0)
        m_handler(int(listener), &from, QByteArray(buffer, n), now);
}

void SimEndpoints::readLine(Clock::time_point now)
{
    char buffer[4096];
    const ssize_t n = ::read(m_pty->fd(), buffer, sizeof buffer);
    if (n <= 0)
        return;
    // The pseudo-terminal gathers bytes into frames, so one read may complete several frames or
    // none.
    for (const QByteArray& frame : m_pty->consume(QByteArray(buffer, n), now))
        m_handler(-1, nullptr, frame, now);
}

void SimEndpoints::schedule(Clock::time_point due, Output output)
{
    // Replies are sent directly only when the queue is empty, which keeps them in order: a due
    // reply never overtakes one still waiting. Replies with equal due times keep the order they
    // were scheduled in.
    if (m_pending.empty() && due <= Clock::now()) {
        send(output);
        return;
    }
    m_pending.emplace(due, std::move(output));
}

void SimEndpoints::flushDue(Clock::time_point now)
{
    while (!m_pending.empty() && m_pending.begin()->first <= now) {
        send(m_pending.begin()->second);
        m_pending.erase(m_pending.begin());
    }
}

void SimEndpoints::send(const Output& output)
{
    // Line output is dropped when no pseudo-terminal is open.
    if (output.listener < 0) {
        if (m_pty)
            m_pty->write(output.bytes);
        return;
    }
    ::sendto(m_sockets[std::size_t(output.listener)], output.bytes.constData(),
        size_t(output.bytes.size()), 0, reinterpret_cast<const sockaddr*>(&output.to),
        sizeof output.to);
}
