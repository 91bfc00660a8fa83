/*
 * Acts as a register for the link tests. It opens either a loopback UDP socket on a port the
 * system chooses or a raw pseudo-terminal, and a background thread answers each incoming request
 * through the test's script. On UDP each datagram is one request; on the terminal the bytes go
 * through FrameDecoder, each completed frame is one request, and answers are wrapped by
 * FrameEncoder. requests() returns a copy of every request seen so far, taken under the mutex,
 * because the test thread reads while the worker appends.
 */
#include "ScriptedRegister.h"

#include "common/FrameDecoder.h"
#include "common/FrameEncoder.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

using namespace tillwise;

ScriptedRegister::ScriptedRegister(Kind kind, Script script)
    : m_kind(kind)
    , m_script(std::move(script))
{
    if (kind == Kind::Udp) {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        socklen_t length = sizeof local;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length);
        // The port was left at 0 for bind, so getsockname reports the one the system chose.
        m_port = ntohs(local.sin_port);
    } else {
        m_fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::grantpt(m_fd);
        ::unlockpt(m_fd);
        m_slavePath = QString::fromLocal8Bit(::ptsname(m_fd));
        // Raw mode stops the terminal from changing or echoing the bytes, so what the link sends
        // is what the decoder sees.
        termios tio {};
        ::tcgetattr(m_fd, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_fd, TCSANOW, &tio);
    }
    // Started last, once the descriptor and port or path are ready for the thread to use.
    m_thread = std::thread([this] { run(); });
}

ScriptedRegister::~ScriptedRegister()
{
    // The thread notices the flag after its current 10 ms poll or scripted delay, and the
    // descriptor is closed only after it has ended.
    m_stop = true;
    m_thread.join();
    ::close(m_fd);
}

QList<QByteArray> ScriptedRegister::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void ScriptedRegister::run()
{
    FrameDecoder decoder;
    while (!m_stop) {
        pollfd pfd { m_fd, POLLIN, 0 };
        // The short poll lets the loop check m_stop about every 10 ms even when no data arrives.
        if (::poll(&pfd, 1, 10) <= 0 || !(pfd.revents & POLLIN))
            continue;
        char buffer[2048];
        if (m_kind == Kind::Udp) {
            sockaddr_in from {};
            socklen_t fromLength = sizeof from;
            const ssize_t n = ::recvfrom(
                m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (n < 0)
                continue;
            const QByteArray datagram(buffer, n);
            // The datagram itself is kept as the wire form, so an echo sends back exactly what
            // arrived.
            answer(datagram, datagram, &from, fromLength);
            continue;
        }
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        for (ssize_t i = 0; i < n; ++i) {
            // The decoder keeps a partly received frame across reads and reports true once a frame
            // is complete.
            if (decoder.feed(static_cast<std::uint8_t>(buffer[i])))
                answer(decoder.frame(), {}, nullptr, 0);
        }
    }
}

void ScriptedRegister::answer(
    const QByteArray& request, const QByteArray& wire, const void* from, unsigned fromLength)
{
    int index = 0;
    {
        std::lock_guard lock(m_mutex);
        // The index is the number of earlier requests, so the script sees 0 for the first one.
        index = static_cast<int>(m_requests.size());
        m_requests.append(request);
    }
    for (const Answer& a : m_script(request, index)) {
        if (a.delayMs > 0) // a slow register is what the script asks for
            ::usleep(static_cast<useconds_t>(a.delayMs) * 1000);
        // The stop flag is checked after each delay, so a stopping register sends no further
        // answers.
        if (m_stop)
            return;
        QByteArray bytes;
        if (a.echo)
            bytes = m_kind == Kind::Udp ? wire : FrameEncoder::serialFrame(request, false, 0);
        else
            bytes
                = m_kind == Kind::Udp ? a.payload : FrameEncoder::serialFrame(a.payload, false, 0);
        if (m_kind == Kind::Udp)
            ::sendto(m_fd, bytes.constData(), bytes.size(), 0, static_cast<const sockaddr*>(from),
                fromLength);
        else
            (void)::write(m_fd, bytes.constData(), bytes.size());
    }
}
