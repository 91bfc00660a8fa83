#include "ReportCommand.h"

#include "AbortOnSignal.h"
#include "CliLinkOptions.h"
#include "CliPrompter.h"
#include "CommandRegistry.h"
#include "StderrProgress.h"

#include "base/CurrentApplication.h"
#include "base/Errors.h"
#include "base/ProgramPreferences.h"
#include "base/SettingsRecord.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "comms/JobRunner.h"
#include "comms/LinkConnection.h"
#include "comms/ThreadJobHost.h"
#include "reports/ReportFetch.h"
#include "reports/ReportFiles.h"
#include "store/ApplicationStore.h"

#include <QDir>
#include <QFileInfo>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::comms;
using namespace tillwise::reports;
using namespace tillwise::store;

namespace {
CommandRegistration<ReportCommand> registration;

constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Installs a prompter for the lifetime of the command and puts the previous one back.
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

QString ReportCommand::arguments() const
{
    return QStringLiteral("FILE.vcc|FILE.VAP --report N [--z] [--clerk C] [--salesperson S] "
                          "[--consolidate] [--no-close] [--out DIR] [--format 0|1|2] "
                          "[LINK OPTIONS]");
}

Result<ReportCommand::Choice> ReportCommand::takeChoice(QStringList& arguments)
{
    Choice choice;
    bool haveNumber = false;
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        auto value = [&](int max) -> Result<int> {
            if (!hasValue)
                return Error { argument + QStringLiteral(" wants a value"), 0, ErrorKind::Refused };
            return number(argument, arguments.at(++i), max);
        };
        if (argument == QLatin1String("--report")) {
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
            choice.request.closeOpenTransaction = false;
        } else {
            rest << argument;
        }
    }
    if (!haveNumber)
        return Error { QStringLiteral("--report N is missing"), 0, ErrorKind::Refused };
    arguments = rest;
    return choice;
}

int ReportCommand::run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const QString usage
        = QStringLiteral("Usage: tillwise-cli %1 %2\n").arg(name(), this->arguments());
    QStringList rest = arguments;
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
    if (rest.size() != 1 || rest.first().startsWith(QLatin1String("--"))) {
        err << usage;
        return kUsage;
    }
    const Result<QByteArray> request = choice->request.bytes();
    if (!request) {
        err << request.error().text << QLatin1Char('\n');
        return kUsage;
    }

    CliPrompter prompter(options->answer());
    PrompterScope prompterScope(&prompter);
    ApplicationStore& store = ApplicationStore::instance();
    const QString application = QFileInfo(rest.first()).absoluteFilePath();
    if (!showIfFailed(store.load(application)) || !CurrentApplication::isOpen())
        return kFailed;

    SettingsRecord& settings = SettingsRecord::current();
    const SettingsRecord ownSettings = settings;
    const WorkingWanPort ownWanPort = WorkingWanPort::current();
    ComPortTable ports;
    options->applyTo(settings, WorkingWanPort::current(), ports);
    const ReportFiles::Format format
        = ReportFiles::format(choice->format.value_or(settings.reportFormat()));
    const QString folder = choice->folder.isEmpty() ? ReportFetch::folder() : choice->folder;
    const QString path = ReportFiles::freeName(
        folder, choice->request.kindLetter(), choice->request.number, format);

    LinkConnection connection(ports);
    StderrProgress progress(JobKind::Report);
    ThreadJobHost host(&progress);
    JobRunner runner(host, connection);
    Result<ReportFetch::Outcome> outcome = Error {};
    {
        AbortOnSignal abortOnSignal([&host] { host.abort(); });
        outcome = ReportFetch::run(runner, *request, path, format);
    }
    progress.flush();
    settings = ownSettings;
    WorkingWanPort::current() = ownWanPort;
    showIfFailed(store.closeApplication());
    if (!outcome) {
        err << QString(outcome.error().text).replace(QLatin1Char('\n'), QStringLiteral(": "))
            << QLatin1Char('\n');
        return kFailed;
    }
    if (outcome->result != 1) {
        const QString message = prompter.lastMessage();
        err << (message.isEmpty() ? QStringLiteral("The report could not be fetched") : message)
            << QLatin1Char('\n');
        return kFailed;
    }
    for (const QString& file : ReportFiles::filesFor(path, format))
        out << QDir::toNativeSeparators(file) << QLatin1Char('\n');
    return 0;
}
