#pragma once

#include "regsim/Simulator.h"

#include "comms/JobKind.h"
#include "comms/JobProgress.h"
#include "comms/JobRunner.h"
#include "comms/LinkConnection.h"
#include "comms/ThreadJobHost.h"

#include "ScriptedPrompter.h"
#include "TestHome.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace tillwise::base {
class SettingsRecord;
}
namespace tillwise::store {
class ApplicationConfig;
}
namespace tillwise::comms {
class JobContext;
class RegisterInformation;
} // namespace tillwise::comms

/// A request the job sent, with the address it went to ("127.0.0.1:40000"; "serial" on a
/// serial line, where the register number travels inside the frame).
struct SentRequest {
    QString target;
    QByteArray bytes;
};

/// Runs whole jobs through `runJob` against the in-process simulated register: a fresh
/// program folder, the default application in the store, default connection settings, a
/// scripted prompter, and the link's protocol log read back as the list of requests.
class JobFixture final : public tillwise::comms::JobProgress {
public:
    JobFixture();
    ~JobFixture() override;

    /// The open application's configuration in the store (the job works on a copy of it).
    tillwise::store::ApplicationConfig& config();
    /// The configuration the running job works on; call it on the job's thread (from
    /// `onProgress`).
    tillwise::store::ApplicationConfig& jobConfig();
    QByteArray& textRecord();
    tillwise::base::SettingsRecord& settings();

    /// One register on a UDP port of 127.0.0.1, reached as a WAN address with its own port.
    Simulator& startUdp(SimOptions options = {});
    /// `registers` registers on LAN addresses base+0, base+1, ... (port 2030) of a
    /// loopback range of this process, with register addressing switched on.
    Simulator& startLan(int registers, SimOptions options = {});
    /// Registers on a pseudo-terminal at 115200 baud, mapped as COM1; with more than one
    /// register, register addressing is switched on.
    Simulator& startPty(int registers, SimOptions options = {});

    /// One register answering from a script on a UDP port of 127.0.0.1 (WAN address).
    void pointAtUdpPort(quint16 port);
    /// The link of the jobs (made by the first job).
    tillwise::comms::LinkConnection* connection() { return m_connection.get(); }

    /// Runs a job of `kind` and returns what `runJob` returned; a register information read
    /// goes into `info`.
    tillwise::Status run(
        tillwise::comms::JobKind kind, tillwise::comms::RegisterInformation* info = nullptr);
    /// Runs `work` with the runner the jobs use (for callers that run the job through
    /// their own code) and returns what it returned.
    tillwise::Status runWith(
        const std::function<tillwise::Status(tillwise::comms::JobRunner&)>& work);
    /// Ticks the registers for a job to several registers (the others are not ticked).
    void tick(std::initializer_list<int> registers);

    /// The requests of the last job, in order (the resends of a request appear again).
    QList<SentRequest> sent() const;
    /// The requests sent to one target, as their first bytes (`prefixLength`).
    QList<QByteArray> requestsTo(const QString& target, int prefixLength = 2) const;
    /// The LAN target of register n ("127.a.b.c:2030").
    QString lanTarget(int registerNumber) const;
    QString udpTarget() const;

    /// Register numbers the progress lines showed, each change once.
    QList<int> registerLines;
    /// Called with every progress change on the job's thread (e.g. to abort).
    std::function<void(const tillwise::comms::JobProgressLines&)> onProgress;
    void linesChanged(const tillwise::comms::JobProgressLines& lines) override;

    tillwise::comms::ThreadJobHost host { this };
    QString applicationPath; ///< passed to the runner when set (backup files)
    /// Replaces the register files' keeping of the PLU code index when set.
    tillwise::comms::JobRunner::PluIndexKeeper pluIndexKeeper;
    bool storeManagementChanged = false;
    TestHome home;
    ScriptedPrompter prompter;
    int lastError = 0;

private:
    Simulator& start(SimOptions options);

    std::unique_ptr<Simulator> m_sim;
    tillwise::ComPortTable m_ports;
    /// Kept from job to job like the program's, so that a modem line stays connected.
    std::unique_ptr<tillwise::comms::LinkConnection> m_connection;
    /// The job `host` runs, while it runs.
    std::atomic<tillwise::comms::JobContext*> m_running { nullptr };
    QString m_log;
    QString m_lanBase;
    QString m_udpTarget;
};
