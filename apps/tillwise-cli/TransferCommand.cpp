/*
 * One class serves several CLI commands: each row of the table binds a command name to a job kind,
 * a kind of subject and the help texts. run parses the fleet and link options and the file
 * argument. It then either hands the job to runMany (with a fleet file, or with --parallel over
 * each register's own link) or runs a single job through JobRunner on the program's store. After a
 * single job it finishes the subject and prints one line per register, or JSON. runMany opens each
 * distinct application once and shares it among its registers. It gives every received application
 * or backup a context of its own, runs the jobs through FleetRun and finishes each subject as its
 * job ends. outcomes turns one job status plus the list of registers reached into one result for
 * each register.
 */
#include "TransferCommand.h"

#include "AbortOnSignal.h"
#include "CliLinkOptions.h"
#include "CliPrompter.h"
#include "CommandRegistry.h"
#include "FleetFile.h"
#include "FleetRun.h"
#include "RegisterResult.h"
#include "StderrProgress.h"

#include "base/AppContext.h"
#include "base/Errors.h"
#include "base/ProgramPaths.h"
#include "base/ProgramPreferences.h"
#include "base/SettingsRecord.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "comms/FirmwareUpdateRules.h"
#include "comms/JobErrors.h"
#include "comms/JobRequest.h"
#include "comms/JobRunner.h"
#include "comms/LinkConnection.h"
#include "comms/RegisterInformation.h"
#include "comms/ThreadJobHost.h"
#include "shell/ShellContext.h"
#include "store/ApplicationFileSet.h"
#include "store/ApplicationStore.h"
#include "store/ConfigurationCalculator.h"
#include "store/ContainerArchive.h"
#include "store/FileOperations.h"
#include "store/MemoryBackupFile.h"
#include "store/RegisterLoadTarget.h"
#include "store/UpdateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::comms;
using namespace tillwise::shell;

