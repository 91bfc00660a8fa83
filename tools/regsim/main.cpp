// The simulated register as a program: parses the command line, serves until SIGTERM or
// SIGINT and then saves its state when a state folder was given.
#include "SimOptions.h"
#include "Simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <pthread.h>

int main(int argc, char** argv)
{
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
    parser.setApplicationDescription(QStringLiteral("A simulated cash register that answers the register link over "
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
    if (Status started = simulator.start(); !started) {
        std::fprintf(stderr, "regsim: %s\n", qPrintable(started.error().text));
        return 1;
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
    if (!options->stateDir.isEmpty()) {
        if (Status saved = simulator.saveState(); !saved) {
            std::fprintf(stderr, "regsim: %s\n", qPrintable(saved.error().text));
            return 1;
        }
    }
    return 0;
}
