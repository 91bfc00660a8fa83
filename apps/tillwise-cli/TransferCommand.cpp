#include "TransferCommand.h"

#include "AbortOnSignal.h"
#include "CliLinkOptions.h"
#include "CliPrompter.h"
#include "CommandRegistry.h"
#include "FleetFile.h"
#include "FleetRun.h"
#include "RegisterResult.h"
#include "StderrProgress.h"

#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "base/ProgramPaths.h"
#include "base/ProgramPreferences.h"
#include "base/SettingsRecord.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "comms/FirmwareUpdateRules.h"
#include "comms/JobErrors.h"
#include "comms/JobRunner.h"
#include "comms/LinkConnection.h"
#include "comms/RegisterInformation.h"
#include "comms/ThreadJobHost.h"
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

#include <optional>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::comms;

namespace {

using Subject = TransferCommand::Subject;

const bool registered = [] {
    for (const TransferCommand::Entry& entry : TransferCommand::table())
        CommandRegistry::instance().add(
            [entry] { return std::make_unique<TransferCommand>(entry); });
    return true;
}();

// Exit statuses: the job failed, the command line was wrong.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

bool hasSuffix(const QString& path, const char* suffix)
{
    return QFileInfo(path).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

// The settings a command starts from when it opens no application: the program's .SET
// when there is one (read, never written), else the defaults.
void startFromProgramSettings(SettingsRecord& settings)
{
    if (QFileInfo::exists(ProgramPaths::withExtension(QStringLiteral(".SET"))))
        showIfFailed(settings.load(QString()));
    else
        settings.setDefaults();
}

} // namespace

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
    return QString::fromLatin1(m_entry.arguments) + QStringLiteral(" [LINK OPTIONS]");
}

QList<TransferCommand::Outcome> TransferCommand::outcomes(const QList<int>& ticked,
    int singleRegister, const QList<int>& reached, bool ok, const QString& message)
{
    if (ticked.isEmpty())
        return { { singleRegister, message, ok } };
    QList<Outcome> result;
    const int last = reached.isEmpty() ? 0 : reached.last();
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
    const QString label = uiCaptionOr(TextId::RegisterNumber, "Register#");
    QStringList lines;
    for (const Outcome& outcome : outcomes(ticked, singleRegister, reached, ok, message))
        lines
            << QStringLiteral("%1 %2: %3").arg(label).arg(outcome.registerNumber).arg(outcome.text);
    return lines;
}

int TransferCommand::openSubject(const QString& file, bool overwrite, QTextStream& err)
{
    ApplicationStore& store = ApplicationStore::instance();
    m_file = file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath();
    switch (m_entry.subject) {
    case Subject::Application:
    case Subject::OptionalApplication:
        if (m_file.isEmpty()) {
            store.loadTemplate();
            CurrentApplication::clear();
            startFromProgramSettings(SettingsRecord::current());
            return 0;
        }
        if (!hasSuffix(m_file, "vcc") && !hasSuffix(m_file, "VAP")) {
            err << QStringLiteral("Not an application (.vcc or .VAP): ") << m_file
                << QLatin1Char('\n');
            return kUsage;
        }
        showIfFailed(store.load(m_file));
        if (!CurrentApplication::isOpen())
            return kFailed;
        m_applicationOpen = true;
        return 0;
    case Subject::NewApplication: {
        m_containerTarget = !hasSuffix(m_file, "VAP");
        if (m_containerTarget && !hasSuffix(m_file, "vcc"))
            m_file += QStringLiteral(".vcc");
        const bool exists = m_containerTarget
            ? QFileInfo::exists(m_file)
            : !FileOperations::filesOfSet(m_file).isEmpty() || QFileInfo::exists(m_file);
        if (exists) {
            if (!overwrite) {
                err << uiCaptionOr(TextId::FileExistsOverwrite, "File Exists Overwrite?")
                    << QLatin1Char(' ') << m_file << QStringLiteral(" (--yes overwrites it)\n");
                return kFailed;
            }
            // As the desktop program does, the old application is kept as a backup first
            // (a container's .backup, a loose set's ~tmp copies).
            if (!ApplicationStore::backupBeforeOverwrite(m_file)) {
                err << uiCaptionOr(TextId::FileCreateError, "File Create Error")
                    << QStringLiteral(": backup of ") << m_file << QLatin1Char('\n');
                return kFailed;
            }
            // A container stays whole until the received one replaces it.
            if (!m_containerTarget)
                ApplicationFileSet::deleteSet(FileOperations::basePath(m_file));
        }
        store.loadTemplate();
        startFromProgramSettings(SettingsRecord::current());
        if (m_containerTarget) {
            if (!showIfFailed(RegisterLoadTarget::createStaging(store.containers(), m_file)))
                return kFailed;
            CurrentApplication::setPath(store.containers().workingApplicationPath());
        } else {
            CurrentApplication::setPath(m_file);
        }
        return 0;
    }
    case Subject::BackupFile: {
        store.loadTemplate();
        CurrentApplication::clear();
        startFromProgramSettings(SettingsRecord::current());
        if (m_entry.kind == JobKind::Restore) {
            // A damaged backup is refused before the register is reached.
            const Status restorable = MemoryBackupFile::checkRestorable(m_file);
            if (!restorable.ok()) {
                const Error& error = restorable.error();
                const char* english = error.code == TextId::FileReadError ? "File Read Error"
                                                                          : "Invalid Backup File";
                err << uiCaptionOr(error.code, english) << QStringLiteral(": ")
                    << QString(error.text).replace(QLatin1Char('\n'), QStringLiteral(": "))
                    << QLatin1Char('\n');
                return kFailed;
            }
            return 0;
        }
        if (QFileInfo::exists(m_file) && !overwrite) {
            err << uiCaptionOr(TextId::FileExistsOverwrite, "File Exists Overwrite?")
                << QLatin1Char(' ') << m_file << QStringLiteral(" (--yes overwrites it)\n");
            return kFailed;
        }
        // The job writes the backup beside the file and replaces it only when complete.
        if (!QFileInfo(QFileInfo(m_file).absolutePath()).isWritable()) {
            err << uiCaptionOr(TextId::FileCreateError, "File Create Error") << QStringLiteral(": ")
                << m_file << QLatin1Char('\n');
            return kFailed;
        }
        return 0;
    }
    }
    return kUsage;
}

