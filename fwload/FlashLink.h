#pragma once

#include "common/FrameDecoder.h"
#include "common/Result.h"
#include "comms/Transport.h"

#include <QByteArray>

#include <memory>

namespace tillwise::base {
class Prompter;
}

namespace fwload {

class FlashProgress;

/// The flash link: requests to a register's loader or program and their replies, with
/// three tries per request, the NAK recovery and the failed state that refuses further
/// requests until the link is opened again. On a serial line each request goes out in the
/// register link's frame and a DLE NAK anywhere is a negative acknowledgement; over the
/// network a request is one bare datagram and a reply is awaited for the socket's whole
/// receive time-out, whatever the link's time-out. After the last try of a request has
/// failed, "Communication-error !" is shown (unless the link is silent).
class FlashLink final {
public:
    /// Why a request failed: the code of its error.
    enum Failure { NotOpen = 1, TimedOut = 2, TooLong = 3 };
    static constexpr int DefaultTimeoutMs = 1000;
    static constexpr int MaxNaks = 10;
    static constexpr int Tries = 3;

    static constexpr int StatusAck = 6;
    static constexpr int StatusNak = 21;
    static constexpr int StatusEot = 4;

    FlashLink(FlashProgress& progress, tillwise::base::Prompter& prompter);
    ~FlashLink();

    /// Takes the transport and opens it; resets the flags and sets the time-out to 1000 ms.
    bool open(std::unique_ptr<tillwise::comms::Transport> transport);
    void close();
    bool isOpen() const { return m_transport != nullptr; }
    bool failed() const { return m_failed; }
    bool isNetwork() const { return m_transport && m_transport->isDatagram(); }

    /// Requests without the "MD" prefix, whole replies with the status as first byte.
    void setRawReplies(bool raw) { m_raw = raw; }
    bool rawReplies() const { return m_raw; }
    void setTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const { return m_timeoutMs; }
    void setSilent(bool silent) { m_silent = silent; }
    /// Shows the messages of the flash actions.
    tillwise::base::Prompter& prompter() { return m_prompter; }

    /// Sends a request and waits for its reply; `reply` gets its data (after the status).
    /// A failure is a link error whose code is a `Failure`.
    [[nodiscard]] tillwise::Status transact(
        char command, char sub, const QByteArray& data, QByteArray& reply, int maxReply = 1056);
    /// True when the reply's status is ACK.
    bool transactAck(
        char command, char sub, const QByteArray& data, QByteArray& reply, int maxReply = 1056);
    bool transactAck(char command, char sub, const QByteArray& data = {});
    /// Sends a request without waiting for a reply.
    bool sendOnly(char command, char sub, const QByteArray& data = {});
    /// The status byte of the last reply (0 when there was none).
    int lastStatus() const { return m_lastStatus; }

    /// The request payload for a command (exposed for forwarding).
    QByteArray request(char command, char sub, const QByteArray& data) const;

private:
    enum class Judgement { Accepted, Ignored };
    enum class Event { Reply, Nak, TimedOut };
    /// One try: 0, or the `Failure` it ended with.
    int attempt(const QByteArray& payload, QByteArray& reply, int maxReply);
    Judgement judge(const QByteArray& payload, QByteArray& data);

    /// Sends one request payload in the transport's form.
    bool sendPayload(const QByteArray& payload);
    /// Waits for the next reply payload or negative acknowledgement: up to `timeoutMs` on a
    /// serial line, the socket's receive time-out on the network.
    Event receivePayload(QByteArray& payload, int timeoutMs);
    /// Discards whatever waits in a serial line's input before a request.
    void discardInput();
    /// After a negative acknowledgement on a serial line: purge both directions and send 16
    /// zero bytes.
    void recoverFromNak();

    FlashProgress& m_progress;
    tillwise::base::Prompter& m_prompter;
    std::unique_ptr<tillwise::comms::Transport> m_transport;
    tillwise::FrameDecoder m_decoder;
    QByteArray m_pending;
    bool m_raw = false;
    bool m_failed = false;
    bool m_silent = false;
    int m_timeoutMs = DefaultTimeoutMs;
    int m_lastStatus = 0;
};

} // namespace fwload