namespace {

using Subject = TransferCommand::Subject;

// Runs during static initialisation and adds one factory for each table row; each factory builds a
// TransferCommand holding a copy of its row, so the ten rows give ten commands.
const bool registered = [] {
    for (const TransferCommand::Entry& entry : TransferCommand::table())
        CommandRegistry::instance().add(
            [entry] { return std::make_unique<TransferCommand>(entry); });
    return true;
}();

// Exit statuses: the job failed, the command line was wrong.
constexpr int kFailed = 1;
// 0 is returned for success.
constexpr int kUsage = 2;

// The last suffix is compared without regard to case, so "Shop.VCC" matches "vcc", and "a.bak.vcc"
// matches as well.
bool hasSuffix(const QString& path, const char* suffix)
{
    return QFileInfo(path).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

} // namespace

// Built once, on first call. The subject decides the argument: Application needs an existing
// container, NewApplication and BackupFile name a file to create or read, and OptionalApplication
// takes one only through --app.
const std::vector<TransferCommand::Entry>& TransferCommand::table()
{
    static const std::vector<Entry> entries = {
        { "receive", JobKind::Receive, Subject::NewApplication, "FILE.vcc|FILE.VAP",
            "load the register's application into a new container (or .VAP set)" },
        { "install", JobKind::Install, Subject::Application, "FILE.vcc|FILE.VAP",
            "clear the register's memory and send the whole application" },
        { "send", JobKind::CompleteProgram, Subject::Application, "FILE.vcc|FILE.VAP",
            "send the whole application (complete program)" },
        { "changes", JobKind::AllChanges, Subject::Application, "FILE.vcc|FILE.VAP",
            "send the changes of the update file" },
        { "file-changes", JobKind::FileChanges, Subject::Application, "FILE.vcc|FILE.VAP",
            "send the changes without configuration and texts" },
        { "only-files", JobKind::OnlyFiles, Subject::Application, "FILE.vcc|FILE.VAP",
            "send every register file without configuration and texts" },
        { "clock", JobKind::TimeDate, Subject::OptionalApplication, "[--app FILE]",
            "set the register clock to this computer's time" },
        { "backup", JobKind::Backup, Subject::BackupFile, "FILE.vbu",
            "back up the register memory into FILE.vbu" },
        { "restore", JobKind::Restore, Subject::BackupFile, "FILE.vbu",
            "restore the register memory from FILE.vbu" },
        { "info", JobKind::RegisterInfo, Subject::OptionalApplication, "[--app FILE]",
            "read the register's firmware version and serial number" },
    };
    return entries;
}

QString TransferCommand::arguments() const
{
    // The row's argument text followed by the placeholder for the link options, as shown in the
    // usage line.
    return QString::fromLatin1(m_entry.arguments) + QStringLiteral(" [LINK OPTIONS]");
}

QList<TransferCommand::Outcome> TransferCommand::outcomes(const QList<int>& ticked,
    int singleRegister, const QList<int>& reached, bool ok, const QString& message)
{
    // Without --registers there is a single outcome, for the register named in the settings.
    if (ticked.isEmpty())
        return { { singleRegister, message, ok } };
    QList<Outcome> result;
    const int last = reached.isEmpty() ? 0 : reached.last();
    // Example: ticked [1,2,3], reached [1,2], failed with "Timeout". Register 1 was passed, so it
    // gets "Finished !!" and counts as ok; 2, the last reached, gets "Timeout"; 3 gets "not
    // contacted" and fails. When the job succeeded, every ticked register gets the message and
    // counts as ok.
    for (const int number : ticked) {
        if (!reached.contains(number))
            result.append({ number, ok ? message : QStringLiteral("not contacted"), ok });
        else if (number == last || ok)
            result.append({ number, message, ok });
        else
            result.append({ number, uiCaptionOr(TextId::Finished, "Finished !!"), true });
    }
    return result;
}

QStringList TransferCommand::resultLines(const QList<int>& ticked, int singleRegister,
    const QList<int>& reached, bool ok, const QString& message)
{
    // The label comes from the UI text table, with "Register#" used when it has none; each line
    // reads like "Register# 2: Finished !!".
    const QString label = uiCaptionOr(TextId::RegisterNumber, "Register#");
    QStringList lines;
    for (const Outcome& outcome : outcomes(ticked, singleRegister, reached, ok, message))
        lines
            << QStringLiteral("%1 %2: %3").arg(label).arg(outcome.registerNumber).arg(outcome.text);
    return lines;
}

void TransferCommand::printInformation(const RegisterInformation& info, QTextStream& out)
{
    out << QStringLiteral("Firmware version: ") << info.firmwareVersion << QLatin1Char('\n');
    out << QStringLiteral("Serial number: ") << info.serialNumber << QLatin1Char('\n');
    out << QStringLiteral("Update available: ") << (info.updateAvailable ? "yes" : "no")
        << QLatin1Char('\n');
    // "Update available" is reported by the register itself. "Update required" is computed here
    // from the firmware version alone.
    out << QStringLiteral("Update required: ")
        << (FirmwareUpdateRules::updateRequired(info.firmwareVersion) ? "yes" : "no")
        << QLatin1Char('\n');
}

namespace {

// What the job did at each register, as `--json` prints it.
QList<RegisterResult> jsonResults(const QList<TransferCommand::Outcome>& outcomes,
    const std::map<int, RegisterTally>& tally, const CliLinkOptions& options, JobKind kind,
    const QString& command, int error)
{
    QList<RegisterResult> results;
    const bool receives = JobKinds::readsFromRegister(kind);
    for (const TransferCommand::Outcome& outcome : outcomes) {
        RegisterTally counts;
        // With a single outcome, the tallies of all registers are added up into it. With several
        // outcomes, each gets its own register's tally, or zeros when that register has none.
        if (outcomes.size() == 1) {
            for (const auto& [number, each] : tally) {
                counts.records += each.records;
                counts.retries += each.retries;
                counts.seconds += each.seconds;
            }
        } else if (const auto it = tally.find(outcome.registerNumber); it != tally.end()) {
            counts = it->second;
        }
        RegisterResult r;
        r.name = QStringLiteral("register-%1").arg(outcome.registerNumber);
        r.link = options.linkText(outcome.registerNumber);
        r.job = command;
        r.ok = outcome.ok;
        r.result = outcome.text;
        // The job's error code is recorded only for failed registers; ok ones report 0.
        r.error = outcome.ok ? 0 : error;
        (receives ? r.recordsReceived : r.recordsSent) = counts.records;
        r.retries = counts.retries;
        r.seconds = counts.seconds;
        results.append(r);
    }
    return results;
}

bool isSendJob(JobKind kind)
{
    // The five kinds that send an application. After a fleet run, only these lead to the offer to
    // delete the update file.
    return kind == JobKind::Install || kind == JobKind::CompleteProgram
        || kind == JobKind::AllChanges || kind == JobKind::FileChanges
        || kind == JobKind::OnlyFiles;
}

} // namespace

namespace {

/// An application sent to registers of a fleet: opened once, in a program context of its
/// own whose connection settings the registers' links start from; its registers share the
/// records the job works on. Dropped without being written (the jobs change nothing in it).
struct SharedApplication {
    AppContext app;
    // Declared after `app`, so it is constructed with it and destroyed before it.
    ApplicationStore store { app };
    // The job records that every register sending this application reads.
    std::shared_ptr<const JobApplication> job;

