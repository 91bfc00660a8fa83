// The same update sent to 32 simulated registers with tillwise-cli, one register at a time
// (--parallel 1) and all at once (--parallel 32), over UDP loopback with a fixed latency on
// every answer standing for a WAN round trip. Prints both wall times and the speed-up.
//
//   bench_fleet [REGISTERS] [LATENCY_MS] [PLU_COUNT]
//
// TILLWISE_CLI and TILLWISE_REGSIM override the programs of this build.
#include "shell/ShellContext.h"
#include "store/ContainerArchive.h"
#include "store/UpdateFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>

using namespace tillwise::store;

namespace {

QString program(const char* variable, const char* builtIn)
{
    const QByteArray path = qgetenv(variable);
    return QString::fromLocal8Bit(path.isEmpty() ? QByteArray(builtIn) : path);
}

struct Timed {
    bool ok = false;
    double seconds = 0;
    QByteArray output;
};

Timed runCli(const QStringList& arguments, const QString& home)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TILLWISE_HOME"), home);
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program("TILLWISE_CLI", TILLWISE_CLI_PATH), arguments);
    const bool finished = process.waitForStarted(10000) && process.waitForFinished(1800000);
    Timed timed;
    timed.seconds = double(timer.nsecsElapsed()) / 1e9;
    timed.output = process.readAllStandardOutput();
    timed.ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return timed;
}

// Every PLU record changed and listed in the update file.
bool changeEveryPlu(const QString& container, int plus)
{
    ContainerArchive vcc;
    if (!vcc.open(container))
        return false;
    const QString base = vcc.workingApplicationPath().chopped(4);
    QFile plu(base + QStringLiteral(".V04"));
    QFile update(base + QStringLiteral(".VUP"));
    if (!plu.open(QIODevice::ReadWrite) || !update.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes = plu.readAll();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 13 + 5) & 0x7F);
    plu.seek(0);
    plu.write(bytes);
    for (int record = 1; record <= plus; ++record)
        update.write(UpdateFile::recordEntry(10000, record).toLatin1() + "\r\n");
    plu.close();
    update.close();
    return vcc.close();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir ownHome;
    qputenv("TILLWISE_HOME", ownHome.path().toLocal8Bit());
    const tillwise::shell::ShellContext context;
    const int registers = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 32;
    const int latency = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
    const int plus = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 300;
    QTemporaryDir home;
    if (!home.isValid() || registers < 1 || registers > 64 || plus < 1) {
        std::fprintf(stderr, "usage: bench_fleet [REGISTERS] [LATENCY_MS] [PLU_COUNT]\n");
        return 2;
    }
    const QString shop = home.filePath(QStringLiteral("FLEET.vcc"));
    if (!runCli({ "new", shop, "--model", "korva", "--keyboard", "3", "--records",
                    QStringLiteral("4=%1").arg(plus) },
            home.path())
             .ok) {
        std::fprintf(stderr, "bench_fleet: could not create the application\n");
        return 1;
    }

    // One simulated register per address, all in one process.
    QProcess regsim;
    QString base;
    for (int network = 100; network < 120 && base.isEmpty(); ++network) {
        QStringList arguments = { "--latency-ms", QString::number(latency) };
        for (int number = 1; number <= registers; ++number)
            arguments
                << "--udp"
                << QStringLiteral("127.0.%1.%2:2030@%3").arg(network).arg(9 + number).arg(number);
        regsim.start(program("TILLWISE_REGSIM", TILLWISE_REGSIM_PATH), arguments);
        if (regsim.waitForStarted(5000) && regsim.waitForReadyRead(5000)
            && regsim.readLine().startsWith("udp: "))
            base = QStringLiteral("127.0.%1.10").arg(network);
        else
            regsim.waitForFinished(3000);
    }
    if (base.isEmpty()) {
        std::fprintf(stderr, "bench_fleet: regsim did not start\n");
        return 1;
    }
    QStringList numbers;
    for (int number = 1; number <= registers; ++number)
        numbers << QString::number(number);
    const QStringList link = { "--lan", base, "--registers", numbers.join(QLatin1Char(',')) };

    const Timed installed = runCli(
        QStringList { "install", shop, "--no", "--parallel", QString::number(registers) } + link,
        home.path());
    if (!installed.ok || !changeEveryPlu(shop, plus)) {
        std::fprintf(stderr, "bench_fleet: could not prepare the registers: %s\n",
            installed.output.constData());
        return 1;
    }
    // --no keeps the update file, so each run sends the same changes.
    const Timed one
        = runCli(QStringList { "changes", shop, "--no", "--parallel", "1" } + link, home.path());
    const Timed all = runCli(
        QStringList { "changes", shop, "--no", "--parallel", QString::number(registers) } + link,
        home.path());
    regsim.terminate();
    regsim.waitForFinished(5000);

    std::printf("registers: %d, latency: %d ms, PLUs changed: %d\n", registers, latency, plus);
    if (!one.ok || !all.ok) {
        std::printf("failed:\n%s\n%s\n", one.output.constData(), all.output.constData());
        return 1;
    }
    std::printf("--parallel 1   %8.2f s\n", one.seconds);
    std::printf("--parallel %-3d %8.2f s\n", registers, all.seconds);
    std::printf("speed-up       %8.1f x\n", one.seconds / all.seconds);
    return 0;
}
