#include "comms/JobRunner.h"

#include "base/Errors.h"
#include "base/ProgramPreferences.h"
#include "base/Prompter.h"
#include "base/SettingsRecord.h"
#include "comms/JobContext.h"
#include "comms/JobErrors.h"
#include "comms/JobHost.h"
#include "comms/LinkConnection.h"
#include "comms/TransferJob.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"
#include "store/RegisterFileId.h"
#include "store/UpdateFile.h"

#include <algorithm>
#include <mutex>
#include <optional>

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::comms {

namespace {

constexpr int kFmVersionByte = 4;
constexpr int kRegisterNumberParameter = 53;
constexpr int kRegisterInWorkParameter = 174;

std::mutex g_keeperMutex;
JobRunner::PluIndexKeeper g_pluIndexKeeper;

bool isOneOf(JobKind kind, std::initializer_list<JobKind> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

/// The PLU file has records and is addressed through its code index.
bool pluIndexMode(const ApplicationConfig& config)
{
    return config.records(RegisterFileId::Plu) > 0
        && config.sizing(RegisterFileId::Plu, SizingField::CodeSize) != 0;
}

Status keepPluIndex(const QString& vapPath, const ApplicationConfig& config, bool rebuild)
{
    JobRunner::PluIndexKeeper keeper;
    {
        std::lock_guard lock(g_keeperMutex);
        keeper = g_pluIndexKeeper;
    }
    if (!keeper || vapPath.isEmpty())
        return Status::success();
    return keeper(vapPath, config, rebuild);
}

/// What a job works on instead of the live objects, and what it changed in them. The
/// connection settings themselves are the link's own copy (`LinkConnection::settings`).
struct JobCopies {
    /// The configuration record and the text record, taken just before the worker starts.
    ApplicationConfig config;
    QByteArray text;
    /// The link settings after the link changed them (a WAN address a host name resolved
    /// to); none when it did not.
    std::optional<LinkSettings> changedLink;

    /// Gives what the link changed to the live settings and saves them.
    Status handBackSettings(SettingsRecord& live)
    {
        if (!changedLink)
            return Status::success();
        changedLink->storeInto(live);
        changedLink.reset();
        return live.save();
    }
};

} // namespace

JobRunner::JobRunner(JobHost& host, LinkConnection& connection)
    : m_host(host)
    , m_connection(connection)
{
}

void JobRunner::setPluIndexKeeper(PluIndexKeeper keeper)
{
    std::lock_guard lock(g_keeperMutex);
    g_pluIndexKeeper = std::move(keeper);
}

int JobRunner::runJob(JobKind kind, RegisterInformation* infoTarget)
{
    ApplicationStore& store = ApplicationStore::instance();
    SettingsRecord& settings = SettingsRecord::current();
    ApplicationConfig& config = store.config();
    const QString path
        = m_applicationPath.isEmpty() ? ApplicationStore::currentPath() : m_applicationPath;
    m_lastError = 0;
    m_lastTally.clear();
    m_settingsSaved = Status::success();
    m_receivedKeyboardKind = -1;

    if (settings.fiscalModuleVersion() != 0)
        config.setU8(kFmVersionByte, std::uint8_t(settings.fiscalModuleVersion()));
    if (isOneOf(kind, { JobKind::Install, JobKind::CompleteProgram, JobKind::OnlyFiles })
        && pluIndexMode(config)) {
        const Status kept = keepPluIndex(path, config, false);
        if (!kept.ok()) {
            showError(Prompter::current(), kept.error());
            m_lastError = JobErrors::ReadFailed;
            return 0;
        }
    }

    // The job works on copies: the worker thread never writes the live settings or
    // records, which the GUI thread may read meanwhile. What it changed is handed back
    // below, on this thread, once it has ended.
    JobCopies copies;
    m_connection.setSettings(LinkSettings::fromRecord(settings, WorkingWanPort::current()));
    m_connection.setSettingsSaver(
        [&copies](const LinkSettings& changed) { copies.changedLink = changed; });
    // The saver refers to this call's copies: the connection must not keep it.
    struct SaverReset {
        LinkConnection& connection;
        ~SaverReset() { connection.setSettingsSaver({}); }
    } saverReset { m_connection };
    if (!m_connection.openLink()) {
        m_settingsSaved = copies.handBackSettings(settings);
        m_lastError = LinkNotOpened;
        return 0;
    }

    const int registerNumber = settings.registerNumber();
    const bool several = m_connection.settings().severalRegisters();
    if (several
        && isOneOf(kind, { JobKind::Install, JobKind::CompleteProgram, JobKind::AllChanges }))
        config.setParameter(kRegisterNumberParameter, std::uint8_t(registerNumber));
    const bool follows174 = config.parameter(kRegisterInWorkParameter) == 255;

    // A backup reads the register's records: they must not replace the open application's.
    const bool ownRecords = kind == JobKind::Backup;
    copies.config = config;
    copies.text = store.textRecord();
    JobContext job(kind, m_connection, copies.config, copies.text, path);
    job.registerSelection = settings.registerSelection();
    job.storeManagementChanged = m_storeManagementChanged;
    job.info = infoTarget;
    job.report = m_reportOrder;

    job.clearError();
    TransferJob::Options options;
    options.silent = m_silent;
    options.parameter174FollowsRegister = follows174;
    TransferJob worker(job, options);
    m_host.run(job, [&worker] { worker.run(); });

    m_lastError = job.error();
    m_lastTally = job.tally();
    m_receivedKeyboardKind = job.receivedKeyboardKind;
    m_connection.closeLink();
    m_settingsSaved = copies.handBackSettings(settings);
    if (!ownRecords) {
        config = copies.config;
        store.textRecord() = copies.text;
    }
    m_connection.settings().registerNumber = std::uint16_t(registerNumber);
    settings.setRegisterNumber(registerNumber);
    if (follows174)
        config.setParameter(kRegisterInWorkParameter, 255);

    if (m_lastError != 0)
        return m_lastError == JobErrors::InformationRejected ? JobErrors::InformationRejected : 0;
    if (isOneOf(kind,
            { JobKind::Install, JobKind::CompleteProgram, JobKind::AllChanges, JobKind::FileChanges,
                JobKind::OnlyFiles }))
        UpdateFile::offerDeleteAfterSend(path);
    if (kind == JobKind::Receive && pluIndexMode(config)) {
        // The records are in; without the index the next send would rebuild it.
        const Status rebuilt = keepPluIndex(path, config, true);
        if (!rebuilt.ok())
            showError(Prompter::current(), rebuilt.error());
    }
    return 1;
}

int JobRunner::receivedKeyboardType(int keyboardKind, char modelFamily, int currentType)
{
    if (modelFamily != '2')
        return currentType;
    if (keyboardKind == 17)
        return 17;
    if (keyboardKind == 5)
        return 11;
    return currentType;
}

} // namespace tillwise::comms
