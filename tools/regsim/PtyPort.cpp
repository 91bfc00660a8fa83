/*
 * Plays a register's serial line on a pseudo-terminal: open creates a raw master/slave pair,
 * consume turns bytes read from the master into decoded frames, and write pushes replies back. In
 * modem mode, bytes first go to a Hayes-style command reader until ATD dials, and "+++" after a
 * quiet line returns to command mode. Each of these switches resets the frame decoder, so a
 * partial frame does not carry over.
 */
#include "PtyPort.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace tillwise;

namespace {

// A modem leaves the data state on "+++" only after the line was quiet this long.
constexpr auto EscapeGuard = std::chrono::milliseconds(200);

} // namespace

PtyPort::~PtyPort()
{
    close();
}

Status PtyPort::open(bool modem)
{
    // Reopening first drops the old pair and any half-decoded frame.
    close();
    m_modem = modem;
    m_dataMode = false;
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return close(),
               Error { QStringLiteral("cannot open a pseudo-terminal: %1")
                           .arg(QString::fromLocal8Bit(strerror(errno))) };
    char name[128] = {};
    if (::ptsname_r(m_master, name, sizeof name) != 0)
        return close(), Error { QStringLiteral("cannot name the pseudo-terminal") };
    m_slavePath = QString::fromLocal8Bit(name);
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0)
        return close(), Error { QStringLiteral("cannot open %1").arg(m_slavePath) };
    // Raw mode keeps the line discipline from echoing or translating bytes; the master is then
    // made non-blocking, so write sees EAGAIN on a full line.
    termios settings {};
    if (::tcgetattr(m_slave, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(m_slave, TCSANOW, &settings);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    return Status::success();
}

void PtyPort::close()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    // Both descriptors go back to -1, so a second close, or a close on a port never opened, closes
    // nothing.
    m_slave = m_master = -1;
    m_slavePath.clear();
    m_decoder.reset();
}

bool PtyPort::write(const QByteArray& bytes)
{
    qsizetype done = 0;
    int waits = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The line is full (nobody reads the other end): wait a little, then give up.
        pollfd out { m_master, POLLOUT, 0 };
        // Gives up on a write error other than EAGAIN, on a failed poll, or after more than 20
        // waits of up to 50 ms each, about a second with nobody reading.
        if ((n < 0 && errno != EAGAIN) || ++waits > 20 || ::poll(&out, 1, 50) < 0)
            return false;
    }
    return true;
}

QList<QByteArray> PtyPort::consume(const QByteArray& bytes, Clock::time_point now)
{
    QList<QByteArray> frames;
    // The quiet time is measured from the previous call rather than byte by byte, so only the
    // first byte of a batch can start a "+++".
    const bool quietBefore = now - m_lastByte >= EscapeGuard;
    m_lastByte = now;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char byte = bytes.at(i);
        if (m_modem && !m_dataMode) {
            if (byte == '\r' || byte == '\n') {
                if (!m_line.trimmed().isEmpty())
                    modemCommand(m_line.trimmed());
                m_line.clear();
            } else if (m_line.size() < 256) {
                m_line.append(byte);
            }
            continue;
        }
        if (m_modem) {
            // "+++" counts only when the line was quiet before it.
            if (byte == '+' && (m_pluses > 0 || (i == 0 && quietBefore))) {
                // The first two pluses have already gone to the decoder; resetting it here
                // discards them together with any partial frame.
                if (++m_pluses == 3) {
                    m_pluses = 0;
                    m_dataMode = false;
                    m_decoder.reset();
                    write("\r\nOK\r\n");
                    continue;
                }
            } else {
                m_pluses = 0;
            }
        }
        if (m_decoder.feed(quint8(byte)))
            frames.append(m_decoder.frame());
    }
    return frames;
}

void PtyPort::modemCommand(const QByteArray& text)
{
    // A command starts at "AT"; anything before it (noise, frames sent too early) is ignored.
    const qsizetype start = text.toUpper().lastIndexOf("AT");
    if (start < 0)
        return;
    const QByteArray line = text.mid(start);
    write(line + "\r"); // the modem echoes what it was told
    const QByteArray command = line.toUpper();
    if (command.startsWith("ATD")) {
        m_dataMode = true;
        m_decoder.reset();
        write("\r\nCONNECT 9600\r\n");
        return;
    }
    write("\r\nOK\r\n");
}
