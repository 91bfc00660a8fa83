#include "CliProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

QString CliProcess::program()
{
    const QString binDir = qEnvironmentVariable("TILLWISE_BIN_DIR");
    const QString base = binDir.isEmpty()
        ? QCoreApplication::applicationDirPath() + QStringLiteral("/..")
        : binDir;
    return QDir(base).filePath(QStringLiteral("apps/tillwise-cli"));
}

CliProcess::Run CliProcess::run(const QStringList& arguments, const QString& home, int timeoutMs)
{
    return runInterrupted(arguments, home, QString(), timeoutMs);
}

namespace {
// Starts the program with its program folder; false when it did not start.
bool start(QProcess& process, const QStringList& arguments, const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TILLWISE_HOME"), home);
    process.setProcessEnvironment(environment);
    process.start(CliProcess::program(), arguments);
    if (!process.waitForStarted(10000))
        return false;
    // Nothing is typed: a question read from stdin gets end of input.
    process.closeWriteChannel();
    return true;
}
} // namespace

CliProcess::Run CliProcess::runInterrupted(
    const QStringList& arguments, const QString& home, const QString& trigger, int timeoutMs)
{
    QProcess process;
    Run run;
    if (!start(process, arguments, home))
        return run;
    QByteArray err;
    if (!trigger.isEmpty()) {
        QElapsedTimer timer;
        timer.start();
        while (process.state() == QProcess::Running && timer.elapsed() < timeoutMs) {
            process.waitForReadyRead(100);
            err += process.readAllStandardError();
            if (QString::fromLocal8Bit(err).contains(trigger)) {
                ::kill(pid_t(process.processId()), SIGINT);
                break;
            }
        }
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(3000);
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.status = process.exitCode();
    }
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(err + process.readAllStandardError());
    return run;
}

CliProcess::Run CliProcess::runKilled(
    const QStringList& arguments, const QString& home, int afterMs)
{
    QProcess process;
    Run run;
    if (!start(process, arguments, home))
        return run;
    if (process.waitForFinished(afterMs)) {
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    } else {
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(5000);
    }
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}
