// Sends a family-A application with 55000 PLUs to the simulated register over UDP loopback
// with tillwise-cli (Install: clear memory, then every record), receives it back, and
// prints the wall time and the records per second of both directions.
//
//   bench_transfer [PLU_COUNT]
//
// TILLWISE_CLI and TILLWISE_REGSIM override the programs of this build.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Returns the variable's value when it is set and non-empty, otherwise the compiled-in path. An
// empty variable therefore counts as unset.
QString program(const char* variable, const char* builtIn)
{
    const QByteArray path = qgetenv(variable);
    return QString::fromLocal8Bit(path.isEmpty() ? QByteArray(builtIn) : path);
}

// Outcome of one tool run. ok is set only on a normal exit with code 0 within the waits. seconds
// is the wall time from before the start to the end of the wait. output holds what the tool wrote
// to standard output.
struct Timed {
    bool ok = false;
    double seconds = 0;
    QByteArray output;
};

Timed runCli(const QStringList& arguments, const QString& home)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Every run inherits the system environment with TILLWISE_HOME pointed at the one temporary
    // folder, so create, install and receive all see the same home.
    environment.insert(QStringLiteral("TILLWISE_HOME"), home);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard error is discarded, so a failed line below prints only what the tool wrote to
    // standard output.
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program("TILLWISE_CLI", TILLWISE_CLI_PATH), arguments);
    // The tool gets 10 s to start and 10 min to finish. A run that misses either wait is not ok,
    // but its elapsed time is still recorded.
    const bool finished = process.waitForStarted(10000) && process.waitForFinished(600000);
    Timed timed;
    // The timer started before process start, so the measured time includes the tool's launch as
    // well as the transfer.
    timed.seconds = double(timer.nsecsElapsed()) / 1e9;
    timed.output = process.readAllStandardOutput();
    timed.ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return timed;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument makes toInt return 0, which the check below rejects just like a
    // negative count.
    const int plus = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 55000;
    QTemporaryDir home;
    if (!home.isValid() || plus <= 0) {
        std::fprintf(stderr, "usage: bench_transfer [PLU_COUNT]\n");
        return 2;
    }
    const QString sent = home.filePath(QStringLiteral("BENCH.vcc"));
    const QString received = home.filePath(QStringLiteral("BACK.vcc"));
    // A keyboard without touch keys: a new application has no key data to send.
    const Timed created
        = runCli({ QStringLiteral("new"), sent, QStringLiteral("--model"), QStringLiteral("korva"),
                     QStringLiteral("--keyboard"), QStringLiteral("3"), QStringLiteral("--records"),
                     QStringLiteral("4=%1").arg(plus) },
            home.path());
    if (!created.ok) {
        std::fprintf(stderr, "bench_transfer: could not create the application\n");
        return 1;
    }

    // Port 0 on loopback lets the system pick a free port, which the simulator reports on its
    // first line. The memory argument is 64 << 20 = 67108864 bytes.
    QProcess regsim;
    // 55000 PLUs need more than the simulated register's default megabyte.
    regsim.start(program("TILLWISE_REGSIM", TILLWISE_REGSIM_PATH),
        { QStringLiteral("--udp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--memory"),
            QString::number(64 << 20) });
    QString endpoint;
    if (regsim.waitForStarted(5000)) {
        // Waits in 5 s steps until a whole line is buffered. If 5 s pass without data, the loop
        // ends and the read below may get a partial or empty line.
        while (!regsim.canReadLine() && regsim.waitForReadyRead(5000)) { }
        const auto match = QRegularExpression(QStringLiteral("^udp: (\\S+) "))
                               .match(QString::fromLatin1(regsim.readLine()));
        endpoint = match.captured(1);
    }
    if (endpoint.isEmpty()) {
        std::fprintf(stderr, "bench_transfer: regsim did not start\n");
        return 1;
    }

    const Timed install = runCli(
        { QStringLiteral("install"), sent, QStringLiteral("--lan"), endpoint }, home.path());
    // Receive runs only after a successful install. Otherwise it stays a default Timed, which is
    // not ok and prints as failed with empty output.
    const Timed receive = install.ok
        ? runCli(
            { QStringLiteral("receive"), received, QStringLiteral("--lan"), endpoint }, home.path())
        : Timed {};
    regsim.terminate();
    regsim.waitForFinished(5000);

    std::printf("PLUs: %d\n", plus);
    for (const auto& [name, timed] :
        { std::pair<const char*, const Timed&> { "install (send)", install },
            std::pair<const char*, const Timed&> { "receive", receive } }) {
        if (!timed.ok) {
            std::printf("%-15s failed: %s\n", name, timed.output.constData());
            continue;
        }
        // The rate is the requested count over the seconds. For example, 55000 in 2.5 s prints
        // 22000 records/s.
        std::printf(
            "%-15s %8.2f s  %10.0f PLU records/s\n", name, timed.seconds, plus / timed.seconds);
    }
    // Exits with 1 if either direction failed, 0 only if both succeeded.
    return install.ok && receive.ok ? 0 : 1;
}