int TransferCommand::finishSubject(bool ok, QTextStream& err)
{
    ApplicationStore& store = ApplicationStore::instance();
    switch (m_entry.subject) {
    case Subject::Application:
    case Subject::OptionalApplication:
        if (m_applicationOpen && !showIfFailed(store.closeApplication())) {
            err << QStringLiteral("The application could not be saved: ") << m_file
                << QLatin1Char('\n');
            return kFailed;
        }
        return 0;
    case Subject::NewApplication: {
        const QString vapPath = CurrentApplication::path();
        if (!ok) {
            // A failed receive leaves nothing behind.
            if (m_containerTarget) {
                store.discardContainer();
                RegisterLoadTarget::dropStaging(m_file);
            } else {
                ApplicationFileSet::deleteSet(FileOperations::basePath(vapPath));
            }
            CurrentApplication::clear();
            return 0;
        }
        ApplicationConfig& config = store.config();
        if (config.countryId() != 0 || config.configFlag(ApplicationConfig::VbcActivated))
            ConfigurationCalculator(config).recompute();
        const bool saved = showIfFailed(store.save(false));
        QFile::remove(FileOperations::withExtension(vapPath, QStringLiteral(".VUP")));
        const bool closed = !m_containerTarget
            || (showIfFailed(store.closeContainer())
                && showIfFailed(RegisterLoadTarget::commitStaging(m_file)));
        CurrentApplication::clear();
        if (!saved || !closed) {
            err << QStringLiteral("The received application could not be saved: ") << m_file
                << QLatin1Char('\n');
            return kFailed;
        }
        return 0;
    }
    case Subject::BackupFile:
        return 0;
    }
    return 0;
}

void TransferCommand::printInformation(const RegisterInformation& info, QTextStream& out)
{
    out << QStringLiteral("Firmware version: ") << info.firmwareVersion << QLatin1Char('\n');
    out << QStringLiteral("Serial number: ") << info.serialNumber << QLatin1Char('\n');
    out << QStringLiteral("Update available: ") << (info.updateAvailable ? "yes" : "no")
        << QLatin1Char('\n');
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
    return kind == JobKind::Install || kind == JobKind::CompleteProgram
        || kind == JobKind::AllChanges || kind == JobKind::FileChanges
        || kind == JobKind::OnlyFiles;
}

} // namespace

