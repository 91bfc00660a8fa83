#pragma once

#include "SimEndpoints.h"
#include "SimOptions.h"
#include "SimRegister.h"

#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>

/// A simulated register (or several on one line) answering the register link on UDP
/// listeners and a pseudo-terminal, on a thread of its own.
///
/// Tests start one in their process and talk to it; the regsim program runs one until it
/// is stopped. Access to the registers' state goes through withRegister(), which holds
/// the lock the serving thread takes for each request.
class Simulator final {
public:
    explicit Simulator(SimOptions options);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    /// Loads the state (when the state folder holds one), opens the listeners and the
    /// pseudo-terminal and starts serving.
    tillwise::Status start();
    /// Stops serving and closes the listeners; the state stays in memory.
    void stop();
    /// Writes every register's state into the state folder.
    tillwise::Status saveState();

    const SimOptions& options() const { return m_options; }
    /// The pseudo-terminal's slave path, empty without --pty.
    QString ptyPath() const;
    /// The port the n-th UDP listener (0-based) is bound to.
    quint16 udpPort(int listener) const;
    /// Changes the faults of every register while it runs.
    void setFaults(const FaultSettings& faults);

    /// Runs `work` on register `number` (1-based) under the serving lock.
    template <typename Work> auto withRegister(int number, Work&& work)
    {
        std::lock_guard lock(m_mutex);
        return work(*m_registers.at(std::size_t(number - 1)));
    }

    /// Where register `number` keeps its state inside the state folder.
    static QString registerFolder(const QString& stateDir, int number);

private:
    using Clock = SimEndpoints::Clock;

    void dispatch(
        int listener, const sockaddr_in* from, const QByteArray& raw, Clock::time_point now);

    SimOptions m_options;
    std::vector<std::unique_ptr<SimRegister>> m_registers;
    SimEndpoints m_endpoints;
    std::mutex m_mutex;
};
