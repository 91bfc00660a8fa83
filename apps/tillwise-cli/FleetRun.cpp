#include "FleetRun.h"

#include "AbortOnSignal.h"
#include "CliLinkOptions.h"

#include "store/FileOperations.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <memory>

using namespace tillwise;

Result<FleetOptions> FleetOptions::take(QStringList& arguments)
{
    FleetOptions options;
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& option = arguments.at(i);
        if (option == QLatin1String("--json")) {
            options.json = true;
        } else if (option == QLatin1String("--password-stdin")) {
            options.passwordStdin = true;
        } else if (option == QLatin1String("--parallel") || option == QLatin1String("--fleet")) {
            if (i + 1 >= arguments.size())
                return Error { QStringLiteral("%1 needs a value").arg(option) };
            const QString value = arguments.at(++i);
            if (option == QLatin1String("--fleet")) {
                options.fleetFile = value;
                continue;
            }
            bool ok = false;
            options.parallel = value.toInt(&ok);
            if (!ok || options.parallel < 1 || options.parallel > 256)
                return Error {
                    QStringLiteral("--parallel %1: expected a number from 1 to 256").arg(value)
                };
        } else {
            rest.append(option);
        }
    }
    arguments = rest;
    return options;
}

QString FleetOptions::help()
{
    return QStringLiteral(
        "Many registers (send, install, changes, file-changes, only-files, clock, info,\n"
        "backup, restore, receive):\n"
        "  --parallel N        serve up to N registers at once when each has a link of its own\n"
        "                      (--lan or --wan with --registers, or --fleet); registers on one\n"
        "                      serial line are served one after another.\n"
        "  --fleet FILE.csv    the registers, one per line: name;link[;password[;application]]\n"
        "                      link: lan:IP, wan:HOST:PORT or serial:DEVICE@BAUD#N; '#' comments.\n"
        "                      receive and backup write FOLDER/name.vcc and FOLDER/name.vbu,\n"
        "                      restore reads FOLDER/name.vbu (FILE is the FOLDER).\n"
        "  --json              one JSON object per register on stdout, then a summary object.\n"
        "  --password-stdin    read the dealer number of the log-in from the first line of "
        "stdin.\n");
}

QString FleetRun::program()
{
    return QCoreApplication::applicationFilePath();
}

Result<QList<FleetRegister>> FleetRun::registers(
    const FleetOptions& fleet, const CliLinkOptions& options)
{
    if (!fleet.fleetFile.isEmpty())
        return FleetFile::read(fleet.fleetFile);
    QList<FleetRegister> registers;
    for (const int number : options.registers()) {
        FleetRegister where;
        where.name = QStringLiteral("register-%1").arg(number);
        where.link = options.linkText(number);
        where.linkArguments = options.linkArguments()
            + QStringList { QStringLiteral("--registers"), QString::number(number) };
        registers.append(where);
    }
    return registers;
}

Result<QString> FleetRun::copyApplication(const QString& source, const QString& folder)
{
    const bool container
        = QFileInfo(source).suffix().compare(QLatin1String("vcc"), Qt::CaseInsensitive) == 0;
    const QStringList files = container ? QStringList { source }
                                        : tillwise::store::FileOperations::ownFilesOfSet(source);
    if (!QDir().mkpath(folder))
        return Error { QStringLiteral("cannot create %1").arg(folder), 0, ErrorKind::FileCreate,
            folder };
    for (const QString& each : files) {
        const QString copy = folder + QLatin1Char('/') + QFileInfo(each).fileName();
        if (!QFile::copy(each, copy))
            return Error { QStringLiteral("cannot copy %1").arg(each), 0, ErrorKind::FileCreate,
                copy };
    }
    return folder + QLatin1Char('/') + QFileInfo(source).fileName();
}

void FleetRun::print(const RegisterResult& result, bool json, QTextStream& out)
{
    if (json)
        out << QString::fromUtf8(QJsonDocument(result.toJson()).toJson(QJsonDocument::Compact));
    else
        out << result.line();
    out << QLatin1Char('\n');
    out.flush();
}

void FleetRun::printSummary(
    const QList<RegisterResult>& results, double seconds, bool json, QTextStream& out)
{
    if (json)
        out << QString::fromUtf8(QJsonDocument(RegisterResult::summaryJson(results, seconds))
                                     .toJson(QJsonDocument::Compact));
    else
        out << RegisterResult::summaryLine(results);
    out << QLatin1Char('\n');
    out.flush();
}

FleetRun::FleetRun(QString command, int parallel)
    : m_command(std::move(command))
    , m_parallel(qMax(1, parallel))
{
}

namespace {

// One register's job: its process, what it printed and when it started.
struct Running {
    std::unique_ptr<QProcess> process;
    QByteArray out;
    QByteArray errPending;
    QString lastErrLine; ///< why a job that printed no result ended
    QElapsedTimer clock;
};

// The result a job printed (its last register object), or one saying why there is none.
RegisterResult resultOf(const FleetRun::Target& target, const QString& command,
    const Running& running, int exitStatus, bool crashed)
{
    RegisterResult result;
    bool found = false;
    for (const QByteArray& line : running.out.split('\n')) {
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (!document.isObject() || document.object().contains(QStringLiteral("summary")))
            continue;
        result = RegisterResult::fromJson(document.object());
        found = true;
    }
    if (!found) {
        result.result = crashed
            ? QStringLiteral("the job ended abnormally")
            : QStringLiteral("the job ended without a result (status %1)").arg(exitStatus);
        result.error = -1;
        result.seconds = double(running.clock.elapsed()) / 1000.0;
    }
    result.ok = found && result.ok && !crashed && exitStatus == 0;
    result.name = target.where.name;
    result.link = target.where.link;
    result.job = command;
    return result;
}

RegisterResult notContacted(const FleetRun::Target& target, const QString& command)
{
    RegisterResult result;
    result.name = target.where.name;
    result.link = target.where.link;
    result.job = command;
    result.result = QStringLiteral("not contacted");
    result.error = -1;
    return result;
}

} // namespace