int TransferCommand::runMany(const QString& file, const CliLinkOptions& options,
    const FleetOptions& fleet, QTextStream& out, QTextStream& err)
{
    const auto read = FleetRun::registers(fleet, options);
    if (!read) {
        err << read.error().text << QLatin1Char('\n');
        return kUsage;
    }
    const QList<FleetRegister>& registers = *read;

    // Each register's job works on a copy of its application; files a job writes for a
    // register are named after it in the FILE folder.
    QTemporaryDir copies;
    if (!copies.isValid()) {
        err << QStringLiteral("cannot create a temporary folder for the application copies\n");
        return kFailed;
    }
    QStringList answer;
    if (options.answer() != CliLinkOptions::Answer::Default)
        answer << (options.answer() == CliLinkOptions::Answer::Yes ? QStringLiteral("--yes")
                                                                   : QStringLiteral("--no"));
    QList<FleetRun::Target> targets;
    QStringList sources;
    for (qsizetype i = 0; i < registers.size(); ++i) {
        const FleetRegister& where = registers.at(i);
        const QString lineText = where.line > 0
            ? QStringLiteral("line %1 (%2): ").arg(where.line).arg(where.name)
            : where.name + QStringLiteral(": ");
        FleetRun::Target target { where, answer };
        QString source;
        switch (m_entry.subject) {
        case Subject::Application:
        case Subject::OptionalApplication: {
            source = where.application.isEmpty() ? file : where.application;
            if (source.isEmpty()) {
                if (m_entry.subject == Subject::OptionalApplication)
                    break;
                err << lineText << QStringLiteral("no application: give FILE or one on the line\n");
                return kUsage;
            }
            source = QFileInfo(source).absoluteFilePath();
            if (!QFileInfo(source).isFile()
                || (!hasSuffix(source, "vcc") && !hasSuffix(source, "VAP"))) {
                err << lineText << QStringLiteral("not an application (.vcc or .VAP): ") << source
                    << QLatin1Char('\n');
                return kUsage;
            }
            const auto copy
                = FleetRun::copyApplication(source, copies.filePath(QString::number(i)));
            if (!copy) {
                err << uiCaptionOr(TextId::FileCreateError, "File Create Error")
                    << QStringLiteral(": ") << copy.error().text << QLatin1Char('\n');
                return kFailed;
            }
            target.jobArguments.prepend(*copy);
            if (m_entry.subject == Subject::OptionalApplication)
                target.jobArguments.prepend(QStringLiteral("--app"));
            break;
        }
        case Subject::NewApplication:
        case Subject::BackupFile: {
            if (file.isEmpty() || (!QDir().mkpath(file))) {
                err << QStringLiteral("FILE must be a folder for the files of every register: ")
                    << file << QLatin1Char('\n');
                return kUsage;
            }
            const char* suffix = m_entry.subject == Subject::BackupFile ? ".vbu" : ".vcc";
            target.jobArguments.prepend(
                QDir(file).absoluteFilePath(where.name + QLatin1String(suffix)));
            break;
        }
        }
        targets.append(target);
        sources.append(source);
    }

    FleetRun run(name(), fleet.parallel > 0 ? fleet.parallel : 1);
    const int status = run.runAndPrint(targets, fleet.json, out, err);
    const QList<RegisterResult>& results = run.results();

    // An application that reached every one of its registers gets the question about its
    // update file once, as after a job over several registers.
    if (isSendJob(m_entry.kind) && !run.aborted()) {
        QStringList done;
        for (qsizetype i = 0; i < sources.size(); ++i) {
            const QString& source = sources.at(i);
            if (source.isEmpty() || done.contains(source))
                continue;
            done.append(source);
            bool all = true;
            for (qsizetype j = 0; j < sources.size(); ++j)
                all = all && (sources.at(j) != source || results.at(j).ok);
            if (!all)
                continue;
            ApplicationStore& store = ApplicationStore::instance();
            if (!showIfFailed(store.load(source)) || !CurrentApplication::isOpen())
                continue;
            UpdateFile::offerDeleteAfterSend(CurrentApplication::path());
            showIfFailed(store.closeApplication());
        }
    }
    return status;
}

