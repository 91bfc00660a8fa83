/*
 * Implements the report command. run takes options off the arguments in a fixed order (fleet
 * options, then link options, then the command's own choice), so exactly one application path must
 * be left. It then either fetches one report through a JobRunner into a file in the report folder,
 * or hands over to runMany. runMany opens each distinct application once and builds one FleetRun
 * job per register, each with its own folder and ReportFileWriter, then lets FleetRun run the jobs
 * and print a result per register. Both paths encode the request with ReportRequest::bytes before
 * any register is contacted.
 */
#include "ReportCommand.h"

#include "AbortOnSignal.h"
#include "CliLinkOptions.h"
#include "CliPrompter.h"
#include "CommandRegistry.h"
#include "FleetRun.h"
#include "StderrProgress.h"

#include "base/AppContext.h"
#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "base/ProgramPreferences.h"
#include "base/SettingsRecord.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "comms/JobRunner.h"
#include "comms/LinkConnection.h"
#include "comms/ThreadJobHost.h"
#include "reports/ReportFetch.h"
#include "reports/ReportFileWriter.h"
#include "reports/ReportFiles.h"
#include "reports/ReportRetrieval.h"
#include "shell/ShellContext.h"
#include "store/ApplicationStore.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <map>
#include <memory>
#include <vector>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::comms;
using namespace tillwise::reports;
using namespace tillwise::store;

namespace {
// Only its construction during static initialization matters; nothing else in this file refers to
// it.
CommandRegistration<ReportCommand> registration;

// Exit statuses: kFailed when loading, creating files or fetching fails, kUsage when the command
// line is wrong.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Parses text as a decimal int and accepts 0 up to max inclusive. A non-number, a negative or
// anything above max gives a Refused error naming the option; for example number("--format", "3",
// 2) fails with "--format wants a number 0..2: 3".
Result<int> number(const QString& option, const QString& text, int max)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value > max)
        return Error { QStringLiteral("%1 wants a number 0..%2: %3").arg(option).arg(max).arg(text),
            0, ErrorKind::Refused };
    return value;
}

} // namespace

// The usage text that run prints after each usage error.
QString ReportCommand::arguments() const
{
    return QStringLiteral("FILE.vcc|FILE.VAP --report N [--z] [--clerk C] [--salesperson S] "
                          "[--consolidate] [--no-close] [--out DIR] [--format 0|1|2] "
                          "[LINK OPTIONS]");
}

// Scans every argument once, moving recognised report options into a Choice and keeping the rest,
// in order, for later parsing. arguments is replaced only when parsing succeeds, so on error the
// caller's list is unchanged. A repeated option overwrites the earlier value.
Result<ReportCommand::Choice> ReportCommand::takeChoice(QStringList& arguments)
{
    Choice choice;
    bool haveNumber = false;
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // hasValue is judged before value() advances i, so an option given as the last argument
        // reports a missing value instead of reading past the end.
        const bool hasValue = i + 1 < arguments.size();
        // value consumes the next argument by advancing the loop index, so that argument is never
        // examined again as an option.
        auto value = [&](int max) -> Result<int> {
            if (!hasValue)
                return Error { argument + QStringLiteral(" wants a value"), 0, ErrorKind::Refused };
            return number(argument, arguments.at(++i), max);
        };
        if (argument == QLatin1String("--report")) {
            // The report number is held to the same MaxPerson bound as --clerk and --salesperson.
            const Result<int> n = value(ReportRequest::MaxPerson);
            if (!n)
                return n.error();
            choice.request.number = *n;
            haveNumber = true;
        } else if (argument == QLatin1String("--clerk")
            || argument == QLatin1String("--salesperson")) {
            const Result<int> n = value(ReportRequest::MaxPerson);
            if (!n)
                return n.error();
            (argument == QLatin1String("--clerk") ? choice.request.clerk
                                                  : choice.request.salesperson)
                = *n;
        } else if (argument == QLatin1String("--format")) {
            // The highest accepted --format is the value of ReportFiles::Both.
            const Result<int> n = value(ReportFiles::Both);
            if (!n)
                return n.error();
            choice.format = *n;
        } else if (argument == QLatin1String("--out") && hasValue) {
            choice.folder = arguments.at(++i);
        } else if (argument == QLatin1String("--z")) {
            choice.request.zReport = true;
        } else if (argument == QLatin1String("--consolidate")) {
            choice.request.consolidate = true;
        } else if (argument == QLatin1String("--no-close")) {
            // This option can only clear closeOpenTransaction; nothing here sets it back.
            choice.request.closeOpenTransaction = false;
        } else {
            rest << argument;
        }
    }
    // --report is the one mandatory option; without it nothing is taken out of arguments.
    if (!haveNumber)
        return Error { QStringLiteral("--report N is missing"), 0, ErrorKind::Refused };
    arguments = rest;
    return choice;
}