    ~SharedApplication()
    {
        store.discardContainer();
        store.clearPath();
    }
};

/// A register's own application context: a received application or a backup file, opened
/// on the calling thread before its job and finished after it.
struct RegisterSubject {
    explicit RegisterSubject(TransferSubject what)
        : subject(what)
    {
    }

    AppContext app;
    ApplicationStore store { app };
    // Opened in runMany, and finished either in the fleet's end callback or when a later register
    // fails to open.
    TransferSubject subject;
};

/// Opens the shared application of `source` (empty: the template): the application's
/// records as the job takes them, its PLU code index made current for the sends that
/// need it. An error is written to `err`.
std::unique_ptr<SharedApplication> openShared(const QString& source, TransferSubjectKind kind,
    JobKind job, const ContainerArchive::LockPolicy& lockPolicy, QTextStream& err)
{
    auto shared = std::make_unique<SharedApplication>();
    // A container locked elsewhere is waited for as long as the command's own would be.
    shared->store.containers().setLockPolicy(lockPolicy);
    TransferSubject subject(kind, job);
    // Never overwrites. A failure has already been written to `err`, and the caller returns 1.
    if (subject.open(shared->store, source, false, err) != 0)
        return nullptr;
    ApplicationStore& store = shared->store;
    // Only install, complete program and only-files sends have the PLU code index prepared, and
    // only when the configuration is in index mode.
    const bool keepsIndex
        = job == JobKind::Install || job == JobKind::CompleteProgram || job == JobKind::OnlyFiles;
    if (keepsIndex && JobRunner::pluIndexMode(store.config())) {
        const Status kept = JobRunner::keepPluIndex(store.path(), store.config(), false);
        if (!kept) {
            // A multi-line error is folded onto one line, with ": " replacing each newline.
            err << QString(kept.error().text).replace(QLatin1Char('\n'), QStringLiteral(": "))
                << QLatin1Char('\n');
            return nullptr;
        }
    }
    // The configuration, text record and path are packed into one const JobApplication that all
    // registers of this source share.
    shared->job = std::make_shared<const JobApplication>(
        JobApplication { store.config(), store.textRecord(), store.path() });
    return shared;
}

/// The request of one register: the job on `application`, with the link of its fleet line
/// over the connection settings it starts from.
Result<FleetRun::Job> registerJob(const FleetRegister& where, JobKind kind,
    std::shared_ptr<const JobApplication> application, SettingsRecord settings,
    WorkingWanPort wanPort)
{
    // A copy, because take removes what it parses, and `where` is const.
    QStringList linkArguments = where.linkArguments;
    const auto link = CliLinkOptions::take(linkArguments);
    if (!link)
        return link.error();
    FleetRun::Job job;
    job.where = where;
    // `settings` is this register's own copy, taken by value, so its link options do not reach the
    // shared application's settings or other registers.
    link->applyTo(settings, wanPort, job.ports);
    JobRequest& request = job.request;
    request.kind = kind;
    request.application = std::move(application);
    request.link = LinkSettings::fromRecord(settings, wanPort);
    // Register selection and fiscal module version are read after the link options have been
    // applied.
    request.registerSelection = settings.registerSelection();
    request.fiscalModuleVersion = settings.fiscalModuleVersion();
    // Without a password on the fleet line, no dealer ID is set.
    if (!where.password.isEmpty())
        request.dealerId = where.password.toUInt();
    return job;
}

} // namespace

int TransferCommand::runMany(ShellContext& program, const QString& file,
    const CliLinkOptions& options, const FleetOptions& fleet, QTextStream& out, QTextStream& err)
{
    const auto read = FleetRun::registers(fleet, options);
    if (!read) {
        err << read.error().text << QLatin1Char('\n');
        // An unreadable fleet file gives 1; bad contents or options give 2.
        return read.error().kind == ErrorKind::FileRead ? kFailed : kUsage;
    }
    const QList<FleetRegister>& registers = *read;
    // Existing target files are overwritten only with --yes.
    const bool overwrite = options.answer() == CliLinkOptions::Answer::Yes;

    // Each application is opened once and shared by its registers; a received application
    // or a backup belongs to its register and is named after it in the FILE folder.
    std::map<QString, std::unique_ptr<SharedApplication>> applications;
    // One slot for each register. Slots stay null for registers that send a shared application.
    std::vector<std::unique_ptr<RegisterSubject>> subjects(std::size_t(registers.size()));
    QList<FleetRun::Job> jobs;
    QStringList sources;
    for (qsizetype i = 0; i < registers.size(); ++i) {
        const FleetRegister& where = registers.at(i);
        const QString lineText = where.line > 0
            ? QStringLiteral("line %1 (%2): ").arg(where.line).arg(where.name)
            : where.name + QStringLiteral(": ");
        QString source;
        std::shared_ptr<const JobApplication> application;
        SettingsRecord settings;
        WorkingWanPort wanPort;
        switch (m_entry.subject) {
        case Subject::Application:
        case Subject::OptionalApplication: {
            // The line's own application takes precedence over FILE. For OptionalApplication an
            // empty source is allowed, and the template is used.
            source = where.application.isEmpty() ? file : where.application;
            if (source.isEmpty() && m_entry.subject == Subject::Application) {
                err << lineText << QStringLiteral("no application: give FILE or one on the line\n");
                return kUsage;
            }
            if (!source.isEmpty()) {
                source = QFileInfo(source).absoluteFilePath();
                // The file must exist and end in .vcc or .VAP, in any case.
                if (!QFileInfo(source).isFile()
                    || (!hasSuffix(source, "vcc") && !hasSuffix(source, "VAP"))) {
                    err << lineText << QStringLiteral("not an application (.vcc or .VAP): ")
                        << source << QLatin1Char('\n');
                    return kUsage;
                }
            }
            // The map is keyed by absolute path. operator[] inserts an empty pointer the first
            // time a path is seen, so each distinct application is opened only once, and all
            // registers without an application share the template.
            std::unique_ptr<SharedApplication>& shared = applications[source];
            if (!shared) {
                shared = openShared(source, m_entry.subject, m_entry.kind,
                    program.store().containers().lockPolicy(), err);
                if (!shared)
                    return kFailed;
            }
            application = shared->job;
            // Each register starts from the shared application's settings and WAN port, then gets
            // its own link through registerJob.
            settings = shared->app.settings();
            wanPort = shared->app.wanPort();
            break;
        }
        case Subject::NewApplication:
        case Subject::BackupFile: {
            // mkpath creates the folder and its parents and also succeeds when the folder exists.
            // An empty FILE, or one that cannot be created, is a usage error.
            if (file.isEmpty() || (!QDir().mkpath(file))) {
                err << QStringLiteral("FILE must be a folder for the files of every register: ")
                    << file << QLatin1Char('\n');
                return kUsage;
            }
            const char* suffix = m_entry.subject == Subject::BackupFile ? ".vbu" : ".vcc";
            auto own
                = std::make_unique<RegisterSubject>(TransferSubject(m_entry.subject, m_entry.kind));
            own->app.setPrompter(&program.appContext().prompter());
            // Each register gets its own file named after it, for example FOLDER/till-2.vbu.
            const QString target = QDir(file).absoluteFilePath(where.name + QLatin1String(suffix));
            if (const int opened = own->subject.open(own->store, target, overwrite, err);
                opened != 0) {
                // Subjects opened for earlier registers are finished as failed before returning,
                // so none is left half done.
                for (auto& each : subjects) {
                    if (each)
                        (void)each->subject.finish(each->store, false, -1, err);
                }
                return opened;
            }
            // The subject's job path is used when it has one, otherwise the store's path.
            const QString path
                = own->subject.jobPath().isEmpty() ? own->store.path() : own->subject.jobPath();
            application = std::make_shared<const JobApplication>(
                JobApplication { own->store.config(), own->store.textRecord(), path });
            settings = own->app.settings();
            wanPort = own->app.wanPort();
            // Stored at the register's index so the end callback finds it through `ended.index`.
            subjects[std::size_t(i)] = std::move(own);
            break;
        }
        }
        auto job = registerJob(where, m_entry.kind, application, settings, wanPort);
        // A bad link on a fleet line stops everything with status 2 before any job runs.
        if (!job) {
            err << lineText << job.error().text << QLatin1Char('\n');
            return kUsage;
        }
        jobs.append(*job);
        sources.append(source);
    }

    // Without --parallel the jobs run one at a time.
    FleetRun run(name(), fleet.parallel > 0 ? fleet.parallel : 1, options.answer());
    const auto finished = [&](const FleetRun::Ended& ended) {
        RegisterResult result = run.result(jobs.at(ended.index), ended);
        RegisterSubject* own = subjects[std::size_t(ended.index)].get();
        if (!own)
            return result;
        // A received application is turned into its file here, on this thread.
        const bool ok = ended.started && ended.outcome.ok();
        if (ok && m_entry.kind == JobKind::Receive) {
            // For a receive, the records from the register go into the register's own store before
            // finish writes its file.
            own->store.config() = ended.outcome.config;
            own->store.textRecord() = ended.outcome.text;
        }
        QString text;
        QTextStream why(&text);
        if (own->subject.finish(own->store, ok, ended.outcome.receivedKeyboardKind, why) != 0) {
            // The stream buffers its output, so it is flushed before `text` is read.
            why.flush();
            result.ok = false;
            // A failed finish turns an ok register into a failure, with finish's message as the
            // result.
            result.result = text.trimmed();
        }
        return result;
    };
    const int status = run.runAndPrint(jobs, finished, fleet.json, out);
    const QList<RegisterResult>& results = run.results();

    // An application that reached every one of its registers gets the question about its
    // update file once, as after a job over several registers.
    if (isSendJob(m_entry.kind) && !run.aborted()) {
        // Destroying the shared applications discards their containers before the program's store
        // loads the same files below.
        applications.clear();
        QStringList done;
        for (qsizetype i = 0; i < sources.size(); ++i) {
            const QString& source = sources.at(i);
            if (source.isEmpty() || done.contains(source))
                continue;
            done.append(source);
            // Results are matched to sources by index. Example: sources [a, a, b] with results
            // [ok, failed, ok] skip a and offer only for b.
            bool all = true;
            for (qsizetype j = 0; j < sources.size(); ++j)
                all = all && (sources.at(j) != source || results.at(j).ok);
            if (!all)
                continue;
            ApplicationStore& store = program.store();
            Prompter& prompter = program.appContext().prompter();
            // An application that will not load or open is skipped without the offer.
            if (!showIfFailed(prompter, store.load(source)) || !store.isOpen())
                continue;
            UpdateFile::offerDeleteAfterSend(prompter, store.path());
            showIfFailed(prompter, store.closeApplication());
        }
    }
    return status;
}

int TransferCommand::run(
    ShellContext& program, const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const QString usage
        = QStringLiteral("Usage: tillwise-cli %1 %2\n").arg(name(), this->arguments());
    QStringList rest = arguments;
    // Fleet options are taken first and link options second; each removes what it recognises from
    // `rest`.
    auto fleet = FleetOptions::take(rest);
    if (!fleet) {
        err << fleet.error().text << QLatin1Char('\n') << usage;
        return kUsage;
    }
    auto options = CliLinkOptions::take(rest);
    if (!options) {
        err << options.error().text << QLatin1Char('\n') << usage;
        return kUsage;
    }
    QString file;
    // OptionalApplication commands accept only a single "--app FILE". The others accept exactly
    // one operand not starting with "--". For example, "clock shop.vcc" is an unexpected argument.
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QString& argument = rest.at(i);
        if (m_entry.subject == Subject::OptionalApplication && argument == QLatin1String("--app")
            && i + 1 < rest.size() && file.isEmpty()) {
            file = rest.at(++i);
        } else if (m_entry.subject != Subject::OptionalApplication && file.isEmpty()
            && !argument.startsWith(QLatin1String("--"))) {
            file = argument;
        } else {
            err << QStringLiteral("Unexpected argument: ") << argument << QLatin1Char('\n')
                << usage;
            return kUsage;
        }
    }
    if (file.isEmpty() && m_entry.subject != Subject::OptionalApplication) {
        err << usage;
        return kUsage;
    }
    // A list of several registers is only accepted by kinds that loop over registers; the others
    // need a single --register.
    if (!options->registers().isEmpty() && !JobKinds::loopsOverRegisters(m_entry.kind)) {
        err << QStringLiteral(
            "--registers is for install, send, changes, file-changes, only-files and clock; "
            "use --register N\n");
        return kUsage;
    }
    // Questions are answered as --yes / --no say, also those a fleet run asks itself.
    CliPrompter prompter(options->answer());
    PrompterScope prompterScope(program.appContext(), &prompter);
    // A fleet file carries every register's link and password, so command-line links, --registers
    // and --password-stdin are refused alongside it.
    if (!fleet->fleetFile.isEmpty()) {
        if (options->choosesLink() || !options->registers().isEmpty() || fleet->passwordStdin) {
            err << QStringLiteral("--fleet names every register's link and password; leave out "
                                  "the link options and --password-stdin\n");
            return kUsage;
        }
        return runMany(program, file, *options, *fleet, out, err);
    }
    // --parallel over several registers runs in parallel only when they have their own LAN or WAN
    // links. Otherwise a note is printed and the single-job path below serves them one after
    // another.
    if (fleet->parallel > 0 && options->registers().size() > 1) {
        if (options->sharesWire())
            err << QStringLiteral("The registers share one serial line: they are served one "
                                  "after another.\n");
        else if (!options->choosesLink())
            err << QStringLiteral("--parallel needs each register's own link (--lan or --wan): "
                                  "the registers are served one after another.\n");
        else
            return runMany(program, file, *options, *fleet, out, err);
    }
    std::optional<std::uint32_t> password;
    if (fleet->passwordStdin) {
        // A password that cannot be read from standard input gives status 2.
        auto read = CliPrompter::readPassword();
        if (!read) {
            err << read.error().text << QLatin1Char('\n');
            return kUsage;
        }
        password = *read;
    }

