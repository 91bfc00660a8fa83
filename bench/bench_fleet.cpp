// One application installed on a fleet of simulated registers with tillwise-cli, one
// register at a time (--parallel 1) and all at once (--parallel N), over UDP loopback with a
// fixed latency on every answer standing for a WAN round trip. Prints both wall times, the
// speed-up, the peak memory of the all-at-once run and the most child processes
// tillwise-cli had while it ran (it serves the fleet in its own process: none).
//
//   bench_fleet [REGISTERS] [LATENCY_MS] [PLU_COUNT] [--parallel-only]
//
// Up to 64 registers are addressed with --lan and --registers on one regsim; more go into a
// fleet file, 64 registers to a regsim process. --parallel-only skips the one-at-a-time run
// (for large fleets). TILLWISE_CLI and TILLWISE_REGSIM override the programs of this build.
#include "store/ContainerArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tillwise::store;

namespace {

constexpr int kRegistersPerSimulator = 64;

QString program(const char* variable, const char* builtIn)
{
    const QByteArray path = qgetenv(variable);
    return QString::fromLocal8Bit(path.isEmpty() ? QByteArray(builtIn) : path);
}

/// One tillwise-cli run: whether it succeeded, its wall time, its peak resident memory,
/// the most child processes seen while it ran, and what it printed.
struct Measured {
    bool ok = false;
    double seconds = 0;
    long peakKiB = 0;
    int mostChildren = 0;
    QByteArray output;
};

/// The child processes of `pid` right now (the children of every thread).
int countChildren(pid_t pid)
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task + QStringLiteral("/children")));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        count += int(
            QString::fromLatin1(file.readAll()).split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
    }
    return count;
}

/// Runs tillwise-cli with `arguments` in `home`, watching it until it ends.
Measured runCli(const QStringList& arguments, const QString& home)
{
    const QString output = home + QStringLiteral("/cli-output.txt");
    const QByteArray path = program("TILLWISE_CLI", TILLWISE_CLI_PATH).toLocal8Bit();
    std::vector<QByteArray> words { path };
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const QByteArray homeValue = home.toLocal8Bit();
    const QByteArray outputPath = output.toLocal8Bit();

    Measured measured;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("TILLWISE_HOME", homeValue.constData(), 1);
        const int out = ::open(outputPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid < 0)
        return measured;
    int status = 0;
    rusage usage {};
    for (;;) {
        const pid_t ended = ::wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid)
            break;
        if (ended < 0)
            return measured;
        measured.mostChildren = std::max(measured.mostChildren, countChildren(pid));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    measured.seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measured.peakKiB = usage.ru_maxrss;
    QFile printed(output);
    if (printed.open(QIODevice::ReadOnly))
        measured.output = printed.readAll();
    measured.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return measured;
}

/// Gives every PLU record content, so that the install sends each of them.
bool fillPlus(const QString& container)
{
    ContainerArchive vcc;
    if (!vcc.open(container).ok())
        return false;
    QFile plu(vcc.workingApplicationPath().chopped(4) + QStringLiteral(".V04"));
    if (!plu.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = plu.readAll();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 13 + 5) & 0x7F);
    plu.seek(0);
    const bool written = plu.write(bytes) == bytes.size();
    plu.close();
    return vcc.close().ok() && written;
}

/// The simulated registers: regsim processes of up to 64 registers each, register n at
/// 127.0.x.y port 2030.
class Simulators {
public:
    ~Simulators()
    {
        for (const auto& process : m_processes) {
            process->terminate();
            process->waitForFinished(5000);
        }
    }

