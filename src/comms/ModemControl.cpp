/*
 * Works a Hayes-style modem over the serial port: the init string, dialling and hanging up. Each
 * command first drains stale input and then sends the command text. firstReplyLine then reads the
 * answer until the first line that is not the modem's echo, and that line decides the result. The
 * line is also logged and shown to the link's observer. A missing answer sets the link's error to
 * TimeOut. m_connected becomes true after a successful dial and false after a hang-up.
 */
#include "comms/ModemControl.h"

#include "common/LinkBytes.h"
#include "comms/LinkSettings.h"
#include "comms/RegisterLink.h"
#include "comms/SerialTransport.h"

#include <QElapsedTimer>
#include <QThread>

#include <array>

namespace tillwise::comms {

ModemControl::ModemControl(SerialTransport& port, RegisterLink& link)
    : m_port(port)
    , m_link(link)
{
}

ModemControl::Reply ModemControl::firstReplyLine(int limitMs, QByteArray& line)
{
    // A fixed ring buffer: a line longer than BufferSize wraps the index to 0 and overwrites its
    // own start.
    std::array<char, LinkBytes::BufferSize> buffer {};
    std::size_t index = 0;
    QElapsedTimer clock;
    clock.start();
    // Ends when an error is set on the link or the time limit has run out. Both ways lead to
    // TimeOut below.
    while (m_link.error() == LinkError::None) {
        const qint64 left = limitMs - clock.elapsed();
        if (left <= 0)
            break;
        // Waits at most 250 ms at a time, so the limit and the link error are checked again often.
        const QByteArray got = m_port.receive(static_cast<int>(std::min<qint64>(left, 250)));
        for (char c : got) {
            if (c != '\n') {
                buffer[index] = c;
                index = (index + 1) % buffer.size();
                continue;
            }
            // A line is the bytes before LF. Lines starting with "AT" are the modem's echo of the
            // command and are skipped.
            QByteArray candidate(buffer.data(), static_cast<qsizetype>(index));
            index = 0;
            // The length counts the CR: "OK" CR is a line, a bare CR is not.
            if (candidate.size() < 3 || candidate.startsWith("AT"))
                continue;
            while (candidate.endsWith('\r'))
                candidate.chop(1);
            // Upper case, so that a reply such as "ok" still matches "OK".
            line = candidate.toUpper();
            m_link.log().note(QStringLiteral("modem: ") + QString::fromLatin1(line));
            if (LinkObserver* observer = m_link.observer())
                observer->fileNameText(QString::fromLatin1(line));
            return Reply::Decided;
        }
    }
    m_link.setError(LinkError::TimeOut);
    return Reply::TimedOut;
}

bool ModemControl::initModem(const QByteArray& initString)
{
    if (initString.isEmpty())
        return true;
    // Drains stale input first, so an earlier reply cannot be taken as the answer to this command.
    m_port.drainInput(0);
    m_port.send(initString + "\r\n");
    QByteArray line;
    if (firstReplyLine(m_timing.initLimitMs, line) != Reply::Decided)
        return false;
    // A deciding line without "OK" (for example "ERROR") returns false without setting an error.
    return line.contains("OK");
}

bool ModemControl::dialModem(const QByteArray& phoneNumber)
{
    m_port.drainInput(0);
    m_port.send("ATD" + phoneNumber + "\r\n");
    QByteArray line;
    if (firstReplyLine(m_timing.dialLimitMs, line) != Reply::Decided)
        return false;
    // A deciding line such as "NO CARRIER" counts as a failed dial and sets TimeOut.
    if (!line.contains("CONNECT")) {
        m_link.setError(LinkError::TimeOut);
        return false;
    }
    m_connected = true;
    return true;
}

void ModemControl::hangUpModem()
{
    // Sends the escape sequence, drops the modem lines for the guard time and raises them again,
    // then sends ATH0 and waits for the modem to settle.
    m_port.send("+++");
    m_port.setModemLines(false);
    QThread::msleep(static_cast<unsigned long>(m_timing.hangUpGuardMs));
    m_port.setModemLines(true);
    m_port.send("ATH0\r\n");
    QThread::msleep(static_cast<unsigned long>(m_timing.hangUpSettleMs));
    m_connected = false;
}

} // namespace tillwise::comms