    // Output written so far is flushed before the job's progress begins on stderr.
    out.flush();
    err.flush();
    ApplicationStore& store = program.store();
    AppContext& app = program.appContext();
    TransferSubject subject(m_entry.subject, m_entry.kind);
    // A nonzero result from opening the subject is returned as the exit status; --yes allows
    // overwriting.
    if (const int opened
        = subject.open(store, file, options->answer() == CliLinkOptions::Answer::Yes, err);
        opened != 0)
        return opened;
    // The changes go only when there is an update file.
    if (JobKinds::sendsUpdateFile(m_entry.kind) && !UpdateFile::readyToSend(store.path())) {
        // Without a ready update file, the subject is finished as failed, and status 1 is returned
        // before any link is opened.
        UpdateFile::showEmpty(app.prompter(), store.path());
        (void)subject.finish(store, false, -1, err);
        return kFailed;
    }

    // The options go over a copy of the settings: an application keeps its own, a received
    // application keeps the link it came over.
    SettingsRecord settings = app.settings();
    WorkingWanPort wanPort = app.wanPort();
    ComPortTable ports;
    options->applyTo(settings, wanPort, ports);
    // Only a received application takes over the settings with the link options applied, so it
    // records the link it came over.
    if (m_entry.subject == Subject::NewApplication) {
        app.settings() = settings;
        app.wanPort() = wanPort;
    }
    LinkConnection connection(ports);
    StderrProgress progress(m_entry.kind);
    ThreadJobHost host(&progress);
    JobRunner runner(host, connection, store);
    runner.setConnectionSettings(settings, wanPort);
    runner.setDealerId(password);
    runner.setApplicationPath(subject.jobPath());
    Status result;
    {
        AbortOnSignal abortOnSignal([&host] { host.abort(); });
        result = runner.runJob(m_entry.kind);
    }
    progress.flush();
    // A failure to save the settings is only shown; it does not change the exit status.
    showIfFailed(app.prompter(), runner.settingsSaved());
    const JobOutcome& outcome = runner.lastOutcome();
    // A received application keeps the WAN address the register's host name resolved to.
    if (m_entry.subject == Subject::NewApplication && outcome.changedLink)
        outcome.changedLink->storeInto(app.settings());
    const QList<int> ticked = options->registers().isEmpty() ? QList<int>() : options->registers();
    // Taken from the copy with the link options applied, so --register N decides the single
    // register's number.
    const int single = settings.registerNumber();
    // Finishing depends on whether the job succeeded; its status is returned when the job itself
    // succeeded.
    const int finished = subject.finish(store, result.ok(), runner.receivedKeyboardKind(), err);