// Opens the applications and creates every output file before any job starts. An early return, for
// bad register link arguments or a folder or file that cannot be created, therefore happens before
// any register is contacted. targets, registers and jobs share one index, so ended.index in the
// end callback finds that job's writer.
int ReportCommand::runMany(tillwise::shell::ShellContext& program, const QString& application,
    const Choice& choice, const CliLinkOptions& options, const FleetOptions& fleet,
    QTextStream& out, QTextStream& err)
{
    const auto registers = FleetRun::registers(fleet, options);
    if (!registers) {
        err << registers.error().text << QLatin1Char('\n');
        // A fleet file that could not be read counts as a failure; any other problem with the
        // register list is a usage error.
        return registers.error().kind == ErrorKind::FileRead ? kFailed : kUsage;
    }
    // Each register's reports go into a folder of its own, named after it.
    const QString folder
        = choice.folder.isEmpty() ? ReportFetch::folder(program.store()) : choice.folder;
    // The request is encoded once, and the same bytes go into every job.
    const Result<QByteArray> request = choice.request.bytes();
    if (!request) {
        err << request.error().text << QLatin1Char('\n');
        return kUsage;
    }
    // Each application is opened once; its records and settings are shared by its registers.
    struct Opened {
        AppContext app;
        ApplicationStore store { app };
        std::shared_ptr<const JobApplication> job;
        // Because the map owns these objects, the container is discarded on every return from
        // runMany, the early ones included.
        ~Opened() { store.discardContainer(); }
    };
    // Keyed by absolute path, so registers that name the same application by different relative
    // paths still share one Opened.
    std::map<QString, std::unique_ptr<Opened>> applications;
    struct Target {
        QString path;
        ReportFiles::Format format = ReportFiles::Text;
        // The writer is owned here, not by the job, so it outlives the job and can be closed in
        // the end callback; the job only holds a raw pointer to it.
        std::unique_ptr<ReportFileWriter> writer;
    };
    // One Target per register, sized up front and never resized afterwards.
    std::vector<Target> targets(std::size_t(registers->size()));
    QList<FleetRun::Job> jobs;
    for (qsizetype i = 0; i < registers->size(); ++i) {
        const FleetRegister& where = registers->at(i);
        // A register without an application of its own uses the one from the command line.
        const QString source
            = QFileInfo(where.application.isEmpty() ? application : where.application)
                  .absoluteFilePath();
        // operator[] inserts an empty pointer for a new path, which the following lines fill.
        std::unique_ptr<Opened>& opened = applications[source];
        if (!opened) {
            opened = std::make_unique<Opened>();
            // Each opened application prompts through the shell's prompter, which is the
            // CliPrompter installed by run's PrompterScope.
            opened->app.setPrompter(&program.appContext().prompter());
            // A load that fails, or one that leaves the store closed, ends the whole run with
            // kFailed.
            if (!showIfFailed(opened->app.prompter(), opened->store.load(source))
                || !opened->store.isOpen())
                return kFailed;
            opened->job = std::make_shared<const JobApplication>(JobApplication {
                opened->store.config(), opened->store.textRecord(), opened->store.path() });
        }
        // Copies, so one register's link options never change what the next register of the same
        // application sees.
        SettingsRecord settings = opened->app.settings();
        WorkingWanPort wanPort = opened->app.wanPort();
        QStringList linkArguments = where.linkArguments;
        // Each register's own link arguments are parsed separately from the command line's.
        const auto link = CliLinkOptions::take(linkArguments);
        if (!link) {
            err << where.name << QStringLiteral(": ") << link.error().text << QLatin1Char('\n');
            return kUsage;
        }
        FleetRun::Job job;
        job.where = where;
        link->applyTo(settings, wanPort, job.ports);

        Target& target = targets[std::size_t(i)];
        // An explicit --format wins; otherwise the application's reportFormat setting decides.
        target.format = ReportFiles::format(choice.format.value_or(settings.reportFormat()));
        // The register's folder is the output folder plus the register name; mkpath also creates
        // missing parents.
        const QString own = QDir(folder).filePath(where.name);
        if (!QDir().mkpath(own)) {
            err << uiCaptionOr(TextId::FileCreateError, "File Create Error") << QStringLiteral(": ")
                << own << QLatin1Char('\n');
            return kFailed;
        }
        target.path = ReportFiles::freeName(
            own, choice.request.kindLetter(), choice.request.number, target.format);
        target.writer = std::make_unique<ReportFileWriter>();
        if (const Status created = target.writer->create(target.path, target.format); !created) {
            showError(program.appContext().prompter(), created.error());
            return kFailed;
        }
        ReportFileWriter* writer = target.writer.get();
        JobRequest& r = job.request;
        r.kind = JobKind::Report;
        r.application = opened->job;
        r.link = LinkSettings::fromRecord(settings, wanPort);
        r.registerSelection = settings.registerSelection();
        r.fiscalModuleVersion = settings.fiscalModuleVersion();
        // QString::toUInt yields 0 for a password that is not a number.
        if (!where.password.isEmpty())
            r.dealerId = where.password.toUInt();
        r.report.request = *request;
        r.report.fileName = QFileInfo(target.path).fileName();
        // Captures the raw writer pointer; the Target in targets keeps the writer alive until the
        // job has ended.
        r.report.writeLine = [writer](const QByteArray& line) { return writer->writeLine(line); };
        r.report.retrieve = &ReportRetrieval::run;
        jobs.append(job);
    }
    // A parallel value of 0 or less runs the jobs one at a time.
    FleetRun run(name(), fleet.parallel > 0 ? fleet.parallel : 1, options.answer());
    return run.runAndPrint(
        jobs,
        [&](const FleetRun::Ended& ended) {
            // Called once per finished job. It closes that job's file, and on success only, lists
            // the report files in the result details.
            RegisterResult result = run.result(jobs.at(ended.index), ended);
            Target& target = targets[std::size_t(ended.index)];
            target.writer->close();
            if (result.ok)
                result.details.insert(QStringLiteral("files"),
                    QJsonArray::fromStringList(ReportFiles::filesFor(target.path, target.format)));
            return result;
        },
        fleet.json, out);
}

