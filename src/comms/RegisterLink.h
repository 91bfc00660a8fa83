#pragma once

#include "common/FrameDecoder.h"
#include "comms/LinkObserver.h"
#include "comms/LinkRequest.h"
#include "comms/ProtocolLog.h"
#include "comms/Transport.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

namespace tillwise::base {
class Prompter;
}

namespace tillwise::comms {

/// The request/response turn of the register link over one transport: frames a request,
/// sends it, decodes the reply and applies the resend, SYN, echo and acceptance rules.
class RegisterLink final {
public:
    /// The transport is not owned and must outlive the link.
    explicit RegisterLink(Transport& transport);

    /// The protocol variant ("XX" in front of every request).
    void setVariant(bool on) { m_variant = on; }
    /// Register number put in serial frames; 0 when several registers are not in use.
    void setAddress(int registerNumber) { m_address = registerNumber; }
    /// Baud index: the base time-out and the network time-out correction depend on it.
    void setBaudIndex(int index) { m_baudIndex = index; }
    int baseTimeout() const;
    void setObserver(LinkObserver* observer) { m_observer = observer; }
    LinkObserver* observer() const { return m_observer; }
    /// Names the file of a "PW" request in the fiscal error dialog.
    void setFileNamer(std::function<QString(int fileNumber)> namer)
    {
        m_fileNamer = std::move(namer);
    }
    ProtocolLog& log() { return m_log; }
    /// Asks whether to go on after a fiscal error the register reports (not owned); without
    /// one the job goes on (the question's default answer).
    void setPrompter(base::Prompter* prompter) { m_prompter = prompter; }

    /// The job's error word: written by Abort on another thread, polled at every turn.
    int error() const { return m_error.load(); }
    void setError(int code);
    void clearError() { m_error.store(0); }

    /// Sends one frame (serial frame, or datagram); false only when a datagram fails.
    bool sendFrame(const QByteArray& payload);
    /// Waits up to `waitMs` for one complete reply; empty when none came.
    QByteArray receiveFrame(int waitMs);

    /// Runs one transaction; the accepted reply, or an empty array when the job got an
    /// error code (see error()). Up to five sends.
    QByteArray transact(const QByteArray& request, int timeoutMs);
    QByteArray transact(const LinkRequest& request)
    {
        return transact(request.bytes, request.timeoutMs(baseTimeout()));
    }

    /// After a failed job (any error but a wrong password) sends EOT once, unanswered.
    void endFailedJob();

    /// Where the link's transport sends (see Transport::place).
    QString place() const { return m_transport.place(); }

    /// The number of frames sent since the link was made (tests and the benchmark).
    int framesSent() const { return m_framesSent; }

private:
    bool isSerial() const { return !m_transport.isDatagram(); }
    /// How a frame that is not a control byte stands to the request it should answer.
    enum class Match {
        Answer,
        Stale, ///< an echo of the request, or the answer for another record
        /// Equal to the request on a link whose requests carry nothing in front: an echo,
        /// or the answer of a request whose reply begins with the request itself
        Undecided
    };
    Match match(const QByteArray& request, const QByteArray& reply) const;
    void fiscalError(const QByteArray& request, std::uint8_t code);

    Transport& m_transport;
    FrameDecoder m_decoder;
    QByteArray m_pending;
    ProtocolLog m_log;
    LinkObserver* m_observer = nullptr;
    std::function<QString(int)> m_fileNamer;
    base::Prompter* m_prompter = nullptr;
    std::atomic<int> m_error { 0 };
    bool m_variant = false;
    int m_address = 0;
    int m_baudIndex = 3;
    int m_framesSent = 0;
};

} // namespace tillwise::comms