    // A message the prompter showed during the job takes precedence; otherwise one is chosen from
    // the job's result and error code.
    QString message = prompter.lastMessage();
    if (message.isEmpty())
        message = result.ok() ? uiCaptionOr(TextId::Finished, "Finished !!")
            : result.error().code == JobErrors::InformationRejected
            ? QStringLiteral("The register's firmware is too old to report its information")
            : QStringLiteral("The link could not be opened");
    const QList<Outcome> perRegister
        = outcomes(ticked, single, progress.registersReached(), result.ok(), message);
    const RegisterInformation& info = outcome.information;
    if (fleet->json) {
        QList<RegisterResult> results = jsonResults(
            perRegister, runner.lastTally(), *options, m_entry.kind, name(), runner.lastError());
        // Firmware, serial number and update flag are attached only to the first result, and only
        // for a successful info job.
        if (result.ok() && m_entry.kind == JobKind::RegisterInfo && !results.isEmpty())
            results.first().details = QJsonObject {
                { QStringLiteral("firmware_version"), info.firmwareVersion },
                { QStringLiteral("serial_number"), info.serialNumber },
                { QStringLiteral("update_available"), info.updateAvailable },
            };
        for (const RegisterResult& each : results)
            FleetRun::print(each, true, out);
    } else {
        if (result.ok() && m_entry.kind == JobKind::RegisterInfo)
            printInformation(info, out);
        const QString label = uiCaptionOr(TextId::RegisterNumber, "Register#");
        for (const Outcome& each : perRegister)
            out << label << QLatin1Char(' ') << each.registerNumber << QStringLiteral(": ")
                << each.text << QLatin1Char('\n');
    }
    if (!result.ok()) {
        // A timeout also names the place where it happened. Other failures are printed only when
        // the prompter showed no message.
        if (runner.lastError() == JobErrors::TimeOut)
            err << message << QStringLiteral(" (") << outcome.place << QStringLiteral(")\n");
        else if (prompter.lastMessage().isEmpty())
            err << message << QLatin1Char('\n');
        return kFailed;
    }
    // Even after a successful job, a failure in finish still makes the command fail.
    return finished;
}
