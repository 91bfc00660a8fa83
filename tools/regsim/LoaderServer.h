#pragma once

#include "FaultPlan.h"
#include "LoaderDevice.h"
#include "SimEndpoints.h"
#include "SimOptions.h"

#include "common/Result.h"

#include <QString>

#include <memory>
#include <mutex>

/// Serves a simulated loader (with its modules) on UDP listeners and a pseudo-terminal,
/// on a thread of its own, with the fault plan of the register mode.
class LoaderServer final {
public:
    LoaderServer(SimOptions options, std::unique_ptr<LoaderDevice> device);
    ~LoaderServer();
    LoaderServer(const LoaderServer&) = delete;
    LoaderServer& operator=(const LoaderServer&) = delete;

    tillwise::Status start();
    void stop();
    QString ptyPath() const;
    quint16 udpPort(int listener) const;

    /// Runs `work` on the loader under the serving lock.
    template <typename Work> auto withDevice(Work&& work)
    {
        std::lock_guard lock(m_mutex);
        return work(*m_device);
    }

private:
    using Clock = SimEndpoints::Clock;

    void dispatch(
        int listener, const sockaddr_in* from, const QByteArray& request, Clock::time_point now);

    SimOptions m_options;
    std::unique_ptr<LoaderDevice> m_device;
    FaultPlan m_faults;
    SimEndpoints m_endpoints;
    std::mutex m_mutex;
};
