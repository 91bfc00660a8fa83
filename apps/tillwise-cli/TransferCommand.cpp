#include "TransferCommand.h"

#include "AbortOnSignal.h"
#include "CliLinkOptions.h"
#include "CliPrompter.h"
#include "CommandRegistry.h"
#include "StderrProgress.h"

#include "base/CurrentApplication.h"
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

#include <QFile>
#include <QFileInfo>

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

// Installs a prompter for the lifetime of a command and puts the previous one back.
class PrompterScope {
public:
    explicit PrompterScope(Prompter* prompter)
        : m_previous(&Prompter::current())
    {
        Prompter::install(prompter);
    }
    ~PrompterScope() { Prompter::install(m_previous); }
    PrompterScope(const PrompterScope&) = delete;
    PrompterScope& operator=(const PrompterScope&) = delete;

private:
    Prompter* m_previous;
};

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

QStringList TransferCommand::resultLines(const QList<int>& ticked, int singleRegister,
    const QList<int>& reached, bool ok, const QString& message)
{
    const QString label = uiCaptionOr(TextId::RegisterNumber, "Register#");
    QStringList lines;
    if (ticked.isEmpty()) {
        lines << QStringLiteral("%1 %2: %3").arg(label).arg(singleRegister).arg(message);
        return lines;
    }
    const int last = reached.isEmpty() ? 0 : reached.last();
    for (const int number : ticked) {
        QString result;
        if (!reached.contains(number))
            result = ok ? message : QStringLiteral("not contacted");
        else if (number == last || ok)
            result = message;
        else
            result = uiCaptionOr(TextId::Finished, "Finished !!");
        lines << QStringLiteral("%1 %2: %3").arg(label).arg(number).arg(result);
    }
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

int TransferCommand::run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const QString usage
        = QStringLiteral("Usage: tillwise-cli %1 %2\n").arg(name(), this->arguments());
    QStringList rest = arguments;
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

    CliPrompter prompter(options->answer());
    PrompterScope prompterScope(&prompter);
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

    if (m_entry.kind == JobKind::Receive && result == 1) {
        // The register's keyboard kind gives a family-2 application its keyboard type.
        ApplicationConfig& config = ApplicationStore::instance().config();
        const int kind = runner.receivedKeyboardKind();
        if (config.modelFamily() == '2' && (kind == 17 || kind == 5))
            config.setKeyboardType(kind == 17 ? 17 : 11);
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
    if (result == 1 && m_entry.kind == JobKind::RegisterInfo)
        printInformation(info, out);
    for (const QString& line :
        resultLines(ticked, single, progress.registersReached(), result == 1, message))
        out << line << QLatin1Char('\n');
    if (result != 1) {
        if (runner.lastError() == JobErrors::TimeOut)
            err << message << QStringLiteral(" (") << connection.place() << QStringLiteral(")\n");
        else if (prompter.lastMessage().isEmpty())
            err << message << QLatin1Char('\n');
        return kFailed;
    }
    return finished;
}