QList<RegisterResult> FleetRun::run(
    const QList<Target>& targets, const Finished& finished, QTextStream& err)
{
    QList<RegisterResult> results(targets.size());
    std::vector<Running> running(std::size_t(targets.size()));
    QList<qsizetype> waiting;
    for (qsizetype i = 0; i < targets.size(); ++i)
        waiting.append(i);
    int active = 0;
    QEventLoop loop;

    const auto forwardErr = [&](qsizetype index, bool all) {
        Running& r = running[std::size_t(index)];
        r.errPending += r.process->readAllStandardError();
        qsizetype end = 0;
        while ((end = r.errPending.indexOf('\n')) >= 0 || (all && !r.errPending.isEmpty())) {
            const qsizetype cut = end >= 0 ? end : r.errPending.size();
            const QString line = QString::fromUtf8(r.errPending.left(cut)).trimmed();
            if (!line.isEmpty())
                r.lastErrLine = line;
            err << targets.at(index).where.name << QStringLiteral(": ") << line
                << QLatin1Char('\n');
            r.errPending.remove(0, qMin(cut + 1, r.errPending.size()));
        }
        err.flush();
    };

    std::function<void()> startMore;
    const auto wireBusy = [&](const QString& wire) {
        if (wire.isEmpty())
            return false;
        for (qsizetype i = 0; i < targets.size(); ++i) {
            const Running& r = running[std::size_t(i)];
            if (r.process && r.process->state() != QProcess::NotRunning
                && targets.at(i).where.wire == wire)
                return true;
        }
        return false;
    };

    startMore = [&] {
        for (qsizetype w = 0; w < waiting.size() && active < m_parallel && !m_aborted;) {
            const qsizetype index = waiting.at(w);
            const Target& target = targets.at(index);
            if (wireBusy(target.where.wire)) {
                ++w;
                continue;
            }
            waiting.removeAt(w);
            Running& r = running[std::size_t(index)];
            r.process = std::make_unique<QProcess>();
            QProcess* process = r.process.get();
            QStringList arguments = QStringList { m_command } + target.jobArguments
                + target.where.linkArguments + QStringList { QStringLiteral("--json") };
            if (!target.where.password.isEmpty())
                arguments << QStringLiteral("--password-stdin");
            QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                [&r] { r.out += r.process->readAllStandardOutput(); });
            QObject::connect(process, &QProcess::readyReadStandardError, process,
                [&forwardErr, index] { forwardErr(index, false); });
            QObject::connect(process, &QProcess::finished, process,
                [&, index](int exitStatus, QProcess::ExitStatus how) {
                    Running& done = running[std::size_t(index)];
                    done.out += done.process->readAllStandardOutput();
                    forwardErr(index, true);
                    results[index] = resultOf(
                        targets.at(index), m_command, done, exitStatus, how == QProcess::CrashExit);
                    if (finished)
                        finished(results[index]);
                    --active;
                    startMore();
                    if (active == 0 && (waiting.isEmpty() || m_aborted))
                        loop.quit();
                });
            QObject::connect(process, &QProcess::errorOccurred, process,
                [&, index](QProcess::ProcessError error) {
                    if (error != QProcess::FailedToStart)
                        return;
                    results[index] = notContacted(targets.at(index), m_command);
                    results[index].result = QStringLiteral("cannot start %1").arg(program());
                    if (finished)
                        finished(results[index]);
                    --active;
                    QTimer::singleShot(0, &loop, [&] {
                        startMore();
                        if (active == 0 && (waiting.isEmpty() || m_aborted))
                            loop.quit();
                    });
                });
            ++active;
            r.clock.start();
            process->start(program(), arguments);
            if (!target.where.password.isEmpty())
                process->write(target.where.password.toLatin1() + '\n');
            process->closeWriteChannel();
        }
    };

    std::atomic<bool> signalled { false };
    QTimer abortCheck;
    QObject::connect(&abortCheck, &QTimer::timeout, &loop, [&] {
        if (!signalled.load() || m_aborted)
            return;
        // Every running job is told as Ctrl-C tells a single job; none starts after.
        m_aborted = true;
        for (const Running& r : running) {
            if (r.process && r.process->state() != QProcess::NotRunning)
                ::kill(pid_t(r.process->processId()), SIGINT);
        }
        if (active == 0)
            loop.quit();
    });
    abortCheck.start(50);
    {
        AbortOnSignal abortOnSignal([&signalled] { signalled.store(true); });
        startMore();
        if (active > 0)
            loop.exec();
    }
    for (qsizetype index : std::as_const(waiting)) {
        results[index] = notContacted(targets.at(index), m_command);
        if (finished)
            finished(results[index]);
    }
    m_results = results;
    return results;
}

int FleetRun::runAndPrint(
    const QList<Target>& targets, bool json, QTextStream& out, QTextStream& err)
{
    QElapsedTimer clock;
    clock.start();
    const QList<RegisterResult> all = run(
        targets, [&](const RegisterResult& result) { print(result, json, out); }, err);
    printSummary(all, double(clock.elapsed()) / 1000.0, json, out);
    for (const RegisterResult& result : all) {
        if (!result.ok)
            return 1;
    }
    return 0;
}
