#include "comms/JobRunner.h"

#include "comms/JobContext.h"
#include "comms/JobErrors.h"
#include "comms/JobHost.h"
#include "comms/LinkConnection.h"
#include "comms/TransferJob.h"
#include "base/SettingsRecord.h"
#include "base/ProgramPreferences.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"
#include "store/RegisterFileId.h"
#include "store/UpdateFile.h"

#include <algorithm>
#include <mutex>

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

void keepPluIndex(const QString& vapPath, bool rebuild)
{
    JobRunner::PluIndexKeeper keeper;
    {
        std::lock_guard lock(g_keeperMutex);
        keeper = g_pluIndexKeeper;
    }
    if (keeper && !vapPath.isEmpty())
        keeper(vapPath, rebuild);
}

} // namespace

JobRunner::JobRunner(JobHost& host, LinkConnection& connection) : m_host(host), m_connection(connection) {}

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
    const QString path = m_applicationPath.isEmpty() ? ApplicationStore::currentPath() : m_applicationPath;
    m_lastError = 0;
    m_receivedKeyboardKind = -1;

    if (settings.fiscalModuleVersion() != 0)
        config.setU8(kFmVersionByte, std::uint8_t(settings.fiscalModuleVersion()));
    if (isOneOf(kind, {JobKind::Install, JobKind::CompleteProgram, JobKind::OnlyFiles}) && pluIndexMode(config))
        keepPluIndex(path, false);

    m_connection.setSettings(LinkSettings::fromRecord(settings, WorkingWanPort::current()));
    m_connection.setSettingsSaver([](const LinkSettings& changed) {
        SettingsRecord& record = SettingsRecord::current();
        changed.storeInto(record);
        record.save();
    });
    if (!m_connection.openLink()) {
        m_lastError = LinkNotOpened;
        return 0;
    }

    const int registerNumber = settings.registerNumber();
    const bool several = m_connection.settings().severalRegisters();
    if (several && isOneOf(kind, {JobKind::Install, JobKind::CompleteProgram, JobKind::AllChanges}))
        config.setParameter(kRegisterNumberParameter, std::uint8_t(registerNumber));
    const bool follows174 = config.parameter(kRegisterInWorkParameter) == 255;

    // A backup reads the register's records: they must not replace the open application's.
    ApplicationConfig backupConfig = config;
    QByteArray backupText = store.textRecord();
    const bool ownRecords = kind == JobKind::Backup;
    JobContext job(kind, m_connection, ownRecords ? backupConfig : config, ownRecords ? backupText : store.textRecord(),
                   path);
    job.registerSelection = settings.registerSelection();
    job.storeManagementChanged = m_storeManagementChanged;
    job.info = infoTarget;

    job.clearError();
    TransferJob::Options options;
    options.silent = m_silent;
    options.parameter174FollowsRegister = follows174;
    TransferJob worker(job, options);
    m_host.run(job, [&worker] { worker.run(); });

    m_lastError = job.error();
    m_receivedKeyboardKind = job.receivedKeyboardKind;
    m_connection.closeLink();
    m_connection.settings().registerNumber = std::uint16_t(registerNumber);
    settings.setRegisterNumber(registerNumber);
    if (follows174)
        config.setParameter(kRegisterInWorkParameter, 255);

    if (m_lastError != 0)
        return m_lastError == JobErrors::InformationRejected ? JobErrors::InformationRejected : 0;
    if (isOneOf(kind, {JobKind::Install, JobKind::CompleteProgram, JobKind::AllChanges, JobKind::FileChanges,
                       JobKind::OnlyFiles}))
        UpdateFile::offerDeleteAfterSend(path);
    if (kind == JobKind::Receive && pluIndexMode(config))
        keepPluIndex(path, true);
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

}  // namespace tillwise::comms
