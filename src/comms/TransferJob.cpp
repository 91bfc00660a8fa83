/*
 * Drives one transfer job from start to finish. run() picks the registers, sets up the link and
 * modem, checks identity for install-type kinds, calls workOnRegister() for each register in turn
 * and always ends with endJob(). workOnRegister() wraps the kind's work in an optional dealer
 * log-in, a clock setting and a log-out. m_loggedIn carries one register's log-in result to its
 * log-out.
 */
#include "comms/TransferJob.h"

#include "base/MnemonicText.h"
#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "comms/ApplicationCheck.h"
#include "comms/ContentTransfer.h"
#include "comms/IdentityCheck.h"
#include "comms/JobContext.h"
#include "comms/JobErrors.h"
#include "comms/LinkConnection.h"
#include "comms/MemoryBackupJob.h"
#include "comms/RegisterInformation.h"
#include "comms/RegisterInformationJob.h"
#include "comms/RegisterSteps.h"
#include "store/ApplicationConfig.h"

#include <algorithm>

using namespace tillwise::base;

namespace tillwise::comms {

namespace {

constexpr int kRegisterNumberParameter = 53;
constexpr int kNetworkSizeParameter = 55;
constexpr int kRegisterInWorkParameter = 174;
constexpr int kDefaultNetworkSize = 24;
constexpr int kMaxRegisters = 64;

bool isOneOf(JobKind kind, std::initializer_list<JobKind> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

} // namespace

TransferJob::TransferJob(JobContext& job, Options options)
    : m_job(job)
    , m_options(options)
{
}

QList<int> TransferJob::tickedRegisters(const QByteArray& selection, int networkSize)
{
    // 0 means the default of 24, and larger sizes are capped at 64; the selection's length caps it
    // again, so networkSize 30 with a 10-byte selection checks registers 1 to 10.
    int n = networkSize == 0 ? kDefaultNetworkSize : std::min(networkSize, kMaxRegisters);
    n = std::min<int>(n, int(selection.size()));
    QList<int> ticked;
    for (int number = 1; number <= n; ++number) {
        // Register numbers start at 1, and byte number-1 holds the tick; any non-zero byte ticks
        // it, so bytes 1,0,5 give registers 1 and 3.
        if (selection.at(number - 1) != 0)
            ticked.append(number);
    }
    return ticked;
}

bool TransferJob::severalRegisters() const
{
    return m_job.connection().settings().severalRegisters();
}

bool TransferJob::loopsOverRegisters() const
{
    // Only the send jobs go through the ticked registers; every other job works on the
    // one register chosen for it.
    return severalRegisters() && JobKinds::loopsOverRegisters(m_job.kind());
}

void TransferJob::run()
{
    m_job.restoreLines(JobProgressLines());
    LinkSettings& settings = m_job.connection().settings();

    QList<int> registers;
    if (loopsOverRegisters()) {
        registers = tickedRegisters(
            m_job.registerSelection, m_job.config().parameter(kNetworkSizeParameter));
        // With nothing ticked, the configured register number stays and the job works on that one
        // register.
        if (!registers.isEmpty())
            settings.registerNumber = std::uint16_t(registers.first());
    }
    if (m_options.parameter174FollowsRegister)
        m_job.config().setParameter(
            kRegisterInWorkParameter, std::uint8_t(settings.registerNumber));
    if (severalRegisters())
        m_job.showRegister(settings.registerNumber);

    prepareLink();
    if (isOneOf(m_job.kind(), { JobKind::Install, JobKind::CompleteProgram, JobKind::AllChanges })
        && !m_job.failed()) {
        const int result = IdentityCheck::run(m_job);
        // Identity results 0 and 1 let the job go on; any larger result becomes the job's error
        // code.
        if (result > 1)
            m_job.fail(result);
    }

    // The first register is already in place, so next starts at 1 and enterRegister() is called
    // only for the registers after it.
    for (qsizetype next = 1; !m_job.failed(); ++next) {
        workOnRegister();
        if (m_job.failed() || !loopsOverRegisters() || next >= registers.size())
            break;
        enterRegister(registers.at(next));
    }
    // Runs whether or not the job failed, so a failed job still gets its EOT and its message.
    endJob();
}

void TransferJob::prepareLink()
{
    LinkConnection& connection = m_job.connection();
    if (!connection.setTarget())
        return;
    const LinkSettings& settings = connection.settings();
    const bool dial
        = (settings.linkFlags & LinkFlag::DialPrompting) || m_job.kind() == JobKind::Dial;
    // Dialling happens only on a serial link with a modem that is not yet connected, and only when
    // dial prompting is set or the job is a dial job.
    if (connection.isNetwork() || !dial || connection.modemConnected() || !connection.modem())
        return;
    // The modem's reply lines go to the progress window.
    RegisterLink& link = m_job.link();
    LinkObserver* previous = link.observer();
    link.setObserver(&m_job);
    ModemControl& modem = *connection.modem();
    // The job fails with the time-out code only when the modem initialised but the dial failed.
    if (modem.initModem(settings.modemInit) && !modem.dialModem(settings.phoneNumber))
        m_job.fail(JobErrors::TimeOut);
    link.setObserver(previous);
}

void TransferJob::enterRegister(int number)
{
    m_job.connection().settings().registerNumber = std::uint16_t(number);
    if (m_options.parameter174FollowsRegister)
        m_job.config().setParameter(kRegisterInWorkParameter, std::uint8_t(number));
    m_job.showRegister(number);
    m_job.connection().setTarget();
}

void TransferJob::workOnRegister()
{
    // Reset for every register, so a log-out only follows a log-in taken at this register.
    m_loggedIn = false;
    const bool withDealer = m_job.config().dealerId() != 0;
    if (withDealer) {
        // A refused log-in that does not fail the job lets the work go on, with no log-out
        // afterwards.
        m_loggedIn = RegisterSteps::logIn(m_job);
        if (m_job.failed())
            return;
    }

    switch (m_job.kind()) {
    case JobKind::Report:
        if (m_job.report.retrieve)
            m_job.report.retrieve(m_job);
        break;
    case JobKind::TimeDate:
        RegisterSteps::setClock(m_job);
        break;
    case JobKind::Backup:
    case JobKind::Restore:
        MemoryBackupJob(m_job).run();
        break;
    case JobKind::Dial:
        break;
    case JobKind::HangUp:
        if (ModemControl* modem = m_job.connection().modem())
            modem->hangUpModem();
        break;
    case JobKind::RegisterInfo: {
        RegisterInformation scratch;
        // Without an info target on the job, the information goes into a local scratch object;
        // only the rejection code turns into a job failure.
        if (RegisterInformationJob::run(m_job, m_job.info ? *m_job.info : scratch)
            == JobErrors::InformationRejected)
            m_job.fail(JobErrors::InformationRejected);
        break;
    }
    case JobKind::PluReceive:
        m_job.transact(LinkRequest::pluIndex(LinkRequest::PluIndexStep::Deleted));
        ContentTransfer(m_job).transferPlu();
        break;
    case JobKind::Receive:
    case JobKind::Install:
    case JobKind::CompleteProgram:
    case JobKind::AllChanges:
    case JobKind::FileChanges:
    case JobKind::OnlyFiles:
        sendOrReceiveApplication();
        break;
    }
    if (m_job.failed())
        return;

    const JobKind kind = m_job.kind();
    const int number = static_cast<int>(kind);
    // After the work, kinds numbered 1 to 9 other than the clock job also set the clock when the
    // link's SetClock flag is on; a failed job skips both this and the log-out.
    if (number >= 1 && number <= 9 && kind != JobKind::TimeDate
        && (m_job.connection().settings().linkFlags & LinkFlag::SetClock))
        RegisterSteps::setClock(m_job);
    if (m_loggedIn)
        RegisterSteps::logOut(m_job);
}

void TransferJob::sendOrReceiveApplication()
{
    const JobKind kind = m_job.kind();
    if (severalRegisters()
        && isOneOf(kind, { JobKind::Install, JobKind::CompleteProgram, JobKind::AllChanges }))
        m_job.config().setParameter(
            kRegisterNumberParameter, std::uint8_t(m_job.connection().settings().registerNumber));
    if (kind == JobKind::Install) {
        if (!ApplicationCheck::checkMemory(m_job))
            return;
        // Clearing the memory comes before a fresh log-in, whose result replaces m_loggedIn so
        // that the log-out at the end of workOnRegister() follows it.
        RegisterSteps::clearMemory(m_job);
        if (m_job.config().dealerId() != 0 && !m_job.failed())
            m_loggedIn = RegisterSteps::logIn(m_job);
    } else if (kind != JobKind::Receive) {
        if (!ApplicationCheck::checkApplication(m_job))
            return;
    }
    if (m_job.failed())
        return;

    ContentTransfer content(m_job);
    // Kinds that send the update file stop with the store-management error when that flag is set;
    // the other kinds transfer the whole application.
    if (JobKinds::sendsUpdateFile(kind)) {
        if (m_job.storeManagementChanged) {
            m_job.fail(JobErrors::StoreManagementChanged);
            return;
        }
        content.sendUpdateFile();
    } else {
        content.transferApplication();
    }
}

void TransferJob::endJob()
{
    const int code = m_job.error();
    m_job.link().endFailedJob();
    // The window keeps the last step's line ("Initializing") otherwise while the final
    // message is up.
    m_job.showOutcome(withoutMnemonics(
        code == JobErrors::None ? uiText(TextId::Finished) : JobErrors::text(code)));
    JobErrors::showFinalMessage(m_job.prompter(), m_job.kind(), code, m_options.silent);

    LinkConnection& connection = m_job.connection();
    // A dial job keeps the line up; after any other job, the user is asked whether to hang up a
    // modem that is still connected.
    if (connection.modemConnected() && m_job.kind() != JobKind::Dial) {
        if (m_job.prompter().askYesNo(uiCaption(TextId::Command), uiText(TextId::HangUp)))
            connection.modem()->hangUpModem();
    }
}

} // namespace tillwise::comms
