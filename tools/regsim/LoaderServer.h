#pragma once

#include "FaultPlan.h"
#include "LoaderDevice.h"
#include "SimOptions.h"

#include "common/Result.h"

#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <netinet/in.h>

class PtyPort;

/// Serves a simulated loader (with its modules) on UDP listeners and a pseudo-terminal,
/// on a thread of its own, with the fault plan of the register mode.
class LoaderServer final {
public:
    LoaderServer(SimOptions options, std::unique_ptr<LoaderDevice> device);
    ~LoaderServer();
    LoaderServer(const LoaderServer&) = delete;
    LoaderServer& operator=(const LoaderServer&) = delete;

    Status start();
    void stop();
    QString ptyPath() const;
    quint16 udpPort(int listener) const;

    /// Runs `work` on the loader under the serving lock.
    template <typename Work>
    auto withDevice(Work&& work)
    {
        std::lock_guard lock(m_mutex);
        return work(*m_device);
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Output {
        int listener = -1;  ///< -1: the pseudo-terminal
        sockaddr_in to {};
        QByteArray bytes;
    };

    void serve();
    void dispatch(int listener, const sockaddr_in* from, const QByteArray& request, Clock::time_point now);
    void send(const Output& output);
    void closeAll();

    SimOptions m_options;
    std::unique_ptr<LoaderDevice> m_device;
    FaultPlan m_faults;
    std::vector<int> m_sockets;
    std::vector<quint16> m_ports;
    std::unique_ptr<PtyPort> m_pty;
    std::multimap<Clock::time_point, Output> m_pending;
    std::mutex m_mutex;
    std::thread m_thread;
    int m_wake[2] = {-1, -1};
    bool m_running = false;
};
