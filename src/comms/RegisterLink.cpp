#include "comms/RegisterLink.h"

#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "common/FrameEncoder.h"
#include "common/LinkBytes.h"
#include "comms/LinkFileNumbers.h"
#include "comms/LinkSettings.h"

#include <QElapsedTimer>

using namespace tillwise::base;

namespace tillwise::comms {

namespace {

constexpr int MaxSends = 5;

constexpr qsizetype IndexedPluHeader = 9;

/// A read by PLU index is answered with its own 9 bytes and the record's data; a position
/// that holds no PLU is answered with those 9 bytes alone.
bool answeredWithItsOwnBytes(const QByteArray& request)
{
    return request.size() == IndexedPluHeader && request.startsWith("PR")
        && ((std::uint8_t(request[2]) << 8) | std::uint8_t(request[3]))
        == LinkFileNumber::IndexedPlu;
}

int be16(const QByteArray& bytes, int at)
{
    if (bytes.size() < at + 2)
        return 0;
    return (static_cast<std::uint8_t>(bytes[at]) << 8) | static_cast<std::uint8_t>(bytes[at + 1]);
}

} // namespace

RegisterLink::RegisterLink(Transport& transport)
    : m_transport(transport)
{
}

int RegisterLink::baseTimeout() const
{
    return LinkTiming::baseTimeout(m_baudIndex);
}

void RegisterLink::setError(int code)
{
    int expected = 0;
    m_error.compare_exchange_strong(expected, code);
}

bool RegisterLink::sendFrame(const QByteArray& payload)
{
    ++m_framesSent;
    m_log.frame(ProtocolLog::Direction::Sent, payload);
    if (m_transport.isDatagram())
        return m_transport.send(FrameEncoder::datagram(payload, m_variant));
    m_transport.send(FrameEncoder::serialFrame(payload, m_variant, m_address));
    return true;
}

QByteArray RegisterLink::receiveFrame(int waitMs)
{
    if (m_transport.isDatagram()) {
        const QByteArray reply = m_transport.receive(waitMs);
        if (!reply.isEmpty())
            m_log.frame(ProtocolLog::Direction::Received, reply);
        return reply;
    }
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        while (!m_pending.isEmpty()) {
            const auto byte = static_cast<std::uint8_t>(m_pending.front());
            m_pending.remove(0, 1);
            if (m_decoder.feed(byte) && m_decoder.length() > 0) {
                const QByteArray reply = m_decoder.frame();
                m_log.frame(ProtocolLog::Direction::Received, reply);
                return reply;
            }
        }
        const qint64 left = waitMs - clock.elapsed();
        if (left < 0)
            return {};
        m_pending = m_transport.receive(static_cast<int>(left));
        // An Abort ends the wait at the next quiet moment of the line.
        if (m_pending.isEmpty() && (clock.elapsed() >= waitMs || m_error.load() != LinkError::None))
            return {};
    }
}

RegisterLink::Match RegisterLink::match(const QByteArray& request, const QByteArray& reply) const
{
    // An echo is the request as it went out, with the "XX" prefix and, on a shared serial
    // line, the register address in front; a reply carries neither.
    const QByteArray sent = isSerial() ? FrameEncoder::header(m_variant, m_address) + request
                                       : FrameEncoder::datagram(request, m_variant);
    if (reply == sent) {
        if (sent == request && answeredWithItsOwnBytes(request))
            return Match::Undecided;
        return Match::Stale;
    }
    if (reply == request)
        return Match::Answer; // without the prefix or address: it comes from the register
    if (request.startsWith("PR") && reply.left(6) != request.left(6))
        return Match::Stale;
    return Match::Answer;
}

