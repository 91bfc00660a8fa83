#include "Simulator.h"

#include "PtyPort.h"

#include "common/FrameEncoder.h"
#include "common/LinkBytes.h"

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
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

Simulator::Simulator(SimOptions options) : m_options(std::move(options)) {}

Simulator::~Simulator()
{
    stop();
}

QString Simulator::registerFolder(const QString& stateDir, int number)
{
    return QDir(stateDir).filePath(QStringLiteral("register-%1").arg(number, 2, 10, QLatin1Char('0')));
}

Status Simulator::start()
{
    stop();
    m_registers.clear();
    for (int number = 1; number <= m_options.registers; ++number) {
        RegisterState state;
        const QString folder = registerFolder(m_options.stateDir, number);
        if (!m_options.stateDir.isEmpty() && QFile::exists(QDir(folder).filePath(QStringLiteral("state.ini")))) {
            auto loaded = RegisterState::load(folder);
            if (!loaded)
                return loaded.error();
            state = std::move(loaded).value();
        }
        if (m_options.identity)
            state.identityText = *m_options.identity;
        if (m_options.serialNumber)
            state.serialNumber = *m_options.serialNumber;
        if (m_options.memory)
            state.setMemorySize(*m_options.memory);
        if (m_options.keyboardKind)
            state.keyboardKind = *m_options.keyboardKind;
        if (m_options.password)
            state.setPassword(*m_options.password);
        if (m_options.pluCapacity)
            state.pluCapacity = *m_options.pluCapacity;
        m_registers.push_back(std::make_unique<SimRegister>(number, std::move(state), m_options.faults));
    }

    for (const SimOptions::UdpEndpoint& endpoint : std::as_const(m_options.udp)) {
        Listener listener;
        listener.registerNumber = endpoint.registerNumber;
        listener.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (listener.fd < 0)
            return closeAll(), systemError(QStringLiteral("cannot create a UDP socket"));
        m_listeners.push_back(listener);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(endpoint.port);
        address.sin_addr.s_addr = htonl(endpoint.address.toIPv4Address());
        if (::bind(listener.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return closeAll(), systemError(QStringLiteral("cannot listen on %1:%2").arg(endpoint.address.toString()).arg(endpoint.port));
        socklen_t length = sizeof address;
        ::getsockname(listener.fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_listeners.back().port = ntohs(address.sin_port);
    }

    if (m_options.pty) {
        m_pty = std::make_unique<PtyPort>();
        if (Status opened = m_pty->open(m_options.modem); !opened)
            return closeAll(), opened;
    }
    if (::pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0)
        return closeAll(), systemError(QStringLiteral("cannot create a pipe"));

    m_running = true;
    m_thread = std::thread([this] { serve(); });
    return Status::success();
}

void Simulator::stop()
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

void Simulator::closeAll()
{
    for (const Listener& listener : m_listeners)
        ::close(listener.fd);
    m_listeners.clear();
    m_pty.reset();
    for (int& fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    m_pending.clear();
}

Status Simulator::saveState()
{
    if (m_options.stateDir.isEmpty())
        return Error{QStringLiteral("no state folder was given")};
    std::lock_guard lock(m_mutex);
    for (const auto& simRegister : m_registers) {
        if (Status saved = simRegister->state().save(registerFolder(m_options.stateDir, simRegister->number())); !saved)
            return saved;
    }
    return Status::success();
}

QString Simulator::ptyPath() const
{
    return m_pty ? m_pty->slavePath() : QString();
}

quint16 Simulator::udpPort(int listener) const
{
    return listener >= 0 && std::size_t(listener) < m_listeners.size() ? m_listeners[std::size_t(listener)].port : 0;
}

void Simulator::setFaults(const FaultSettings& faults)
{
    std::lock_guard lock(m_mutex);
    m_options.faults = faults;
    for (const auto& simRegister : m_registers)
        simRegister->faults().setSettings(faults);
}

void Simulator::serve()
{
    std::vector<pollfd> fds;
    fds.push_back({m_wake[0], POLLIN, 0});
    for (const Listener& listener : m_listeners)
        fds.push_back({listener.fd, POLLIN, 0});
    if (m_pty)
        fds.push_back({m_pty->fd(), POLLIN, 0});

    for (;;) {
        int timeout = -1;
        if (!m_pending.empty()) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(m_pending.begin()->first - Clock::now());
            timeout = int(qMax<qint64>(0, wait.count()));
        }
        const int ready = ::poll(fds.data(), nfds_t(fds.size()), timeout);
        if (ready < 0 && errno != EINTR)
            return;
        const Clock::time_point now = Clock::now();
        if (fds[0].revents != 0)
            return;
        for (std::size_t i = 0; i < m_listeners.size(); ++i) {
            if (fds[i + 1].revents & POLLIN)
                readDatagrams(int(i), now);
        }
        if (m_pty && (fds.back().revents & POLLIN))
            readLine(now);
        flushDue(Clock::now());
    }
}

void Simulator::readDatagrams(int listener, Clock::time_point now)
{
    char buffer[DatagramBuffer];
    for (;;) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n = ::recvfrom(m_listeners[std::size_t(listener)].fd, buffer, sizeof buffer, 0,
                                     reinterpret_cast<sockaddr*>(&from), &length);
        if (n < 0)
            return;
        dispatch(listener, &from, QByteArray(buffer, n), now);
    }
}

void Simulator::readLine(Clock::time_point now)
{
    char buffer[4096];
    const ssize_t n = ::read(m_pty->fd(), buffer, sizeof buffer);
    if (n <= 0)
        return;
    for (const QByteArray& frame : m_pty->consume(QByteArray(buffer, n), now))
        dispatch(-1, nullptr, frame, now);
}

void Simulator::dispatch(int listener, const sockaddr_in* from, const QByteArray& raw, Clock::time_point now)
{
    QByteArray request = raw;
    const bool variant = request.startsWith(LinkBytes::VariantPrefix);
    if (variant)
        request.remove(0, LinkBytes::VariantPrefixLength);

    int address = 0;
    int number = 1;
    if (listener >= 0) {
        number = m_listeners[std::size_t(listener)].registerNumber;
    } else if (request.size() >= 3 && quint8(request.at(0)) == LinkBytes::AddressMark) {
        const char tens = request.at(1), units = request.at(2);
        if (tens < '0' || tens > '9' || units < '0' || units > '9')
            return;
        address = (tens - '0') * 10 + (units - '0');
        request.remove(0, 3);
        number = address;
    }
    if (number < 1 || number > int(m_registers.size()))
        return;  // a register that another device plays on the same line

    SimRegister::Response response;
    {
        std::lock_guard lock(m_mutex);
        response = m_registers[std::size_t(number - 1)]->receive(request);
    }

    Output output;
    output.listener = listener;
    if (from)
        output.to = *from;
    if (response.kind == SimRegister::Response::Kind::None)
        return;
    if (response.kind == SimRegister::Response::Kind::Echo) {
        output.bytes = listener >= 0 ? raw : FrameEncoder::serialFrame(request, variant, address);
        schedule(now, output);
        return;
    }

    const bool serial = listener < 0;
    auto wire = [serial](const QByteArray& payload) {
        return serial ? FrameEncoder::serialFrame(payload, false, 0) : payload;
    };
    Clock::time_point due = now;
    for (int i = 0; i < response.synCount; ++i) {
        due += std::chrono::milliseconds(response.synMs);
        output.bytes = wire(QByteArray(1, char(LinkBytes::Syn)));
        schedule(due, output);
    }
    if (response.synCount > 0)
        due += std::chrono::milliseconds(response.synMs);
    due += std::chrono::milliseconds(response.delayMs);
    output.bytes = wire(response.payload);
    if (serial && response.corrupt)
        output.bytes.back() = char(output.bytes.back() ^ 0x5A);
    schedule(due, output);
}

void Simulator::schedule(Clock::time_point due, Output output)
{
    if (m_pending.empty() && due <= Clock::now()) {
        send(output);
        return;
    }
    m_pending.emplace(due, std::move(output));
}

void Simulator::flushDue(Clock::time_point now)
{
    while (!m_pending.empty() && m_pending.begin()->first <= now) {
        send(m_pending.begin()->second);
        m_pending.erase(m_pending.begin());
    }
}

void Simulator::send(const Output& output)
{
    if (output.listener < 0) {
        if (m_pty)
            m_pty->write(output.bytes);
        return;
    }
    ::sendto(m_listeners[std::size_t(output.listener)].fd, output.bytes.constData(), size_t(output.bytes.size()), 0,
             reinterpret_cast<const sockaddr*>(&output.to), sizeof output.to);
}
