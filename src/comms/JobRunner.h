#pragma once

#include "base/ProgramPreferences.h"
#include "base/SettingsRecord.h"
#include "common/Result.h"
#include "comms/JobKind.h"
#include "comms/JobRequest.h"
#include "comms/ReportOrder.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace tillwise::store {
class ApplicationConfig;
class ApplicationStore;
} // namespace tillwise::store

namespace tillwise::comms {

class JobHost;
class LinkConnection;

/// Runs transfer jobs on the open application of a store, with the connection settings and
/// the prompter of the store's program context: the desktop program's menu commands and the
/// command-line front end's single-register commands. It prepares the configuration, builds
/// the job's request, runs it (`runJob`) and then, on the calling thread, takes over what the
/// job changed (the records, a resolved WAN address) and does the steps after the job
/// (update-file question, PLU code index).
class JobRunner final {
public:
    JobRunner(JobHost& host, LinkConnection& connection, store::ApplicationStore& store);

    /// Suppresses the "Finished !!" box (errors are still shown).
    void setSilent(bool on) { m_silent = on; }
    bool silent() const { return m_silent; }
    /// The file the job works on instead of the open application's .VAP (the .vbu of
    /// backup and restore); empty: the open application.
    void setApplicationPath(const QString& path) { m_applicationPath = path; }
    /// The main window's flag: the store management settings changed since the last install.
    void setStoreManagementChanged(bool on) { m_storeManagementChanged = on; }
    /// A dealer number that logs in instead of the application's own (a password given for
    /// one run); the application keeps its own.
    void setDealerId(std::optional<std::uint32_t> id) { m_dealerId = id; }
    /// Connection settings and WAN port for the jobs instead of the context's (a link given
    /// on the command line): the link, the ticked registers and the fiscal module version
    /// come from them, and what a job changes in them is not saved. The context keeps its own.
    void setConnectionSettings(
        const base::SettingsRecord& settings, const base::WorkingWanPort& wanPort)
    {
        m_settings = settings;
        m_wanPort = wanPort;
    }

    /// The store whose open application the jobs work on.
    store::ApplicationStore& store() { return m_store; }

    /// Kind 4: the report the next job fetches and the writer of its lines.
    void setReportOrder(ReportOrder order) { m_reportOrder = std::move(order); }

    /// Runs a job of `kind`: a success, or the job's error (see `JobOutcome::status`), whose
    /// message the job has shown already.
    [[nodiscard]] Status runJob(JobKind kind);

    /// What the last job did and reported.
    const JobOutcome& lastOutcome() const { return m_outcome; }
    /// The error code the last job ended with (0 after success).
    int lastError() const { return m_outcome.error; }
    /// The records, resends and time of the last job, register by register.
    const std::map<int, RegisterTally>& lastTally() const { return m_outcome.tally; }
    /// Whether the connection settings the link changed during the last job could be
    /// saved when they were handed back (a success when nothing changed).
    const Status& settingsSaved() const { return m_settingsSaved; }
    /// Kind 0: the keyboard kind the register reported, -1 when none (for the caller that
    /// sets the received application's keyboard type).
    int receivedKeyboardKind() const { return m_outcome.receivedKeyboardKind; }

    /// The PLU code index is kept by the register files. `rebuild` false: make sure the
    /// index of the application at `vapPath` with configuration `config` is current before a
    /// send; true: build it anew after a receive. Only called in PLU index mode. A send whose
    /// index cannot be made current is not started (it would leave out every PLU); the
    /// error is shown.
    using PluIndexKeeper = std::function<Status(
        const QString& vapPath, const store::ApplicationConfig& config, bool rebuild)>;
    /// The register files' own keeping, unless a test sets another.
    void setPluIndexKeeper(PluIndexKeeper keeper) { m_keepPluIndex = std::move(keeper); }
    static Status keepPluIndex(
        const QString& vapPath, const store::ApplicationConfig& config, bool rebuild);
    /// The PLU file has records and is addressed through its code index.
    static bool pluIndexMode(const store::ApplicationConfig& config);

    /// The keyboard type a received application takes from the keyboard kind its register
    /// reported: on family-2 models kind 17 gives type 17 and kind 5 gives type 11; else
    /// `currentType` stays.
    static int receivedKeyboardType(int keyboardKind, char modelFamily, int currentType);

private:
    JobHost& m_host;
    LinkConnection& m_connection;
    store::ApplicationStore& m_store;
    bool m_silent = false;
    QString m_applicationPath;
    bool m_storeManagementChanged = false;
    std::optional<std::uint32_t> m_dealerId;
    std::optional<base::SettingsRecord> m_settings;
    std::optional<base::WorkingWanPort> m_wanPort;
    ReportOrder m_reportOrder;
    PluIndexKeeper m_keepPluIndex = &JobRunner::keepPluIndex;
    Status m_settingsSaved;
    JobOutcome m_outcome;
};

} // namespace tillwise::comms
