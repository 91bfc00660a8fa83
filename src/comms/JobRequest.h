#pragma once

#include "common/Result.h"
#include "comms/JobKind.h"
#include "comms/JobTally.h"
#include "comms/LinkSettings.h"
#include "comms/RegisterInformation.h"
#include "comms/ReportOrder.h"
#include "store/ApplicationConfig.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace tillwise::base {
class Prompter;
}

namespace tillwise::comms {

class JobHost;
class LinkConnection;

/// The application a job sends from or receives into: its configuration and text records and
/// the `.VAP` path of its file set (the `.vbu` file of a memory backup or restore). It is
/// read only: the registers of a fleet share one, and a job works on copies of the records.
struct JobApplication {
    store::ApplicationConfig config;
    QByteArray text;
    QString path;
};

/// Everything one transfer job needs, as values: what to do, the application, the link and
/// the register, the log-in, and where its messages and questions go. Nothing else reaches a
/// job; a job reads and writes no state of the program.
struct JobRequest {
    JobKind kind = JobKind::TimeDate;
    std::shared_ptr<const JobApplication> application;
    /// The link values and the register addressed (`link.registerNumber`).
    LinkSettings link;
    /// 64 bytes, non-zero = ticked: the registers a job to several registers goes through.
    QByteArray registerSelection;
    /// The dealer number of the log-in instead of the application's own (a password given
    /// for this run).
    std::optional<std::uint32_t> dealerId;
    /// Written into configuration byte 4 when not 0 (the settings' fiscal module version).
    int fiscalModuleVersion = 0;
    /// No "Finished !!" message (errors are still shown).
    bool silent = false;
    /// The configuration dialog changed the store management settings since the last install.
    bool storeManagementChanged = false;
    /// Kind 4: the report to fetch, where its lines go and the step that fetches it.
    ReportOrder report;
    /// Shows the job's messages and answers its questions, from the job's thread (not
    /// owned); without one every question gets its default answer.
    base::Prompter* prompter = nullptr;
};

/// What a job did and what it changed, handed back to the caller, which applies it on its
/// own thread: the records after the job (those received, and the parameters a job sets),
/// the link settings the job changed, and what the register reported.
struct [[nodiscard]] JobOutcome {
    /// A success, or the job's error: `code` is the job's error code (`JobErrors`), the
    /// text its message. The job has shown that message through its prompter already.
    Status status;
    /// The error code the job ended with: 0 after success, `JobErrors::LinkNotOpened` when
    /// the link could not be opened.
    int error = 0;
    /// The records, resends and time, register by register.
    std::map<int, RegisterTally> tally;
    /// The job's copies of the records after it ended.
    store::ApplicationConfig config;
    QByteArray text;
    /// The link settings after the link changed them (a WAN address a host name resolved
    /// to); none when it did not.
    std::optional<LinkSettings> changedLink;
    /// Kind 0: the keyboard kind the register reported, -1 when none.
    int receivedKeyboardKind = -1;
    /// Kind 17: what the register reported about its firmware.
    RegisterInformation information;
    /// Where the link sent (the device and baud rate, or the UDP address and port).
    QString place;

    bool ok() const { return status.ok(); }
};

/// Runs one job to its end: opens `connection` on the request's link, runs the register
/// loop under `host` (which shows the progress and may abort), ends the job with its final
/// message and closes the link. A connection that stays open between jobs (a modem line)
/// is the caller's; every job of a fleet has a connection of its own. Safe to call from
/// several threads at once with different connections.
JobOutcome runJob(const JobRequest& request, JobHost& host, LinkConnection& connection);

/// The error of a job that ended with `code`: its message as text, `code` as code, of kind
/// Aborted for "User Break !!", Link for a time-out, a name lookup or a link that did not
/// open, Refused for a wrong password or an information request the firmware refused.
Error jobError(int code);

} // namespace tillwise::comms
