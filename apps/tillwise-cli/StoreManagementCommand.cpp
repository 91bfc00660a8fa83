/*
 * Implements the store-management command. It takes the link options and the single application
 * path, loads the application, and applies the link options to a copy of its settings with the
 * register number forced to 1. It then runs StoreManagement through a JobRunner, with signals
 * aborting the job. After the run the application is closed. The exit status is 0 only when the
 * fetch, the job and the close all succeed, 1 otherwise, and 2 on usage errors.
 */
#include "StoreManagementCommand.h"

#include "AbortOnSignal.h"
#include "CliLinkOptions.h"
#include "CliPrompter.h"
#include "CommandRegistry.h"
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
#include "reports/StoreManagement.h"
#include "shell/ShellContext.h"
#include "store/ApplicationStore.h"

#include <QFileInfo>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::comms;
using namespace tillwise::reports;
using namespace tillwise::store;

namespace {
CommandRegistration<StoreManagementCommand> registration;

constexpr int kFailed = 1;
constexpr int kUsage = 2;

} // namespace

int StoreManagementCommand::run(tillwise::shell::ShellContext& program,
    const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const QString usage
        = QStringLiteral("Usage: tillwise-cli %1 %2\n").arg(name(), this->arguments());
    QStringList rest = arguments;
    auto options = CliLinkOptions::take(rest);
    if (!options) {
        err << options.error().text << QLatin1Char('\n') << usage;
        return kUsage;
    }
    // Exactly one argument may remain, and it may not start with --, so unknown options are
    // rejected here.
    if (rest.size() != 1 || rest.first().startsWith(QLatin1String("--"))) {
        err << usage;
        return kUsage;
    }

    CliPrompter prompter(options->answer());
    PrompterScope prompterScope(program.appContext(), &prompter);
    ApplicationStore& store = program.store();
    if (!showIfFailed(prompter, store.load(QFileInfo(rest.first()).absoluteFilePath()))
        || !store.isOpen())
        return kFailed;

    // The options go over a copy of the settings: the application keeps its own. The store
    // report comes from register 1.
    SettingsRecord settings = program.appContext().settings();
    WorkingWanPort wanPort = program.appContext().wanPort();
    ComPortTable ports;
    options->applyTo(settings, wanPort, ports);
    // Set after the link options are applied, so any register number they chose is overridden.
    settings.setRegisterNumber(1);
    LinkConnection connection(ports);
    StderrProgress progress(JobKind::Report);
    ThreadJobHost host(&progress);
    JobRunner runner(host, connection, store);
    runner.setConnectionSettings(settings, wanPort);
    Result<StoreManagement::Outcome> outcome = Error {};
    {
        AbortOnSignal abortOnSignal([&host] { host.abort(); });
        // The several-registers flag is read from the settings copy, after the link options were
        // applied.
        outcome = StoreManagement::run(runner, store.path(), store.config(),
            settings.hasFlag(SettingsRecord::SeveralRegisters));
    }
    progress.flush();
    // Closing comes before the outcome is examined, so it also happens on the failure returns; its
    // result matters only when everything else succeeded.
    const bool saved = showIfFailed(prompter, store.closeApplication());
    if (!outcome) {
        // Newlines in the error text become ": " so the message stays on one line.
        err << QString(outcome.error().text).replace(QLatin1Char('\n'), QStringLiteral(": "))
            << QLatin1Char('\n');
        return kFailed;
    }
    if (!outcome->job) {
        const QString message = prompter.lastMessage();
        // A failed job with no prompter message falls back to a fixed text.
        err << (message.isEmpty() ? QStringLiteral("The store report could not be fetched")
                                  : message)
            << QLatin1Char('\n');
        return kFailed;
    }
    if (outcome->reloaded)
        out << QStringLiteral("PLU file reloaded from the register, stock kept\n");
    out << QStringLiteral("Sales applied: %1\n").arg(outcome->sales);
    out << uiTextOr(TextId::StoreManagementUpdated, "The store management was updated")
        << QLatin1Char('\n');
    // A failed close turns a completed update into exit status 1, after the success lines have
    // already been printed.
    return saved ? 0 : kFailed;
}
