// The simulated register as a program: parses the command line, serves until SIGTERM or
// SIGINT and then saves its state when a state folder was given.
#include "LoaderMain.h"
#include "SimOptions.h"
#include "Simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <csignal>
#include <cstdio>
#include <pthread.h>

using namespace tillwise;

namespace {

// One request as a line of text: printable ASCII as it is, other bytes as \xHH.
QByteArray printable(const QByteArray& request)
{
    QByteArray line;
    for (const char c : request) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\')
            line += c;
        else
            line += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
    }
    return line;
}

// Writes the requests every register answered, in order, register by register.
bool writeRequestLog(Simulator& simulator, const SimOptions& options)
{
    QFile file(options.requestLog);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (int number = 1; number <= options.registers; ++number) {
        const QList<QByteArray> requests = simulator.withRegister(
            number, [](SimRegister& simRegister) { return simRegister.requests(); });
        for (const QByteArray& request : requests)
            file.write(QByteArray::number(number) + ' ' + printable(request) + '\n');
    }
    return file.flush();
}

} // namespace

int main(int argc, char** argv)
{
    // --loader plays a register's boot loader for the firmware updater instead.
    if (LoaderMain::wanted(argc, argv))
        return LoaderMain::run(argc, argv);

    // Block the stop signals before any thread starts, so that only sigwait() sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("regsim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TILLWISE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A simulated cash register that answers the register link over "
                       "UDP and a pseudo-terminal, with fault injection."));
    parser.addHelpOption();
    parser.addVersionOption();
    SimOptions::declare(parser);
    parser.process(app);

    auto options = SimOptions::read(parser);
    if (!options) {
        std::fprintf(stderr, "regsim: %s\n", qPrintable(options.error().text));
        return 2;
    }
    Simulator simulator(*options);
    // Registers that bring saved state keep their memory; the others may get a seeded fill.
    QList<int> fresh;
    for (int number = 1; number <= options->registers; ++number) {
        const QString saved = QDir(Simulator::registerFolder(options->stateDir, number))
                                  .filePath(QStringLiteral("state.ini"));
        if (options->stateDir.isEmpty() || !QFile::exists(saved))
            fresh.append(number);
    }
    if (Status started = simulator.start(); !started) {
        std::fprintf(stderr, "regsim: %s\n", qPrintable(started.error().text));
        return 1;
    }
    if (!options->requestLog.isEmpty()) {
        for (int number = 1; number <= options->registers; ++number)
            simulator.withRegister(
                number, [](SimRegister& simRegister) { simRegister.setRecording(true); });
    }
    if (options->memorySeed) {
        for (const int number : std::as_const(fresh)) {
            simulator.withRegister(number, [&](SimRegister& simRegister) {
                RegisterState& state = simRegister.state();
                QRandomGenerator random(*options->memorySeed + quint32(number));
                for (char& byte : state.memory)
                    byte = char(random.bounded(256));
            });
        }
    }
    if (options->pty)
        std::printf("pty: %s\n", qPrintable(simulator.ptyPath()));
    for (int i = 0; i < options->udp.size(); ++i)
        std::printf("udp: %s:%u register %d\n", qPrintable(options->udp.at(i).address.toString()),
            unsigned(simulator.udpPort(i)), options->udp.at(i).registerNumber);
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    simulator.stop();
    if (!options->requestLog.isEmpty() && !writeRequestLog(simulator, *options))
        std::fprintf(stderr, "regsim: cannot write %s\n", qPrintable(options->requestLog));
    if (!options->stateDir.isEmpty()) {
        if (Status saved = simulator.saveState(); !saved) {
            std::fprintf(stderr, "regsim: %s\n", qPrintable(saved.error().text));
            return 1;
        }
    }
    return 0;
}
