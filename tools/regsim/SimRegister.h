#pragma once

#include "FaultPlan.h"
#include "RegisterState.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <optional>

/// One simulated register: answers the requests of the register link from its state,
/// with the faults its plan calls for.
///
/// Requests arrive decoded, without variant prefix and address; answers leave as
/// payloads that the transport frames. Answers that come in several parts (report lines,
/// register information) are handed out one per "next part" request.
class SimRegister final {
public:
    /// What goes back on the line for one request.
    struct Response {
        enum class Kind { None, Echo, Reply };
        Kind kind = Kind::None;
        QByteArray payload; ///< the answer (Reply)
        int synCount = 0; ///< SYN bytes sent first, one every synMs
        int synMs = 0;
        int delayMs = 0; ///< the answer leaves this much later (after any SYN)
        bool corrupt = false;
    };

    explicit SimRegister(int number = 1, RegisterState state = {}, FaultSettings faults = {});

    int number() const { return m_number; }
    RegisterState& state() { return m_state; }
    const RegisterState& state() const { return m_state; }
    FaultPlan& faults() { return m_faults; }
    bool loggedIn() const { return m_loggedIn; }

    /// Takes one request through the fault plan and, when it gets through, answers it.
    Response receive(const QByteArray& request);
    /// The register's own answer to a request, without faults; nothing for the abort request.
    std::optional<QByteArray> answer(const QByteArray& request);
    /// The register clock.
    QDateTime clock() const;
    /// Keeps every request that reaches the register's own answer, for tests that look at
    /// the order of requests; switching it off drops the list.
    void setRecording(bool on);
    const QList<QByteArray>& requests() const { return m_requests; }

private:
    QByteArray writeBlock(const QByteArray& request, bool remove);
    QByteArray readBlock(const QByteArray& request);
    QByteArray memoryRequest(const QByteArray& request);
    QByteArray controlRequest(const QByteArray& request);
    QByteArray pluIndexRequest(char command);
    QByteArray setClock(const QByteArray& request);
    QByteArray identity() const;
    QList<QByteArray> information() const;
    QByteArray startParts(QList<QByteArray> parts);
    QByteArray nextPart();

    int m_number;
    RegisterState m_state;
    FaultPlan m_faults;
    bool m_loggedIn = false;
    QList<QByteArray> m_parts;
    bool m_recording = false;
    QList<QByteArray> m_requests;
};
