/*
 * Reads a register's information, configuration and memory backup into a temporary folder beside
 * the output file, prints one O.K./Failed line for each of the three parts, and zips the
 * configuration and memory files into OUT.zip. Arguments are taken in a fixed order: first the
 * `--app` pair, then the link options, and what is left must be the single output path. The
 * program settings, with the link options applied over them, give the link the read goes over. The
 * exit status is 2 for a wrong command line, 1 for any failure, and 0 only when all three parts
 * were read and packed.
 */
#include "SupportPackCommand.h"

#include "AbortOnSignal.h"
#include "CliLinkOptions.h"
#include "CliPrompter.h"
#include "CommandRegistry.h"
#include "StderrProgress.h"

#include "base/AppContext.h"
#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "base/ProgramPaths.h"
#include "base/ProgramPreferences.h"
#include "base/SettingsRecord.h"
#include "comms/JobKind.h"
#include "comms/JobRunner.h"
#include "comms/LinkConnection.h"
#include "comms/ThreadJobHost.h"
#include "extras/SupportRead.h"
#include "shell/ShellContext.h"
#include "store/ApplicationStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::comms;
using namespace tillwise::extras;
using namespace tillwise::store;

namespace {
CommandRegistration<SupportPackCommand> registration;

// Exit statuses of run: 1 when the read or the packing fails, 2 when the command line is wrong, 0
// when everything succeeded.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char* mark(bool ok)
{
    return ok ? "O.K." : "Failed";
}
} // namespace

int SupportPackCommand::run(tillwise::shell::ShellContext& program, const QStringList& arguments,
    QTextStream& out, QTextStream& err)
{
    const QString usage = QStringLiteral("usage: tillwise-cli support-pack [--app FILE.vcc] "
                                         "[link options] OUT.zip\n");
    QStringList rest = arguments;
    QString chosen;
    // Only the first "--app" is looked at. The pair is removed before the link options are parsed,
    // so CliLinkOptions::take never sees it.
    const qsizetype app = rest.indexOf(QStringLiteral("--app"));
    if (app >= 0) {
        // A trailing "--app" with no value after it is a usage error.
        if (app + 1 >= rest.size()) {
            err << QStringLiteral("--app needs a container\n") << usage;
            return kUsage;
        }
        // The path is made absolute against the current directory, so a relative "--app shop.vcc"
        // still names the same file after the work moves into the temporary folder.
        chosen = QFileInfo(rest[app + 1]).absoluteFilePath();
        rest.remove(app, 2);
        if (!QFileInfo(chosen).isFile()) {
            err << QStringLiteral("No such container: ") << chosen << QLatin1Char('\n');
            return kFailed;
        }
    }
    // take consumes the link options out of `rest` and leaves the operands behind.
    auto options = CliLinkOptions::take(rest);
    if (!options) {
        err << options.error().text << QLatin1Char('\n') << usage;
        return kUsage;
    }
    // Exactly one operand must be left, and it must not look like an option; for example "a.zip
    // b.zip" or "-x" prints the usage and returns 2.
    if (rest.size() != 1 || rest.first().startsWith(QLatin1Char('-'))) {
        err << usage;
        return kUsage;
    }
    const QString target = QFileInfo(rest.first()).absoluteFilePath();

    CliPrompter prompter(options->answer());
    PrompterScope prompterScope(program.appContext(), &prompter);
    ApplicationStore& store = program.store();
    store.loadTemplate();
    store.clearPath();
    // The program's settings with the link options over them: what is read from the register
    // keeps the link it came over.
    SettingsRecord& settings = program.appContext().settings();
    // A settings file that fails to load is reported through the prompter, and the read still goes
    // ahead with whatever was loaded.
    if (QFileInfo::exists(ProgramPaths::withExtension(QStringLiteral(".SET"))))
        showIfFailed(prompter, settings.load(QString()));
    else
        settings.setDefaults();
    ComPortTable ports;
    // The link options are written over the loaded settings and the WAN port, and they fill the
    // port table that the connection is built from.
    options->applyTo(settings, program.appContext().wanPort(), ports);
    LinkConnection connection(ports);

    // The read works in a folder of its own; only the package leaves it.
    QTemporaryDir work(
        QDir(QFileInfo(target).absolutePath()).filePath(QStringLiteral(".support-XXXXXX")));
    // The work folder is created in the target's own folder, for example /out/pack.zip gives
    // /out/.support-AbC123. QTemporaryDir deletes it when run returns. An unwritable or missing
    // folder makes it invalid.
    if (!work.isValid()) {
        err << QStringLiteral("Cannot write beside ") << target << QLatin1Char('\n');
        return kFailed;
    }
    StderrProgress progress(JobKind::Backup);
    ThreadJobHost host(&progress);
    JobRunner runner(host, connection, store);
    runner.setSilent(true);
    SupportRead::Outcome read;
    {
        // The signal handler is active only inside this block, so an interrupt aborts the running
        // read through the host and nothing after it.
        AbortOnSignal abortOnSignal([&host] { host.abort(); });
        // The folder path is passed with a trailing slash. `chosen` is empty when no --app was
        // given.
        read = SupportRead::run(runner, work.path() + QLatin1Char('/'), chosen);
    }
    // Progress is flushed before the result lines are written to `out`.
    progress.flush();
    out << QStringLiteral("Cash Register Information: ") << mark(read.information)
        << QLatin1Char('\n');
    out << QStringLiteral("Cash Register Configuration: ") << mark(read.configuration)
        << QLatin1Char('\n');
    out << QStringLiteral("Cash Register Memory Backup: ") << mark(read.memory)
        << QLatin1Char('\n');
    // Only the information part is required. A failed configuration or memory part is reported
    // above, and packing goes on with what was read.
    if (!read.information) {
        err << QStringLiteral("The register could not be read") << QLatin1Char('\n');
        return kFailed;
    }
    // The package always is a ZIP, also when the memory backup failed.
    QStringList files;
    // An empty configuration path is left out; the memory files are appended even when there are
    // none.
    if (!read.files.configuration.isEmpty())
        files << read.files.configuration;
    files << read.files.memoryFiles;
    if (files.isEmpty()) {
        err << QStringLiteral("Nothing was read from the register to pack\n");
        return kFailed;
    }
    // Any old package at the target is deleted first, so a failed zip does not leave a stale file
    // in its place.
    QFile::remove(target);
    const Status zipped = SupportPackage::zip(target, files, QDateTime::currentDateTime());
    if (!zipped.ok()) {
        err << zipped.error().text << QLatin1Char('\n');
        return kFailed;
    }
    out << QStringLiteral("Firmware version: ") << read.firmware << QLatin1Char('\n');
    out << QStringLiteral("Serial number: ") << read.serial << QLatin1Char('\n');
    out << QStringLiteral("Package: ") << target << QLatin1Char('\n');
    // A package can exist and the status still be 1: when the memory backup failed, the ZIP holds
    // only the configuration and run returns 1.
    return read.configuration && read.memory ? 0 : kFailed;
}