int TransferCommand::run(const QStringList& arguments, QTextStream& out, QTextStream& err)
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
    QString file;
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
    if (!options->registers().isEmpty() && !JobKinds::loopsOverRegisters(m_entry.kind)) {
        err << QStringLiteral(
            "--registers is for install, send, changes, file-changes, only-files and clock; "
            "use --register N\n");
        return kUsage;
    }
    // Questions are answered as --yes / --no say, also those a fleet run asks itself.
    CliPrompter prompter(options->answer());
    PrompterScope prompterScope(&prompter);
    if (!fleet->fleetFile.isEmpty()) {
        if (options->choosesLink() || !options->registers().isEmpty() || fleet->passwordStdin) {
            err << QStringLiteral("--fleet names every register's link and password; leave out "
                                  "the link options and --password-stdin\n");
            return kUsage;
        }
        return runMany(file, *options, *fleet, out, err);
    }
    if (fleet->parallel > 0 && options->registers().size() > 1) {
        if (options->sharesWire())
            err << QStringLiteral("The registers share one serial line: they are served one "
                                  "after another.\n");
        else if (!options->choosesLink())
            err << QStringLiteral("--parallel needs each register's own link (--lan or --wan): "
                                  "the registers are served one after another.\n");
        else
            return runMany(file, *options, *fleet, out, err);
    }
    std::optional<std::uint32_t> password;
    if (fleet->passwordStdin) {
        auto read = CliPrompter::readPassword();
        if (!read) {
            err << read.error().text << QLatin1Char('\n');
            return kUsage;
        }
        password = *read;
    }

    out.flush();
    err.flush();
    if (const int opened = openSubject(file, options->answer() == CliLinkOptions::Answer::Yes, err);
        opened != 0)
        return opened;
    // The changes go only when there is an update file.
    if (JobKinds::sendsUpdateFile(m_entry.kind)
        && !UpdateFile::readyToSend(CurrentApplication::path())) {
        UpdateFile::showEmpty(Prompter::current(), CurrentApplication::path());
        finishSubject(false, err);
        return kFailed;
    }
    // A password given for this run logs in; the application keeps its own.
    ApplicationConfig& config = ApplicationStore::instance().config();
    const std::uint32_t ownDealerId = config.dealerId();
    if (password)
        config.setDealerId(*password);

    // The options go over the settings in memory only; an application keeps its own.
    SettingsRecord& settings = SettingsRecord::current();
    const SettingsRecord ownSettings = settings;
    const WorkingWanPort ownWanPort = WorkingWanPort::current();
    ComPortTable ports;
    options->applyTo(settings, WorkingWanPort::current(), ports);
    LinkConnection connection(ports);
    connection.setSettings(LinkSettings::fromRecord(settings, WorkingWanPort::current()));

    StderrProgress progress(m_entry.kind);
    ThreadJobHost host(&progress);
    JobRunner runner(host, connection);
    if (m_entry.subject == Subject::BackupFile)
        runner.setApplicationPath(m_file);
    RegisterInformation info;
    int result = 0;
    {
        AbortOnSignal abortOnSignal([&host] { host.abort(); });
        result
            = runner.runJob(m_entry.kind, m_entry.kind == JobKind::RegisterInfo ? &info : nullptr);
    }
    progress.flush();
    showIfFailed(runner.settingsSaved());
    if (password && m_entry.subject != Subject::NewApplication)
        ApplicationStore::instance().config().setDealerId(ownDealerId);

    if (m_entry.kind == JobKind::Receive && result == 1) {
        // The register's keyboard kind gives a family-2 application its keyboard type.
        ApplicationConfig& received = ApplicationStore::instance().config();
        const int kind = runner.receivedKeyboardKind();
        if (received.modelFamily() == '2' && (kind == 17 || kind == 5))
            received.setKeyboardType(kind == 17 ? 17 : 11);
    }
    const QList<int> ticked = options->registers().isEmpty() ? QList<int>() : options->registers();
    const int single = settings.registerNumber();
    if (m_entry.subject != Subject::NewApplication) {
        // A received application keeps the link it came over; others keep their own.
        settings = ownSettings;
        WorkingWanPort::current() = ownWanPort;
    }
    const int finished = finishSubject(result == 1, err);

    QString message = prompter.lastMessage();
    if (message.isEmpty())
        message = result == 1 ? uiCaptionOr(TextId::Finished, "Finished !!")
            : result == 31
            ? QStringLiteral("The register's firmware is too old to report its information")
            : QStringLiteral("The link could not be opened");
    const QList<Outcome> perRegister
        = outcomes(ticked, single, progress.registersReached(), result == 1, message);
    if (fleet->json) {
        QList<RegisterResult> results = jsonResults(
            perRegister, runner.lastTally(), *options, m_entry.kind, name(), runner.lastError());
        if (result == 1 && m_entry.kind == JobKind::RegisterInfo && !results.isEmpty())
            results.first().details = QJsonObject {
                { QStringLiteral("firmware_version"), info.firmwareVersion },
                { QStringLiteral("serial_number"), info.serialNumber },
                { QStringLiteral("update_available"), info.updateAvailable },
            };
        for (const RegisterResult& each : results)
            FleetRun::print(each, true, out);
    } else {
        if (result == 1 && m_entry.kind == JobKind::RegisterInfo)
            printInformation(info, out);
        const QString label = uiCaptionOr(TextId::RegisterNumber, "Register#");
        for (const Outcome& outcome : perRegister)
            out << label << QLatin1Char(' ') << outcome.registerNumber << QStringLiteral(": ")
                << outcome.text << QLatin1Char('\n');
    }
    if (result != 1) {
        if (runner.lastError() == JobErrors::TimeOut)
            err << message << QStringLiteral(" (") << connection.place() << QStringLiteral(")\n");
        else if (prompter.lastMessage().isEmpty())
            err << message << QLatin1Char('\n');
        return kFailed;
    }
    return finished;
}
