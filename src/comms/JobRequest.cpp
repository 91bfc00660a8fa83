/*
 * Turns one JobRequest into a finished job. runJob copies the application's records into the
 * outcome, opens the connection, runs a TransferJob under the host and gathers the error, tally
 * and register reports into a JobOutcome. jobError maps an error code to an Error kind. Two scopes
 * wire the connection to the job for its duration: one hands the link the prompter, the other
 * catches link settings the link would save. The saver scope is in place before the link opens,
 * and the prompter scope and the job's context end before the link closes.
 */
#include "comms/JobRequest.h"

#include "base/Prompter.h"
#include "base/TextId.h"
#include "comms/JobContext.h"
#include "comms/JobErrors.h"
#include "comms/JobHost.h"
#include "comms/LinkConnection.h"
#include "comms/TransferJob.h"

#include <algorithm>

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::comms {

namespace {

constexpr int kFmVersionByte = 4;
constexpr int kRegisterNumberParameter = 53;
// When this parameter holds 255 before the job, TransferJob is told so through its options. After
// the job, 255 is written back whatever the job set in between.
constexpr int kRegisterInWorkParameter = 174;

bool isOneOf(JobKind kind, std::initializer_list<JobKind> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

/// Tells the link which prompter the job's own questions go to while the job runs.
class LinkPrompterScope final {
public:
    // Dereferences link() without a check, so the scope may only be made once openLink has
    // succeeded; runJob builds it after that.
    LinkPrompterScope(LinkConnection& connection, Prompter& prompter)
        : m_connection(connection)
    {
        m_connection.link()->setPrompter(&prompter);
    }
    // Checks for a link again before clearing the prompter pointer, so the link keeps no pointer
    // to a prompter that lives only as long as runJob.
    ~LinkPrompterScope()
    {
        if (RegisterLink* link = m_connection.link())
            link->setPrompter(nullptr);
    }
    LinkPrompterScope(const LinkPrompterScope&) = delete;
    LinkPrompterScope& operator=(const LinkPrompterScope&) = delete;

private:
    LinkConnection& m_connection;
};

/// Catches the link settings the link changes during the job (it never saves them) and
/// leaves the connection without the catcher afterwards.
class ChangedLinkScope final {
public:
    // The lambda holds `changed` by reference, so the optional must outlive the scope; runJob
    // passes outcome.changedLink, which does. The destructor clears the saver before that
    // reference could dangle.
    ChangedLinkScope(LinkConnection& connection, std::optional<LinkSettings>& changed)
        : m_connection(connection)
    {
        m_connection.setSettingsSaver(
            [&changed](const LinkSettings& settings) { changed = settings; });
    }
    ~ChangedLinkScope() { m_connection.setSettingsSaver({}); }
    ChangedLinkScope(const ChangedLinkScope&) = delete;
    ChangedLinkScope& operator=(const ChangedLinkScope&) = delete;

private:
    LinkConnection& m_connection;
};

} // namespace

// Any code not named here becomes ErrorKind::Other. The text always comes from JobErrors::text.
Error jobError(int code)
{
    ErrorKind kind = ErrorKind::Other;
    if (code == JobErrors::UserBreak)
        kind = ErrorKind::Aborted;
    else if (code == JobErrors::TimeOut || code == JobErrors::NoDns
        || code == JobErrors::LinkNotOpened)
        kind = ErrorKind::Link;
    else if (code == JobErrors::WrongPassword || code == JobErrors::InformationRejected)
        kind = ErrorKind::Refused;
    return Error { JobErrors::text(code), code, kind };
}

JobOutcome runJob(const JobRequest& request, JobHost& host, LinkConnection& connection)
{
    JobOutcome outcome;
    // Without a caller's prompter, questions go to this default-answer prompter, which lives only
    // for this call.
    DefaultAnswerPrompter defaultAnswers;
    Prompter& prompter = request.prompter ? *request.prompter : defaultAnswers;
    // One function-local record, shared by every call that has no application: the default
    // configuration with empty text and path.
    static const JobApplication none { ApplicationConfig::defaultRecord(), {}, {} };
    const JobApplication& application = request.application ? *request.application : none;

    // The job works on its own copies of the records; the caller takes them over afterwards.
    outcome.config = application.config;
    outcome.text = application.text;
    // Example: fiscalModuleVersion 3 writes 3 into byte 4 of the outcome's copy; the caller's
    // application stays as it was.
    if (request.fiscalModuleVersion != 0)
        outcome.config.setU8(kFmVersionByte, std::uint8_t(request.fiscalModuleVersion));
    if (request.dealerId)
        outcome.config.setDealerId(*request.dealerId);

    // The settings go in before the saver scope and the open, so anything the link changes while
    // opening ends up in outcome.changedLink.
    connection.setSettings(request.link);
    ChangedLinkScope changedLink(connection, outcome.changedLink);
    // On failure the outcome carries LinkNotOpened as its code but keeps the open's own Status
    // rather than jobError's. No job runs, and closeLink is not called.
    if (const Status opened = connection.openLink(); !opened) {
        outcome.error = JobErrors::LinkNotOpened;
        outcome.status = opened;
        outcome.place = connection.place();
        // A serial port that cannot be opened is named in the message; a socket that
        // cannot be made says nothing, as the link never did.
        const Error& error = opened.error();
        if (error.code == TextId::ErrorOpeningPort)
            prompter.message(error.path, error.text, Prompter::Icon::Warning);
        return outcome;
    }

    // Reads the connection's settings after opening, not request.link. For install, complete
    // program and all changes with several registers, parameter 53 gets the addressed register
    // number, cut to one byte.
    const bool several = connection.settings().severalRegisters();
    if (several
        && isOneOf(
            request.kind, { JobKind::Install, JobKind::CompleteProgram, JobKind::AllChanges }))
        outcome.config.setParameter(
            kRegisterNumberParameter, std::uint8_t(request.link.registerNumber));
    // Read after parameter 53 is written and before the job runs, so the 255 check sees the
    // configuration as the job starts.
    const bool follows174 = outcome.config.parameter(kRegisterInWorkParameter) == 255;

    {
        // Ending this block drops the prompter scope and destroys the worker and the context
        // before the link is closed below.
        LinkPrompterScope linkPrompter(connection, prompter);
        JobContext job(
            request.kind, connection, outcome.config, outcome.text, application.path, prompter);
        job.registerSelection = request.registerSelection;
        job.storeManagementChanged = request.storeManagementChanged;
        job.info = &outcome.information;
        job.report = request.report;
        job.clearError();
        TransferJob::Options options;
        options.silent = request.silent;
        options.parameter174FollowsRegister = follows174;
        TransferJob worker(job, options);
        // host.run returns only once the work has ended, so the worker captured by reference is
        // still alive for the whole call.
        host.run(job, [&worker] { worker.run(); });

        outcome.error = job.error();
        outcome.tally = job.tally();
        outcome.receivedKeyboardKind = job.receivedKeyboardKind;
    }
    // Read while the link is still open, before closeLink.
    outcome.place = connection.place();
    connection.closeLink();
    if (follows174)
        outcome.config.setParameter(kRegisterInWorkParameter, 255);
    // When the error is 0, status stays the default it was built with; only a non-zero code is
    // turned into an Error.
    if (outcome.error != 0)
        outcome.status = jobError(outcome.error);
    return outcome;
}

} // namespace tillwise::comms
