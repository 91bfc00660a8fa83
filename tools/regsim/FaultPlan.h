#pragma once

#include "FaultSettings.h"

#include <QByteArray>

#include <random>

/// Decides, request by request, which of the configured faults a simulated register shows.
///
/// One plan per register. The sendings of one request are counted (a resend is the same
/// bytes again) so that echo and NAK faults hit the first sendings and the answer comes
/// after them; rates are drawn from a sequence fixed by the seed.
class FaultPlan final {
public:
    enum class Action {
        Drop, ///< the request is lost: no effect, no answer
        Echo, ///< the request comes back unchanged
        Nak, ///< NAK
        Refuse, ///< EOT
        WrongPassword, ///< ACK ":"
        FiscalError, ///< ACK and a code byte
        Handle, ///< the register does what is asked and answers
    };
    struct Verdict {
        Action action = Action::Handle;
        quint8 code = 0;
    };

    explicit FaultPlan(FaultSettings settings = {});

    const FaultSettings& settings() const { return m_settings; }
    void setSettings(const FaultSettings& settings);

    /// The fault (or none) for a request as it arrived, prefix and address removed.
    Verdict onRequest(const QByteArray& request);
    /// Whether the answer just produced is lost.
    bool dropReply();
    /// Whether the serial frame of the answer just produced gets a wrong checksum.
    bool corruptReply();

private:
    bool draw(double rate);

    FaultSettings m_settings;
    std::mt19937 m_random;
    QByteArray m_lastRequest;
    int m_sendings = 0;
    long m_requests = 0;
    long m_replies = 0;
};
