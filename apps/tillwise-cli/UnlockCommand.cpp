/*
 * Removes the lock of a container after a confirmation. run takes FILE and --yes, finds the lock
 * path and asks ContainerLock for its state. A free lock is reported and ends with 0. Otherwise
 * run asks on stderr, unless --yes was given, and calls ContainerArchive::unlock, whose value is
 * where unsaved work was moved, or empty. The exit status is 2 for a wrong command line, 1 for a
 * refusal or failure, and 0 otherwise.
 */
#include "UnlockCommand.h"

#include "CommandRegistry.h"

#include "store/ContainerArchive.h"
#include "store/ContainerLock.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

using namespace tillwise;
using namespace tillwise::store;

namespace {
CommandRegistration<UnlockCommand> registration;

// Every state other than Held gets the second wording; run never passes Free because it returns
// before this.
QString describe(ContainerLock::State state)
{
    return state == ContainerLock::State::Held
        ? QStringLiteral("a running program on this computer has it open")
        : QStringLiteral("no program on this computer holds the lock; one on another computer may");
}

/// Asks on stderr and reads the answer from stdin; anything but yes is no.
bool confirmed(QTextStream& err, const QString& question)
{
    err << question << QStringLiteral(" [y/N] ");
    err.flush();
    // fgets reads at most 63 characters; a longer answer is cut and the rest stays in stdin. End
    // of input or a read error counts as no.
    char line[64] = {};
    if (!std::fgets(line, sizeof line, stdin))
        return false;
    // trimmed drops the newline and toLower accepts "Y" and "YES"; "yeah" is still a no.
    const QString answer = QString::fromLocal8Bit(line).trimmed().toLower();
    return answer == QLatin1String("y") || answer == QLatin1String("yes");
}
} // namespace

int UnlockCommand::run(tillwise::shell::ShellContext&, const QStringList& arguments,
    QTextStream& out, QTextStream& err)
{
    QString file;
    bool yes = false;
    bool unknown = false;
    // The first argument that is not an option is FILE; a second one, or any option other than
    // --yes, is unknown, so "a.vcc b.vcc" prints the usage.
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--yes"))
            yes = true;
        else if (file.isEmpty() && !argument.startsWith(QLatin1String("--")))
            file = argument;
        else
            unknown = true;
    }
    if (file.isEmpty() || unknown) {
        err << QStringLiteral("Usage: tillwise-cli unlock ") << this->arguments()
            << QLatin1Char('\n');
        return 2;
    }
    const QString path = QFileInfo(file).absoluteFilePath();
    const QString lock = ContainerArchive::lockPath(path);
    const ContainerLock::State state = ContainerLock::state(lock);
    // A free lock has nothing to remove, and that counts as success.
    if (state == ContainerLock::State::Free) {
        out << QStringLiteral("Not locked: %1\n").arg(QDir::toNativeSeparators(path));
        return 0;
    }
    const QString question
        = QStringLiteral("%1 is locked: %2. Remove the lock? Unsaved work is kept aside.")
              .arg(QDir::toNativeSeparators(path), describe(state));
    if (!yes && !confirmed(err, question)) {
        err << QStringLiteral("The lock stays.\n");
        return 1;
    }
    const Result<QString> unlocked = ContainerArchive::unlock(path);
    if (!unlocked.ok()) {
        err << unlocked.error().text << QLatin1Char('\n');
        return 1;
    }
    out << QStringLiteral("Unlocked: %1\n").arg(QDir::toNativeSeparators(path));
    // The value is empty when nothing was moved aside.
    if (!unlocked->isEmpty())
        out << QStringLiteral("Kept aside: %1\n").arg(QDir::toNativeSeparators(*unlocked));
    return 0;
}
