#pragma once

#include "SimOptions.h"

#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include <netinet/in.h>

class PtyPort;

/// The UDP listeners and pseudo-terminal a simulated device serves on, with the thread
/// that reads them and the queue of replies that are due later.
///
/// The handler runs on the serving thread for every datagram and every frame completed on
/// the line; it answers through schedule(), which may only be called from that thread.
class SimEndpoints final {
public:
    using Clock = std::chrono::steady_clock;
    struct Output {
        int listener = -1; ///< -1: the pseudo-terminal
        sockaddr_in to {};
        QByteArray bytes;
    };
    /// listener: the index of the UDP listener, -1 for the line; from: the sender of a
    /// datagram, null for the line.
    using Handler = std::function<void(
        int listener, const sockaddr_in* from, const QByteArray& raw, Clock::time_point now)>;

    SimEndpoints();
    ~SimEndpoints();
    SimEndpoints(const SimEndpoints&) = delete;
    SimEndpoints& operator=(const SimEndpoints&) = delete;

    /// Opens the listeners (and the pseudo-terminal, with a modem in front when `modem`)
    /// and starts serving them with `handler`.
    tillwise::Status start(
        const QList<SimOptions::UdpEndpoint>& udp, bool pty, bool modem, Handler handler);
    /// Stops serving, closes everything and forgets the replies not yet sent.
    void stop();

    QString ptyPath() const;
    quint16 udpPort(int listener) const;

    /// Sends `output` at `due`: at once when nothing is waiting before it.
    void schedule(Clock::time_point due, Output output);

private:
    void serve();
    void readDatagrams(std::size_t listener, Clock::time_point now);
    void readLine(Clock::time_point now);
    void flushDue(Clock::time_point now);
    void send(const Output& output);
    void closeAll();

    Handler m_handler;
    std::vector<int> m_sockets;
    std::vector<quint16> m_ports;
    std::unique_ptr<PtyPort> m_pty;
    std::multimap<Clock::time_point, Output> m_pending;
    std::thread m_thread;
    int m_wake[2] = { -1, -1 };
    bool m_running = false;
};