QByteArray RegisterLink::transact(const QByteArray& request, int timeoutMs)
{
    if (m_transport.isDatagram()) {
        if (m_baudIndex < 6)
            timeoutMs = timeoutMs - baseTimeout() + LinkTiming::NetworkReceiveMs;
    } else {
        m_pending.clear();
        m_transport.drainInput(0);
    }

    int tries = MaxSends;
    QElapsedTimer clock;
    clock.start();
    qint64 deadline = -1; // passed
    QByteArray reply;
    bool accepted = false;
    // A network echo right after the first send gives its try back, once: a peer that
    // keeps answering stale replies must still run out of tries.
    bool echoForgiven = false;
    // A frame equal to the request that could also be its answer (an empty PLU index
    // position) sends the request again; the same frame once more is the answer. An echo
    // of the first sending is thus followed by the register's own answer to the next.
    bool undecidedBefore = false;

    while (m_error.load() == LinkError::None && !accepted) {
        if (clock.elapsed() >= deadline) {
            if (tries == 0) {
                setError(LinkError::TimeOut);
                // The progress window tells where the register did not answer.
                if (m_observer)
                    m_observer->fileNameText(
                        uiText(TextId::TimeOut) + QStringLiteral("  ") + m_transport.place());
                break;
            }
            if (tries < MaxSends) {
                if (isSerial()) {
                    m_transport.purge();
                    m_pending.clear();
                    const char dleEot[2]
                        = { static_cast<char>(LinkBytes::Dle), static_cast<char>(LinkBytes::Eot) };
                    m_transport.send(QByteArray(dleEot, 2));
                }
                if (m_observer)
                    m_observer->countText(
                        QStringLiteral("RETRY ") + QString::number(MaxSends - tries));
            }
            --tries;
            m_decoder.clear();
            sendFrame(request);
            deadline = clock.elapsed() + timeoutMs;
        }

        reply = receiveFrame(static_cast<int>(std::max<qint64>(0, deadline - clock.elapsed())));
        if (reply.isEmpty())
            continue;

        const auto first = static_cast<std::uint8_t>(reply[0]);
        if (first == LinkBytes::Nak) {
            deadline = -1;
        } else if (first == LinkBytes::Syn) {
            if (m_observer)
                m_observer->countText(QStringLiteral("SYNC"));
            deadline = clock.elapsed() + timeoutMs;
        } else if (first == LinkBytes::Eot) {
            accepted = true;
        } else if (first == LinkBytes::Ack) {
            const auto code
                = reply.size() > 1 ? static_cast<std::uint8_t>(reply[1]) : std::uint8_t(0);
            if (code == LinkBytes::WrongPasswordCode) {
                setError(LinkError::WrongPassword);
                break;
            }
            if (code & 0x80)
                fiscalError(request, code);
            accepted = m_error.load() == LinkError::None;
            break;
        } else if (const Match m = match(request, reply);
                   m == Match::Stale || (m == Match::Undecided && !undecidedBefore)) {
            undecidedBefore = m == Match::Undecided;
            deadline = -1;
            if (!isSerial() && tries == MaxSends - 1 && !echoForgiven) {
                tries = MaxSends;
                echoForgiven = true;
            }
        } else if (request.startsWith("PW")) {
            deadline = -1;
        } else {
            accepted = true;
        }
    }

    if (m_error.load() != LinkError::None || !accepted)
        return {};
    if (m_observer)
        m_observer->replyAccepted();
    return reply;
}

void RegisterLink::fiscalError(const QByteArray& request, std::uint8_t code)
{
    // The number shown is the register's code without its marker bit.
    const QString number = QString::number(code & 0x7F);
    QString caption;
    if (code == 0x84)
        caption = uiCaption(TextId::FirstTakeFiscalZReport);
    else if (code == 0x8E)
        caption = uiCaption(TextId::IllegalFiscalSettings);
    else
        caption
            = uiCaption(TextId::FiscalError) + QStringLiteral(" (") + number + QStringLiteral(" )");

    QString text;
    if (request.startsWith("PW")) {
        const int file = be16(request, 2);
        const bool config = file == 254 || file == 255;
        const QString name = config ? uiCaption(TextId::Config)
                                    : (m_fileNamer ? m_fileNamer(file) : QString::number(file));
        text = uiText(TextId::FileType) + QStringLiteral(" : ") + name + QStringLiteral("\n\r")
            + uiText(TextId::Number) + QStringLiteral(" : ") + QString::number(be16(request, 4));
    } else {
        text = uiText(TextId::Number) + QStringLiteral(" : ") + number;
    }
    const Prompter::Answer answer = m_prompter
        ? m_prompter->show({ caption, text, Prompter::Icon::Warning, Prompter::Buttons::OkCancel,
            Prompter::Answer::Ok })
        : Prompter::Answer::Ok;
    if (answer == Prompter::Answer::Cancel)
        setError(LinkError::UserBreak);
}

void RegisterLink::endFailedJob()
{
    const int code = m_error.load();
    if (code == LinkError::None || code == LinkError::WrongPassword)
        return;
    sendFrame(QByteArray(1, static_cast<char>(LinkBytes::Eot)));
}

} // namespace tillwise::comms
