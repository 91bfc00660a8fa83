#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

/// A register stand-in for link tests: on a UDP socket on 127.0.0.1 or on the master side
/// of a pseudo-terminal it decodes each request and answers what a script says.
class ScriptedRegister final {
public:
    enum class Kind { Udp, Pty };

    struct Answer {
        QByteArray payload; // sent as a reply frame or datagram
        int delayMs = 0; // before this answer
        bool echo = false; // send back the request exactly as it came
    };
    /// Answers for the n-th request (0-based) as decoded.
    using Script = std::function<QList<Answer>(const QByteArray& request, int index)>;

    ScriptedRegister(Kind kind, Script script);
    ~ScriptedRegister();

    /// The pseudo-terminal's slave path, or the UDP port on 127.0.0.1.
    QString slavePath() const { return m_slavePath; }
    std::uint16_t port() const { return m_port; }
    /// The requests decoded so far (with any prefix and address in front).
    QList<QByteArray> requests() const;

    static Answer reply(const QByteArray& payload, int delayMs = 0)
    {
        return { payload, delayMs, false };
    }
    static Answer echoed() { return { {}, 0, true }; }

private:
    void run();
    void answer(
        const QByteArray& request, const QByteArray& wire, const void* from, unsigned fromLength);

    Kind m_kind;
    Script m_script;
    int m_fd = -1;
    QString m_slavePath;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop { false };
    mutable std::mutex m_mutex;
    QList<QByteArray> m_requests;
    std::thread m_thread;
};
