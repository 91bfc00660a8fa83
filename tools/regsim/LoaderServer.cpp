#include "LoaderServer.h"

#include "PtyPort.h"

#include "common/FrameEncoder.h"
#include "common/LinkBytes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int DatagramBuffer = 4096;

Error systemError(const QString& what)
{
    return Error{QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)))};
}
}  // namespace

LoaderServer::LoaderServer(SimOptions options, std::unique_ptr<LoaderDevice> device)
    : m_options(std::move(options)), m_device(std::move(device)), m_faults(m_options.faults)
{
}

LoaderServer::~LoaderServer() { stop(); }

Status LoaderServer::start()
{
    stop();
    for (const SimOptions::UdpEndpoint& endpoint : std::as_const(m_options.udp)) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return closeAll(), systemError(QStringLiteral("cannot create a UDP socket"));
        m_sockets.push_back(fd);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(endpoint.port);
        address.sin_addr.s_addr = htonl(endpoint.address.toIPv4Address());
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return closeAll(), systemError(QStringLiteral("cannot listen on %1:%2")
                                               .arg(endpoint.address.toString())
                                               .arg(endpoint.port));
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_ports.push_back(ntohs(address.sin_port));
    }
    if (m_options.pty) {
        m_pty = std::make_unique<PtyPort>();
        if (Status opened = m_pty->open(false); !opened)
            return closeAll(), opened;
    }
    if (::pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0)
        return closeAll(), systemError(QStringLiteral("cannot create a pipe"));
    m_running = true;
    m_thread = std::thread([this] { serve(); });
    return Status::success();
}

void LoaderServer::stop()
{
    if (m_running) {
        const char byte = 0;
        while (::write(m_wake[1], &byte, 1) < 0 && errno == EINTR) {
        }
        m_thread.join();
        m_running = false;
    }
    closeAll();
}

void LoaderServer::closeAll()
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

QString LoaderServer::ptyPath() const { return m_pty ? m_pty->slavePath() : QString(); }

quint16 LoaderServer::udpPort(int listener) const
{
    return listener >= 0 && std::size_t(listener) < m_ports.size() ? m_ports[std::size_t(listener)] : 0;
}

void LoaderServer::serve()
{
    std::vector<pollfd> fds;
    fds.push_back({m_wake[0], POLLIN, 0});
    for (int fd : m_sockets)
        fds.push_back({fd, POLLIN, 0});
    if (m_pty)
        fds.push_back({m_pty->fd(), POLLIN, 0});

    for (;;) {
        int timeout = -1;
        if (!m_pending.empty()) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(m_pending.begin()->first - Clock::now());
            timeout = int(std::max<qint64>(0, wait.count()));
        }
        const int ready = ::poll(fds.data(), nfds_t(fds.size()), timeout);
        if (ready < 0 && errno != EINTR)
            return;
        const Clock::time_point now = Clock::now();
        if (fds[0].revents != 0)
            return;
        for (std::size_t i = 0; i < m_sockets.size(); ++i) {
            if (!(fds[i + 1].revents & POLLIN))
                continue;
            char buffer[DatagramBuffer];
            for (;;) {
                sockaddr_in from {};
                socklen_t length = sizeof from;
                const ssize_t n = ::recvfrom(m_sockets[i], buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from),
                                             &length);
                if (n < 0)
                    break;
                dispatch(int(i), &from, QByteArray(buffer, n), now);
            }
        }
        if (m_pty && (fds.back().revents & POLLIN)) {
            char buffer[4096];
            const ssize_t n = ::read(m_pty->fd(), buffer, sizeof buffer);
            if (n > 0) {
                for (const QByteArray& frame : m_pty->consume(QByteArray(buffer, n), now))
                    dispatch(-1, nullptr, frame, now);
            }
        }
        while (!m_pending.empty() && m_pending.begin()->first <= Clock::now()) {
            send(m_pending.begin()->second);
            m_pending.erase(m_pending.begin());
        }
    }
}

void LoaderServer::dispatch(int listener, const sockaddr_in* from, const QByteArray& request, Clock::time_point now)
{
    Output output;
    output.listener = listener;
    if (from)
        output.to = *from;
    const bool serial = listener < 0;
    const auto wire = [serial](const QByteArray& payload) {
        return serial ? FrameEncoder::serialFrame(payload, false, 0) : payload;
    };

    QByteArray reply;
    bool corrupt = false;
    {
        std::lock_guard lock(m_mutex);
        const FaultPlan::Verdict verdict = m_faults.onRequest(request);
        switch (verdict.action) {
        case FaultPlan::Action::Drop:
            return;
        case FaultPlan::Action::Echo:
            output.bytes = wire(request);
            m_pending.emplace(now, output);
            return;
        case FaultPlan::Action::Nak:
            output.bytes = serial ? QByteArray("\x10\x15", 2) : QByteArray(1, char(LinkBytes::Nak));
            m_pending.emplace(now, output);
            return;
        case FaultPlan::Action::Refuse:
            reply = QByteArray(1, char(LinkBytes::Eot));
            break;
        default:
            reply = m_device->handle(request);
            break;
        }
        if (reply.isEmpty() || m_faults.dropReply())
            return;
        corrupt = serial && m_faults.corruptReply();
    }
    const FaultSettings& faults = m_options.faults;
    Clock::time_point due = now;
    if (faults.synMs > 0) {
        for (int i = 0; i < faults.synCount; ++i) {
            due += std::chrono::milliseconds(faults.synMs);
            output.bytes = wire(QByteArray(1, char(LinkBytes::Syn)));
            m_pending.emplace(due, output);
        }
    }
    due += std::chrono::milliseconds(faults.delayMs);
    output.bytes = wire(reply);
    if (corrupt)
        output.bytes.back() = char(output.bytes.back() ^ 0x5A);
    m_pending.emplace(due, output);
}

void LoaderServer::send(const Output& output)
{
    if (output.listener < 0) {
        if (m_pty)
            m_pty->write(output.bytes);
        return;
    }
    ::sendto(m_sockets[std::size_t(output.listener)], output.bytes.constData(), size_t(output.bytes.size()), 0,
             reinterpret_cast<const sockaddr*>(&output.to), sizeof output.to);
}
