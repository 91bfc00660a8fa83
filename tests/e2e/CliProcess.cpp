/*
 * Runs the tillwise-cli binary as a child process with TILLWISE_HOME set to the given folder, and
 * collects its exit status and output in a Run. run and runInterrupted go through QProcess, with
 * runInterrupted watching stderr for a trigger and then sending SIGINT; runKilled sends SIGKILL
 * after a delay. runMeasured forks and execs directly so wait4 can report the child's peak
 * resident memory, sending output to files in a temporary folder. In each path status stays -1
 * unless the program ended normally with an exit code.
 */
#include "CliProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Uses TILLWISE_BIN_DIR when set, else the parent of the test executable's folder, and takes
// apps/tillwise-cli under it.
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
    // An empty trigger skips runInterrupted's stderr watch, leaving a plain run with a timeout.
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
    // A program that does not start within 10 seconds yields a Run with status -1 and no output.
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
        // Polls in 100 ms steps until the trigger appears, the process ends or timeoutMs passes;
        // stderr read here is consumed, so it is kept in err and put back before the rest at the
        // end.
        while (process.state() == QProcess::Running && timer.elapsed() < timeoutMs) {
            process.waitForReadyRead(100);
            err += process.readAllStandardError();
            // The whole accumulated text is searched each time, so a trigger split across two
            // reads is still found.
            if (QString::fromLocal8Bit(err).contains(trigger)) {
                ::kill(pid_t(process.processId()), SIGINT);
                break;
            }
        }
    }
    // This wait gets a full timeoutMs of its own after the trigger loop; on timeout the process is
    // killed, given 3 seconds to be reaped, and status stays -1.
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
        // Reaps the killed process so its remaining output can be read; status stays -1.
        process.waitForFinished(5000);
    }
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

CliProcess::Run CliProcess::runMeasured(
    const QStringList& arguments, const QString& home, int timeoutMs)
{
    Run run;
    QTemporaryDir printed;
    // The output files live in a temporary folder that is removed when printed goes out of scope
    // at return, after they have been read.
    const QByteArray outPath = QFile::encodeName(printed.filePath(QStringLiteral("out")));
    const QByteArray errPath = QFile::encodeName(printed.filePath(QStringLiteral("err")));
    // argv holds pointers into the buffers in words, which stay alive and unresized until execv;
    // argv[0] is the program path and a null pointer ends the list.
    std::vector<QByteArray> words { QFile::encodeName(program()) };
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // Encoded before the fork, so the child only needs setenv, open, dup2 and execv.
    const QByteArray homeValue = QFile::encodeName(home);

    const pid_t pid = ::fork();
    // The child redirects stdout and stderr to the files and execs; _exit(127) when exec fails,
    // without running the parent's exit handlers.
    if (pid == 0) {
        ::setenv("TILLWISE_HOME", homeValue.constData(), 1);
        const int out = ::open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid < 0)
        return run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    rusage usage {};
    bool killed = false;
    for (;;) {
        // Polls without blocking every 5 ms; when the child is reaped, usage holds its resource
        // figures.
        const pid_t ended = ::wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid)
            break;
        if (ended < 0)
            return run;
        // After the deadline SIGKILL is sent once, and polling goes on until the child is reaped.
        if (!killed && std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A run killed at the deadline keeps -1 even if it exited on its own in the meantime.
    if (WIFEXITED(status) && !killed)
        run.status = WEXITSTATUS(status);
    // ru_maxrss is reported in kilobytes on Linux.
    run.peakKiB = usage.ru_maxrss;
    QFile out(QFile::decodeName(outPath));
    if (out.open(QIODevice::ReadOnly))
        run.out = QString::fromLocal8Bit(out.readAll());
    QFile err(QFile::decodeName(errPath));
    if (err.open(QIODevice::ReadOnly))
        run.err = QString::fromLocal8Bit(err.readAll());
    return run;
}
