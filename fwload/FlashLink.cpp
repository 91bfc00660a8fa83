#include "FlashLink.h"

#include "FlashProgress.h"

#include "common/Prompter.h"

#include <QElapsedTimer>

namespace fwload {

FlashProgress& FlashProgress::none()
{
    static FlashProgress silent;
    return silent;
}

FlashLink::FlashLink(FlashProgress& progress)
    : m_progress(progress)
{
}

FlashLink::~FlashLink()
{
    close();
}

bool FlashLink::open(std::unique_ptr<FlashTransport> transport)
{
    close();
    if (!transport || !transport->open())
        return false;
    m_transport = std::move(transport);
    m_failed = false;
    m_silent = false;
    m_raw = false;
    m_lastStatus = 0;
    m_timeoutMs = DefaultTimeoutMs;
    return true;
}

void FlashLink::close()
{
    if (m_transport)
        m_transport->close();
    m_transport.reset();
    m_raw = false;
    m_silent = false;
}

QByteArray FlashLink::request(char command, char sub, const QByteArray& data) const
{
    QByteArray payload;
    if (!m_raw)
        payload += "MD";
    payload += command;
    payload += sub;
    payload += data;
    return payload;
}

int FlashLink::transact(
    char command, char sub, const QByteArray& data, QByteArray& reply, int maxReply)
{
    if (!m_transport || m_failed)
        return NotOpen;
    const QByteArray payload = request(command, sub, data);
    int result = TimedOut;
    for (int t = 0; t < Tries; ++t) {
        if (t > 0)
            m_progress.setStatus(QStringLiteral("Retry %1").arg(t));
        result = attempt(payload, reply, maxReply);
        if (result >= 0)
            return result;
    }
    const bool silent = m_silent;
    close();
    m_failed = true;
    if (!silent)
        Prompter::current().message(QStringLiteral("COM Error"),
            QStringLiteral("Communication-error !"), Prompter::Icon::Error);
    return result;
}

int FlashLink::attempt(const QByteArray& payload, QByteArray& reply, int maxReply)
{
    m_lastStatus = 0;
    m_transport->discardInput();
    if (!m_transport->send(payload))
        return TimedOut;
    int naks = 0;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const qint64 left = m_timeoutMs - timer.elapsed();
        if (left <= 0 && !m_transport->isNetwork())
            return TimedOut;
        QByteArray received;
        switch (m_transport->receive(received, int(std::max<qint64>(left, 0)))) {
        case FlashTransport::Event::TimedOut:
            return TimedOut;
        case FlashTransport::Event::Nak:
            if (++naks > MaxNaks)
                return TimedOut;
            m_transport->recoverFromNak();
            if (!m_transport->send(payload))
                return TimedOut;
            timer.restart();
            continue;
        case FlashTransport::Event::Reply:
            break;
        }
        QByteArray data;
        if (judge(received, data) == Judgement::Ignored) {
            if (m_transport->isNetwork() && timer.elapsed() >= m_timeoutMs)
                return TimedOut;
            continue;
        }
        if (data.size() > maxReply)
            return TooLong;
        reply = data;
        return int(data.size());
    }
}

FlashLink::Judgement FlashLink::judge(const QByteArray& payload, QByteArray& data)
{
    if (payload.isEmpty())
        return Judgement::Ignored;
    if (m_raw) {
        m_lastStatus = static_cast<unsigned char>(payload[0]);
        data = payload.mid(1);
        return Judgement::Accepted;
    }
    if (payload[0] == char(StatusEot)) {
        m_lastStatus = StatusEot;
        data = payload;
        return Judgement::Accepted;
    }
    if (payload[0] == 'M') {
        if (payload.size() >= 4 && payload[1] == 'X') {
            m_lastStatus = static_cast<unsigned char>(payload[3]);
            data = payload.mid(4);
        } else {
            m_lastStatus = 0;
            data.clear();
        }
        return Judgement::Accepted;
    }
    return Judgement::Ignored;
}

bool FlashLink::transactAck(
    char command, char sub, const QByteArray& data, QByteArray& reply, int maxReply)
{
    return transact(command, sub, data, reply, maxReply) >= 0 && m_lastStatus == StatusAck;
}

bool FlashLink::transactAck(char command, char sub, const QByteArray& data)
{
    QByteArray reply;
    return transactAck(command, sub, data, reply);
}

bool FlashLink::sendOnly(char command, char sub, const QByteArray& data)
{
    if (!m_transport || m_failed)
        return false;
    return m_transport->send(request(command, sub, data));
}

} // namespace fwload