int ReportCommand::run(tillwise::shell::ShellContext& program, const QStringList& arguments,
    QTextStream& out, QTextStream& err)
{
    const QString usage
        = QStringLiteral("Usage: tillwise-cli %1 %2\n").arg(name(), this->arguments());
    QStringList rest = arguments;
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
    auto choice = takeChoice(rest);
    if (!choice) {
        err << choice.error().text << QLatin1Char('\n') << usage;
        return kUsage;
    }
    // Exactly one argument must be left, and it may not look like an option, so unknown options
    // are rejected here.
    if (rest.size() != 1 || rest.first().startsWith(QLatin1String("--"))) {
        err << usage;
        return kUsage;
    }
    // Encoded before the application is loaded, so an invalid request fails as a usage error
    // without touching the store.
    const Result<QByteArray> request = choice->request.bytes();
    if (!request) {
        err << request.error().text << QLatin1Char('\n');
        return kUsage;
    }
    const QString application = QFileInfo(rest.first()).absoluteFilePath();
    // Many registers are served when a fleet file is given, or when --parallel is set and the link
    // options name more than one register; otherwise the code below serves one register.
    if (!fleet->fleetFile.isEmpty() || (fleet->parallel > 0 && options->registers().size() > 1)) {
        // With a fleet file, link options and --password-stdin are refused, because each
        // register's link and password come from the fleet.
        if (!fleet->fleetFile.isEmpty() && (options->choosesLink() || fleet->passwordStdin)) {
            err << QStringLiteral("--fleet names every register's link and password; leave out "
                                  "the link options and --password-stdin\n");
            return kUsage;
        }
        // The prompter is installed for the whole of runMany and removed when prompterScope goes
        // out of scope.
        CliPrompter prompter(options->answer());
        PrompterScope prompterScope(program.appContext(), &prompter);
        return runMany(program, application, *choice, *options, *fleet, out, err);
    }
    std::optional<std::uint32_t> password;
    // The password is read before the application is loaded, so a bad read ends the command
    // without opening anything.
    if (fleet->passwordStdin) {
        auto read = CliPrompter::readPassword();
        if (!read) {
            err << read.error().text << QLatin1Char('\n');
            return kUsage;
        }
        password = *read;
    }

    CliPrompter prompter(options->answer());
    PrompterScope prompterScope(program.appContext(), &prompter);
    ApplicationStore& store = program.store();
    if (!showIfFailed(prompter, store.load(application)) || !store.isOpen())
        return kFailed;

    // The options go over a copy of the settings: the application keeps its own.
    SettingsRecord settings = program.appContext().settings();
    WorkingWanPort wanPort = program.appContext().wanPort();
    ComPortTable ports;
    options->applyTo(settings, wanPort, ports);
    const ReportFiles::Format format
        = ReportFiles::format(choice->format.value_or(settings.reportFormat()));
    const QString folder = choice->folder.isEmpty() ? ReportFetch::folder(store) : choice->folder;
    if (!QDir().mkpath(folder)) {
        err << uiCaptionOr(TextId::FileCreateError, "File Create Error") << QStringLiteral(": ")
            << folder << QLatin1Char('\n');
        return kFailed;
    }
    // The file name is chosen before the fetch, from the folder, the kind letter, the report
    // number and the form.
    const QString path = ReportFiles::freeName(
        folder, choice->request.kindLetter(), choice->request.number, format);

    LinkConnection connection(ports);
    StderrProgress progress(JobKind::Report);
    ThreadJobHost host(&progress);
    JobRunner runner(host, connection, store);
    runner.setConnectionSettings(settings, wanPort);
    runner.setDealerId(password);
    Result<ReportFetch::Outcome> outcome = Error {};
    {
        // The signal handler aborts the host only while this block runs.
        AbortOnSignal abortOnSignal([&host] { host.abort(); });
        outcome = ReportFetch::run(runner, *request, path, format);
    }
    // Prints the last progress line if the rate limit held it back.
    progress.flush();
    // The register number of the settings copy, after the link options were applied, names the
    // JSON result.
    const int single = settings.registerNumber();
    // The application is closed whatever the outcome; a close failure is shown but does not change
    // the exit status.
    showIfFailed(prompter, store.closeApplication());

    // Success needs both a fetch without error and a job that reports ok.
    const bool ok = outcome && outcome->job.ok();
    QString message;
    // Newlines in the error text become ": " so the message stays on one line.
    if (!outcome)
        message = QString(outcome.error().text).replace(QLatin1Char('\n'), QStringLiteral(": "));
    else if (!ok)
        message = prompter.lastMessage().isEmpty()
            ? QStringLiteral("The report could not be fetched")
            : prompter.lastMessage();
    // Files are listed only on success; a failed fetch lists none.
    const QStringList files = ok ? ReportFiles::filesFor(path, format) : QStringList();
    if (fleet->json) {
        RegisterResult result;
        // In JSON mode the single register is reported in the same shape as a fleet result, named
        // register-N after its register number.
        result.name = QStringLiteral("register-%1").arg(single);
        result.link = options->linkText(single);
        result.job = name();
        result.ok = ok;
        result.result = ok ? uiCaptionOr(TextId::Finished, "Finished !!") : message;
        result.error = ok ? 0 : runner.lastError();
        // Records, retries and seconds are summed over every entry of the runner's tally.
        for (const auto& [number, counts] : runner.lastTally()) {
            result.recordsReceived += counts.records;
            result.retries += counts.retries;
            result.seconds += counts.seconds;
        }
        result.details.insert(QStringLiteral("files"), QJsonArray::fromStringList(files));
        FleetRun::print(result, true, out);
    }
    // The error message goes to err even in JSON mode, and the exit status is 1.
    if (!ok) {
        err << message << QLatin1Char('\n');
        return kFailed;
    }
    // Without JSON, each produced file path is printed with native separators, one per line.
    if (!fleet->json) {
        for (const QString& file : files)
            out << QDir::toNativeSeparators(file) << QLatin1Char('\n');
    }
    return 0;
}
