/*
 * Runs request-and-reply exchanges with a register. transact makes up to three attempts; each
 * sends the payload and then reads until judge accepts a reply, too many NAKs arrive or time runs
 * out. Serial traffic passes through a frame encoder, a pending byte buffer and a frame decoder,
 * while datagrams go straight through. After the last try fails, the link closes itself and sets
 * the failed flag, which refuses requests until open succeeds. The progress and prompter are
 * borrowed, and the transport is owned from open to close.
 */
#include "FlashLink.h"

#include "FlashProgress.h"

#include "base/Prompter.h"
#include "common/FrameEncoder.h"
#include "common/LinkBytes.h"
#include "comms/LinkSettings.h"

#include <QElapsedTimer>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::comms;

namespace fwload {

// One default-constructed FlashProgress, created on first use and shared by reference with every
// caller.
FlashProgress& FlashProgress::none()
{
    static FlashProgress silent;
    return silent;
}

FlashLink::FlashLink(FlashProgress& progress, Prompter& prompter)
    : m_progress(progress)
    , m_prompter(prompter)
{
}

FlashLink::~FlashLink()
{
    close();
}

bool FlashLink::open(std::unique_ptr<Transport> transport)
{
    // An earlier transport is closed first. If the new one is null or fails to open, false is
    // returned with the failed flag unchanged.
    close();
    if (!transport || !transport->open())
        return false;
    m_transport = std::move(transport);
    m_decoder.reset();
    m_pending.clear();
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
    // close leaves m_failed as it is, so a failed link stays failed until a successful open. Raw
    // and silent modes are cleared.
    m_raw = false;
    m_silent = false;
}

QByteArray FlashLink::request(char command, char sub, const QByteArray& data) const
{
    QByteArray payload;
    // For example, command 'X', sub 'R' and data D give "MDXR" + D normally, and "XR" + D in raw
    // mode.
    if (!m_raw)
        payload += "MD";
    payload += command;
    payload += sub;
    payload += data;
    return payload;
}

namespace {
Error failure(int code)
{
    // Any other code, TimedOut included, reads as "time out".
    const char* text = code == FlashLink::NotOpen ? "the link is not open"
        : code == FlashLink::TooLong              ? "the reply is too long"
                                                  : "time out";
    return Error { QString::fromLatin1(text), code, ErrorKind::Link };
}
} // namespace

Status FlashLink::transact(
    char command, char sub, const QByteArray& data, QByteArray& reply, int maxReply)
{
    if (!m_transport || m_failed)
        return failure(NotOpen);
    const QByteArray payload = request(command, sub, data);
    int result = TimedOut;
    // Each try sends the same payload. Only a result of 0 ends early, and TooLong is retried like
    // a time-out.
    for (int t = 0; t < Tries; ++t) {
        if (t > 0)
            m_progress.setStatus(QStringLiteral("Retry %1").arg(t));
        result = attempt(payload, reply, maxReply);
        if (result == 0)
            return Status::success();
    }
    // m_silent is read before close because close clears it.
    const bool silent = m_silent;
    close();
    m_failed = true;
    if (!silent)
        m_prompter.message(QStringLiteral("COM Error"), QStringLiteral("Communication-error !"),
            Prompter::Icon::Error);
    return failure(result);
}

int FlashLink::attempt(const QByteArray& payload, QByteArray& reply, int maxReply)
{
    // Cleared so that a try ending without a reply leaves the status at 0.
    m_lastStatus = 0;
    discardInput();
    if (!sendPayload(payload))
        return TimedOut;
    int naks = 0;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const qint64 left = m_timeoutMs - timer.elapsed();
        // On the network the deadline does not end the wait here. receivePayload waits its own
        // network time, and the deadline is checked only after an ignored datagram.
        if (left <= 0 && !isNetwork())
            return TimedOut;
        QByteArray received;
        switch (receivePayload(received, int(std::max<qint64>(left, 0)))) {
        case Event::TimedOut:
            return TimedOut;
        // Each NAK resends the payload and restarts the timer. The eleventh NAK in one attempt
        // ends it as TimedOut.
        case Event::Nak:
            if (++naks > MaxNaks)
                return TimedOut;
            recoverFromNak();
            if (!sendPayload(payload))
                return TimedOut;
            timer.restart();
            continue;
        case Event::Reply:
            break;
        }
        QByteArray data;
        // Empty or unrecognised payloads are skipped. On serial the remaining time keeps
        // shrinking, so skipped frames do not extend the deadline.
        if (judge(received, data) == Judgement::Ignored) {
            if (isNetwork() && timer.elapsed() >= m_timeoutMs)
                return TimedOut;
            continue;
        }
        if (data.size() > maxReply)
            return TooLong;
        reply = data;
        return 0;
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
    // A payload starting with EOT is accepted whole with status 4. FlashMemory takes that status
    // as an unsupported command.
    if (payload[0] == char(StatusEot)) {
        m_lastStatus = StatusEot;
        data = payload;
        return Judgement::Accepted;
    }
    if (payload[0] == 'M') {
        // In an "MX" reply the status is at index 3 and the data follows it. For example, "MX" + c
        // + '\x06' + "ab" gives status 6 and data "ab". Any other reply starting with 'M' is
        // accepted with status 0 and no data.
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
    // Both a link failure and a non-ACK status give false; failed() tells the two apart.
    return transact(command, sub, data, reply, maxReply).ok() && m_lastStatus == StatusAck;
}

bool FlashLink::transactAck(char command, char sub, const QByteArray& data)
{
    QByteArray reply;
    return transactAck(command, sub, data, reply);
}

bool FlashLink::sendOnly(char command, char sub, const QByteArray& data)
{
    // Refuses once the link has failed, but neither retries nor closes the link on a send error.
    if (!m_transport || m_failed)
        return false;
    return sendPayload(request(command, sub, data));
}

bool FlashLink::sendPayload(const QByteArray& payload)
{
    if (m_transport->isDatagram())
        return m_transport->send(payload);
    // The decoder is cleared before each serial send, so a half-read earlier frame cannot merge
    // into the reply.
    m_decoder.clear();
    return m_transport->send(FrameEncoder::serialFrame(payload, false));
}

FlashLink::Event FlashLink::receivePayload(QByteArray& payload, int timeoutMs)
{
    if (m_transport->isDatagram()) {
        // Datagrams wait LinkTiming::NetworkReceiveMs whatever timeoutMs is, and an empty result
        // counts as a time-out.
        payload = m_transport->receive(LinkTiming::NetworkReceiveMs);
        return payload.isEmpty() ? Event::TimedOut : Event::Reply;
    }
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        while (!m_pending.isEmpty()) {
            // Bytes are taken one at a time, so any bytes after a completed frame stay pending for
            // the next call.
            const auto byte = static_cast<std::uint8_t>(m_pending[0]);
            m_pending.remove(0, 1);
            // A NAK right after a DLE is a negative acknowledgement, not frame data.
            if (m_decoder.state() == FrameDecoder::State::AfterDle && byte == LinkBytes::Nak) {
                m_decoder.reset();
                return Event::Nak;
            }
            if (m_decoder.feed(byte)) {
                payload = m_decoder.frame();
                return Event::Reply;
            }
        }
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0)
            return Event::TimedOut;
        m_pending += m_transport->receive(int(left));
    }
}

void FlashLink::discardInput()
{
    if (m_transport->isDatagram())
        return;
    // Reads with a zero wait until nothing is returned, then drops the buffered bytes and the
    // decoder state.
    while (!m_transport->receive(0).isEmpty()) { }
    m_pending.clear();
    m_decoder.reset();
}

void FlashLink::recoverFromNak()
{
    if (m_transport->isDatagram())
        return;
    m_transport->purge();
    m_pending.clear();
    m_decoder.reset();
    m_transport->send(QByteArray(16, '\0'));
}

} // namespace fwload
