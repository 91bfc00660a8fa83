/*
 * Drives a serial device through POSIX calls on a non-blocking descriptor. open() configures the
 * line and drains stale input, send() pushes a whole block with poll() waits, receive() returns
 * what one read gets, and close() can wait for output before dropping input. m_fd is the shared
 * state: while it is -1, every method does nothing or returns empty or false.
 */
#include "comms/SerialTransport.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using namespace tillwise::base;

namespace tillwise::comms {

namespace {

// Maps a baud number to its termios constant; any rate not listed, such as 300 or 0, falls back to
// 9600.
speed_t speedFor(int baud)
{
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B9600;
    }
}

} // namespace

SerialTransport::SerialTransport(QString devicePath, int baudRate)
    : m_path(std::move(devicePath))
    , m_portName(m_path)
    , m_baudRate(baudRate)
{
}

SerialTransport::~SerialTransport()
{
    close();
}

Status SerialTransport::open()
{
    close();
    const QByteArray native = QFile::encodeName(m_path);
    if (!m_path.isEmpty())
        m_fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // An empty path leaves m_fd at -1 and fails here; exclusive mode is only asked of a tty, and
    // ENOTTY from that request is tolerated.
    if (m_fd < 0 || (::isatty(m_fd) && ::ioctl(m_fd, TIOCEXCL) != 0 && errno != ENOTTY)) {
        close();
        return Error { uiText(TextId::ErrorOpeningPort), TextId::ErrorOpeningPort,
            ErrorKind::Link };
    }
    termios tio {};
    if (::tcgetattr(m_fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS | CSIZE);
        tio.c_cflag |= CS8 | CLOCAL | CREAD;
        tio.c_iflag &= ~(IXON | IXOFF | IXANY);
        // With VMIN and VTIME at 0, read() returns at once with whatever is there; all waiting is
        // left to poll().
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        ::cfsetispeed(&tio, speedFor(m_baudRate));
        ::cfsetospeed(&tio, speedFor(m_baudRate));
        ::tcsetattr(m_fd, TCSANOW, &tio);
    }
    setModemLines(true);
    if (m_openDrainMs > 0)
        drainInput(m_openDrainMs);
    return Status::success();
}

void SerialTransport::close()
{
    if (m_fd < 0)
        return;
    if (m_purgeOnClose) {
        // What was written last (the EOT of a failed job) must leave before anything is
        // discarded: wait for the output, then drop only what came in. Flushing the output
        // as well would lose bytes still on their way to the peer of a pseudo-terminal.
        ::tcdrain(m_fd);
        ::tcflush(m_fd, TCIFLUSH);
    }
    ::close(m_fd);
    m_fd = -1;
}

bool SerialTransport::send(const QByteArray& bytes)
{
    if (m_fd < 0)
        return false;
    qsizetype done = 0;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    while (done < bytes.size()) {
        const ssize_t n
            = ::write(m_fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        // A partial write advances the offset and restarts the stall clock, so the limit applies
        // to time without progress, not to the whole block.
        if (n > 0) {
            done += n;
            sinceProgress.restart();
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (sinceProgress.elapsed() >= m_writeStallMs)
            return false;
        // Waits for room only for what is left of the stall limit, and at least 1 ms: with 2000 ms
        // allowed and 500 ms gone, it polls for 1500 ms.
        pollfd pfd { m_fd, POLLOUT, 0 };
        ::poll(&pfd, 1,
            static_cast<int>(std::max<qint64>(1, m_writeStallMs - sinceProgress.elapsed())));
    }
    return true;
}

QByteArray SerialTransport::receive(int timeoutMs)
{
    if (m_fd < 0)
        return {};
    pollfd pfd { m_fd, POLLIN, 0 };
    const int ready = ::poll(&pfd, 1, std::max(0, timeoutMs));
    if (ready <= 0 || !(pfd.revents & POLLIN))
        return {};
    // One read of up to 1056 bytes; anything beyond that stays for the next call. An error or end
    // of file returns empty, the same as a time-out.
    char buffer[1056];
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (n <= 0)
        return {};
    return QByteArray(buffer, static_cast<qsizetype>(n));
}

void SerialTransport::purge()
{
    if (m_fd >= 0)
        ::tcflush(m_fd, TCIOFLUSH);
}

void SerialTransport::drainInput(int ms)
{
    if (m_fd < 0)
        return;
    QElapsedTimer clock;
    clock.start();
    qint64 deadline = ms;
    for (;;) {
        const qint64 left = deadline - clock.elapsed();
        const QByteArray got = receive(static_cast<int>(std::max<qint64>(0, left)));
        if (!got.isEmpty()) {
            // Each arrival pushes the deadline to 50 ms past now: with ms 200 and bytes arriving
            // at 180 ms, draining goes on until 230 ms.
            deadline = clock.elapsed() + 50;
            continue;
        }
        if (clock.elapsed() >= deadline)
            return;
    }
}

void SerialTransport::setModemLines(bool on)
{
    if (m_fd < 0)
        return;
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &lines);
}

QString SerialTransport::place() const
{
    QString text = m_path;
    // The port name is shown in brackets only when it differs from the path.
    if (!m_portName.isEmpty() && m_portName != m_path)
        text += QStringLiteral(" (") + m_portName + QLatin1Char(')');
    return text + QStringLiteral(", %1 baud").arg(m_baudRate);
}

} // namespace tillwise::comms
