/*
 * Drives a job on the application open in a store, on the caller's thread. runJob takes the
 * settings either from the runner's own copy or from the store's context, and makes the PLU code
 * index current before a send. It then builds a JobRequest and calls comms::runJob. Afterwards it
 * copies back changed link settings, records and text, and does the after-job steps. The index is
 * kept through a replaceable PluIndexKeeper that defaults to keepPluIndex. receivedKeyboardType is
 * a pure helper for callers that set the keyboard type.
 */
#include "comms/JobRunner.h"

#include "base/AppContext.h"
#include "base/Errors.h"
#include "comms/JobErrors.h"
#include "files/PluCodeIndex.h"
#include "files/RecordContext.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"
#include "store/RegisterFileId.h"
#include "store/UpdateFile.h"

#include <algorithm>

using namespace tillwise::base;
using namespace tillwise::files;
using namespace tillwise::store;

namespace tillwise::comms {

namespace {

constexpr int kFmVersionByte = 4;

bool isOneOf(JobKind kind, std::initializer_list<JobKind> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

} // namespace

JobRunner::JobRunner(JobHost& host, LinkConnection& connection, ApplicationStore& store)
    : m_host(host)
    , m_connection(connection)
    , m_store(store)
{
}

// Both conditions must hold: the PLU file has records, and its code-size sizing is non-zero.
bool JobRunner::pluIndexMode(const ApplicationConfig& config)
{
    return config.records(RegisterFileId::Plu) > 0
        && config.sizing(RegisterFileId::Plu, SizingField::CodeSize) != 0;
}

Status JobRunner::keepPluIndex(
    const QString& vapPath, const ApplicationConfig& config, bool rebuild)
{
    // Without a path there is no file set to index, so this succeeds without doing anything.
    if (vapPath.isEmpty())
        return Status::success();
    const RecordContext context = RecordContext::fromConfig(config);
    return rebuild ? PluCodeIndex::rebuild(vapPath, context)
                   : PluCodeIndex::keepCurrent(vapPath, context);
}

Status JobRunner::runJob(JobKind kind)
{
    AppContext& app = m_store.context();
    // When connection settings were set on the runner, they and the WAN port come from the
    // runner's copies and are never saved. Otherwise the context's settings are used and saved.
    const bool ownSettings = m_settings.has_value();
    SettingsRecord& settings = ownSettings ? *m_settings : app.settings();
    const WorkingWanPort& wanPort = ownSettings ? *m_wanPort : app.wanPort();
    Prompter& prompter = app.prompter();
    ApplicationConfig& config = m_store.config();
    const QString path = m_applicationPath.isEmpty() ? m_store.path() : m_applicationPath;
    // Reset first, so lastOutcome and settingsSaved never show a previous job's values, even after
    // an early return.
    m_outcome = JobOutcome();
    m_settingsSaved = Status::success();

    // Writes into the store's own configuration before the request copies it, so the byte stays
    // changed even when the job later fails.
    if (settings.fiscalModuleVersion() != 0)
        config.setU8(kFmVersionByte, std::uint8_t(settings.fiscalModuleVersion()));
    // Only install, complete program and only-files check the index; all changes and file changes
    // skip it. A failure stops before the link is opened, with ReadFailed as the code.
    if (isOneOf(kind, { JobKind::Install, JobKind::CompleteProgram, JobKind::OnlyFiles })
        && pluIndexMode(config) && m_keepPluIndex) {
        const Status kept = m_keepPluIndex(path, config, false);
        if (!kept.ok()) {
            showError(prompter, kept.error());
            m_outcome.error = JobErrors::ReadFailed;
            m_outcome.status = kept;
            return kept;
        }
    }

    JobRequest request;
    request.kind = kind;
    // The job gets copies of the configuration and text record, taken after the fiscal module byte
    // was written.
    request.application = std::make_shared<const JobApplication>(
        JobApplication { config, m_store.textRecord(), path });
    request.link = LinkSettings::fromRecord(settings, wanPort);
    request.registerSelection = settings.registerSelection();
    request.dealerId = m_dealerId;
    request.silent = m_silent;
    request.storeManagementChanged = m_storeManagementChanged;
    request.report = m_reportOrder;
    request.prompter = &prompter;
    m_outcome = comms::runJob(request, m_host, m_connection);

    // What the job changed comes back here, on the thread that owns the store and the
    // settings. A backup reads the register's records: they must not replace the open
    // application's.
    if (m_outcome.changedLink) {
        // storeInto writes into the runner's copy or the context's settings; only the context's
        // are saved. A failed save is kept in m_settingsSaved and does not fail the job.
        m_outcome.changedLink->storeInto(settings);
        if (!ownSettings)
            m_settingsSaved = m_store.saveSettings();
    }
    // When the link did not open, the open application's records are left untouched.
    if (m_outcome.error == JobErrors::LinkNotOpened)
        return m_outcome.status;
    if (kind != JobKind::Backup) {
        // Read before the copy so it can be put back. Example: an install run with a one-run
        // dealer id logged in with that id, and afterwards the configuration gets back the id it
        // had before. A receive keeps the id of the records it got.
        const std::uint32_t ownDealer = config.dealerId();
        config = m_outcome.config;
        m_store.textRecord() = m_outcome.text;
        // A password given for one run logs in; an application that was sent keeps its own.
        if (m_dealerId && kind != JobKind::Receive)
            config.setDealerId(ownDealer);
    }
    // Records were taken over before this check, so those of a job that failed part way still
    // replace the open application's.
    if (!m_outcome.ok())
        return m_outcome.status;
    if (isOneOf(kind,
            { JobKind::Install, JobKind::CompleteProgram, JobKind::AllChanges, JobKind::FileChanges,
                JobKind::OnlyFiles }))
        UpdateFile::offerDeleteAfterSend(prompter, path);
    // A failed rebuild is shown, but the job still returns success.
    if (kind == JobKind::Receive && pluIndexMode(config) && m_keepPluIndex) {
        // The records are in; without the index the next send would rebuild it.
        const Status rebuilt = m_keepPluIndex(path, config, true);
        if (!rebuilt.ok())
            showError(prompter, rebuilt.error());
    }
    return Status::success();
}

// Any family other than '2' returns currentType before the kind is looked at, so kind -1 (none
// reported) also keeps it.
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
