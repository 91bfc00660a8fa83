/*
 * Dispatches the command line of the headless front end. It first takes the global --wait-lock
 * option and sets the container lock policy from it. It then handles the help words, and finally
 * creates the named command from the registry and hands it the remaining arguments. The usage text
 * lists every registered command, followed by the help of the shared link and fleet options. An
 * exit status of 2 means a bad command line.
 */
#include "CliRunner.h"

#include "CliLinkOptions.h"
#include "CommandRegistry.h"
#include "FleetRun.h"

#include "shell/ShellContext.h"
#include "store/ApplicationStore.h"
#include "store/ContainerArchive.h"

namespace {
constexpr int kDefaultLockWaitSeconds = 5;
// The upper bound of --wait-lock is one day, which also keeps seconds * 1000 within int.
constexpr int kMostLockWaitSeconds = 24 * 3600;
} // namespace

QString CliRunner::usage()
{
    QString text = QStringLiteral("Usage: tillwise-cli COMMAND [ARGUMENTS]\n"
                                  "       tillwise-cli --help\n\nCommands:\n");
    for (const auto& command : CommandRegistry::instance().all()) {
        // Calls of up to 28 characters are padded to a 28-character column so that the summaries
        // line up.
        const QString call = command->name() + QLatin1Char(' ') + command->arguments();
        // Long calls get their summary on the next line.
        if (call.size() <= 28)
            text += QStringLiteral("  %1  %2\n").arg(call.leftJustified(28), command->summary());
        else
            text += QStringLiteral("  %1\n  %2  %3\n")
                        .arg(call, QString(28, QLatin1Char(' ')), command->summary());
    }
    text += QStringLiteral("\nFor every command:\n"
                           "  --wait-lock SECONDS   how long to wait for another program to close\n"
                           "                        the container (default %1)\n")
                .arg(kDefaultLockWaitSeconds);
    text += QStringLiteral("\n") + CliLinkOptions::help();
    text += QStringLiteral("\n") + FleetOptions::help();
    return text;
}

int CliRunner::run(tillwise::shell::ShellContext& program, const QStringList& given,
    QTextStream& out, QTextStream& err)
{
    // A container another program has open is waited for; a lock whose program is gone is
    // cleared, and what that program left unsaved is kept.
    QStringList arguments = given;
    tillwise::store::ContainerArchive::LockPolicy lock;
    lock.waitMs = kDefaultLockWaitSeconds * 1000;
    lock.recoverStale = true;
    // --wait-lock may appear anywhere in the list; only its first occurrence is removed, together
    // with its value. A missing value reads as empty and fails the number check.
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--wait-lock")); at >= 0) {
        bool ok = false;
        const int seconds = arguments.value(at + 1).toInt(&ok);
        if (!ok || seconds < 0 || seconds > kMostLockWaitSeconds) {
            err << QStringLiteral("Bad --wait-lock value: %1 (seconds, 0 to %2)\n")
                       .arg(arguments.value(at + 1))
                       .arg(kMostLockWaitSeconds);
            return 2;
        }
        lock.waitMs = seconds * 1000;
        arguments.remove(at, 2);
    }
    // Set before dispatch, so every command opens containers under this policy.
    program.store().containers().setLockPolicy(lock);
    if (arguments.isEmpty()) {
        err << usage();
        return 2;
    }
    const QString& first = arguments.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")
        || first == QLatin1String("help")) {
        out << usage();
        return 0;
    }
    auto command = CommandRegistry::instance().create(first);
    if (!command) {
        err << QStringLiteral("Unknown command: %1\n\n").arg(first) << usage();
        return 2;
    }
    // The command name is dropped, so the command sees only its own arguments.
    return command->run(program, arguments.mid(1), out, err);
}