    bool start(int registers, int latency)
    {
        for (int first = 1; first <= registers; first += kRegistersPerSimulator) {
            const int last = std::min(registers, first + kRegistersPerSimulator - 1);
            if (!startOne(first, last, latency))
                return false;
        }
        return true;
    }
    QString address(int number) const { return m_addresses.at(number - 1); }

private:
    bool startOne(int first, int last, int latency)
    {
        for (int network = 100 + int(m_processes.size()) * 20;
             network < 120 + int(m_processes.size()) * 20; ++network) {
            auto process = std::make_unique<QProcess>();
            QStringList arguments = { "--latency-ms", QString::number(latency) };
            QStringList addresses;
            for (int number = first; number <= last; ++number) {
                addresses << QStringLiteral("127.0.%1.%2").arg(network).arg(10 + number - first);
                arguments
                    << "--udp"
                    << QStringLiteral("%1:2030@%2").arg(addresses.last()).arg(number - first + 1);
            }
            process->start(program("TILLWISE_REGSIM", TILLWISE_REGSIM_PATH), arguments);
            if (process->waitForStarted(5000) && process->waitForReadyRead(5000)
                && process->readLine().startsWith("udp: ")) {
                m_addresses << addresses;
                m_processes.push_back(std::move(process));
                return true;
            }
            process->waitForFinished(3000);
        }
        return false;
    }

    std::vector<std::unique_ptr<QProcess>> m_processes;
    QStringList m_addresses;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool parallelOnly = arguments.removeAll(QStringLiteral("--parallel-only")) > 0;
    const int registers = arguments.size() > 0 ? arguments.at(0).toInt() : 32;
    const int latency = arguments.size() > 1 ? arguments.at(1).toInt() : 10;
    const int plus = arguments.size() > 2 ? arguments.at(2).toInt() : 100;
    QTemporaryDir home;
    if (!home.isValid() || registers < 1 || registers > 1024 || plus < 1) {
        std::fprintf(
            stderr, "usage: bench_fleet [REGISTERS] [LATENCY_MS] [PLU_COUNT] [--parallel-only]\n");
        return 2;
    }
    qputenv("TILLWISE_HOME", home.path().toLocal8Bit());
    const QString shop = home.filePath(QStringLiteral("FLEET.vcc"));
    if (!runCli({ "new", shop, "--model", "korva", "--keyboard", "3", "--records",
                    QStringLiteral("4=%1").arg(plus) },
            home.path())
             .ok
        || !fillPlus(shop)) {
        std::fprintf(stderr, "bench_fleet: could not create the application\n");
        return 1;
    }

    Simulators simulators;
    if (!simulators.start(registers, latency)) {
        std::fprintf(stderr, "bench_fleet: regsim did not start\n");
        return 1;
    }
    QStringList link;
    if (registers <= kRegistersPerSimulator) {
        QStringList numbers;
        for (int number = 1; number <= registers; ++number)
            numbers << QString::number(number);
        link = { "--lan", simulators.address(1), "--registers", numbers.join(QLatin1Char(',')) };
    } else {
        const QString fleet = home.filePath(QStringLiteral("fleet.csv"));
        QFile file(fleet);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        for (int number = 1; number <= registers; ++number)
            file.write(QStringLiteral("shop-%1;lan:%2\n")
                           .arg(number)
                           .arg(simulators.address(number))
                           .toLatin1());
        file.close();
        link = { "--fleet", fleet };
    }

    const auto install = [&](int parallel) {
        return runCli(
            QStringList { "install", shop, "--no", "--parallel", QString::number(parallel) } + link,
            home.path());
    };
    std::printf("registers: %d, latency: %d ms, PLUs: %d\n", registers, latency, plus);
    Measured one;
    if (!parallelOnly) {
        one = install(1);
        if (!one.ok) {
            std::printf("--parallel 1 failed:\n%s\n", one.output.constData());
            return 1;
        }
        std::printf("--parallel 1     %8.2f s\n", one.seconds);
    }
    const Measured all = install(registers);
    if (!all.ok) {
        std::printf("--parallel %d failed:\n%s\n", registers, all.output.constData());
        return 1;
    }
    std::printf("--parallel %-5d %8.2f s, peak memory %.1f MB, child processes %d\n", registers,
        all.seconds, double(all.peakKiB) / 1024.0, all.mostChildren);
    if (!parallelOnly)
        std::printf("speed-up         %8.1f x\n", one.seconds / all.seconds);
    return 0;
}
