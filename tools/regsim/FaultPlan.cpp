/*
 * Applies the configured faults to each request and reply of a simulated register. onRequest
 * counts repeated sendings of identical bytes, so echo and NAK verdicts go to the first sendings.
 * After those it checks refuse, wrong password and fiscal error, in that order. Rates come from a
 * Mersenne Twister started at the settings' seed. setSettings reseeds it and clears every counter,
 * so the same seed repeats the same faults.
 */
#include "FaultPlan.h"

#include <utility>

FaultPlan::FaultPlan(FaultSettings settings)
    : m_settings(std::move(settings))
    , m_random(m_settings.seed)
{
}

void FaultPlan::setSettings(const FaultSettings& settings)
{
    m_settings = settings;
    m_random.seed(settings.seed);
    m_lastRequest.clear();
    m_sendings = 0;
    m_requests = 0;
    m_replies = 0;
}

bool FaultPlan::draw(double rate)
{
    if (rate <= 0.0)
        return false;
    // Always draw, so that one rate does not shift the sequence of another.
    const double value = double(m_random() >> 8) / double(1u << 24);
    return value < rate;
}

FaultPlan::Verdict FaultPlan::onRequest(const QByteArray& request)
{
    ++m_requests;
    const bool dropByRate = draw(m_settings.dropRequests);
    // With dropEvery 3, requests 3, 6, 9 are lost. The rate is drawn first, so the sequence
    // advances either way.
    if (dropByRate || (m_settings.dropEvery > 0 && m_requests % m_settings.dropEvery == 0))
        return { Action::Drop };

    // The abort request is never awaited: it always takes effect.
    if (request.size() == 1 && request.at(0) == 0x04) {
        m_lastRequest.clear();
        m_sendings = 0;
        return { Action::Handle };
    }

    if (request != m_lastRequest) {
        m_lastRequest = request;
        m_sendings = 0;
    }
    // With echo on and nak 2, sendings 0, 1, 2 and 3 get Echo, Nak, Nak and then a final verdict.
    const int sending = m_sendings++;
    const int echoes = m_settings.echo ? 1 : 0;
    if (sending < echoes)
        return { Action::Echo };
    if (sending < echoes + m_settings.nak)
        return { Action::Nak };

    // A final answer: the next sending of the same bytes is a new request.
    m_lastRequest.clear();
    m_sendings = 0;

    if (m_settings.refuseAll)
        return { Action::Refuse };
    for (const QByteArray& prefix : std::as_const(m_settings.refuseOn)) {
        if (request.startsWith(prefix))
            return { Action::Refuse };
    }
    if (m_settings.wrongPassword && request.startsWith("LI"))
        return { Action::WrongPassword };
    // The first entry whose request prefix matches decides the code.
    for (const FaultSettings::FiscalError& fiscal : std::as_const(m_settings.fiscalErrors)) {
        if (request.startsWith(fiscal.request))
            return { Action::FiscalError, fiscal.code };
    }
    return { Action::Handle };
}

bool FaultPlan::dropReply()
{
    // Replies are not counted here; only corruptReply advances m_replies.
    return draw(m_settings.dropReplies);
}

bool FaultPlan::corruptReply()
{
    ++m_replies;
    const bool byRate = draw(m_settings.corrupt);
    return byRate || (m_settings.corruptEvery > 0 && m_replies % m_settings.corruptEvery == 0);
}
