/*
 * Runs the loader personality by parsing the command line into simulator and device options,
 * building the loader with any stuck flash sector and attached modules, and handing it to a
 * LoaderServer. The main thread then only waits for SIGTERM or SIGINT, stops the server, prints
 * whether the program is running and, with --dump, writes the flash areas to files. Bad arguments
 * end with exit code 2, and a server that cannot start ends with 1.
 */
#include "LoaderMain.h"

#include "LoaderServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <pthread.h>

using namespace tillwise;

namespace {
// Reads an optional integer option that must lie in [low, high], giving `fallback` when the option
// is absent; base 0 accepts C-style prefixes, so --stuck-sector 0x10000 is read as hex.
Result<int> number(
    const QCommandLineParser& parser, const QString& name, int low, int high, int fallback)
{
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok, 0);
    if (!ok || value < low || value > high)
        return Error { QStringLiteral("--%1 %2: expected a number from %3 to %4")
                           .arg(name, parser.value(name))
                           .arg(low)
                           .arg(high) };
    return value;
}
} // namespace

bool LoaderMain::wanted(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--loader") == 0)
            return true;
    }
    return false;
}

int LoaderMain::run(int argc, char** argv)
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Blocked before QCoreApplication and the server exist, so threads created later inherit the
    // mask and the two signals stay pending until sigwait below takes them, instead of ending the
    // process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("regsim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A simulated register loader for the firmware updater."));
    parser.addHelpOption();
    SimOptions::declare(parser);
    parser.addOptions({
        { QStringLiteral("loader"),
            QStringLiteral("Play a register's boot loader instead of its program.") },
        { QStringLiteral("type"),
            QStringLiteral("Type code of the loader in the identity (default 25)."),
            QStringLiteral("N") },
        { QStringLiteral("program"),
            QStringLiteral("Start with the register's program running (type + 1).") },
        { QStringLiteral("flash-type"),
            QStringLiteral("Identity byte 14, the flash type (default 0)."), QStringLiteral("N") },
        { QStringLiteral("lan-module"),
            QStringLiteral("A network module is fitted (identity byte 21).") },
        { QStringLiteral("no-xv"), QStringLiteral("The loader lacks XV: it answers with EOT.") },
        { QStringLiteral("machine-number"),
            QStringLiteral("Machine number kept in the flash (default 10004711)."),
            QStringLiteral("TEXT") },
        { QStringLiteral("if-module"),
            QStringLiteral("An interface module with this loader type behind the register "
                           "(device 40)."),
            QStringLiteral("N") },
        { QStringLiteral("prn-module"),
            QStringLiteral("A printer module behind the register (device 2), running its "
                           "program until told to start its loader.") },
        { QStringLiteral("dump"),
            QStringLiteral("On SIGTERM or SIGINT write the flash areas into DIR "
                           "(area-17.bin, ...)."),
            QStringLiteral("DIR") },
        { QStringLiteral("stuck-sector"),
            QStringLiteral("The flash sector holding ADDR does not erase."),
            QStringLiteral("ADDR") },
    });
    parser.process(app);

    auto options = SimOptions::read(parser);
    if (!options) {
        std::fprintf(stderr, "regsim: %s\n", qPrintable(options.error().text));
        return 2;
    }
    LoaderDevice::Options device;
    const Result<int> type = number(parser, QStringLiteral("type"), 0, 255, 25);
    const Result<int> flashType = number(parser, QStringLiteral("flash-type"), 0, 255, 0);
    // A fallback of -1 means "not given": a value that was given must lie in 0..255 or
    // 0..0x7FFFFFFF, so the later >= 0 tests tell the two cases apart.
    const Result<int> ifModule = number(parser, QStringLiteral("if-module"), 0, 255, -1);
    const Result<int> stuck = number(parser, QStringLiteral("stuck-sector"), 0, 0x7FFFFFFF, -1);
    for (const Result<int>* r : { &type, &flashType, &ifModule, &stuck }) {
        if (!r->ok()) {
            std::fprintf(stderr, "regsim: %s\n", qPrintable(r->error().text));
            return 2;
        }
    }
    device.typeCode = *type;
    device.flashType = *flashType;
    device.networkModule = parser.isSet(QStringLiteral("lan-module"));
    device.verify = !parser.isSet(QStringLiteral("no-xv"));
    device.startsInProgram = parser.isSet(QStringLiteral("program"));
    // Only the first eight Latin-1 bytes are kept, and a shorter text stays short.
    if (parser.isSet(QStringLiteral("machine-number")))
        device.machineNumber = parser.value(QStringLiteral("machine-number")).toLatin1().left(8);
    auto loader = std::make_unique<LoaderDevice>(device);
    if (*stuck >= 0)
        loader->area(17)->setStuckSector(uint32_t(*stuck));
    if (*ifModule >= 0) {
        LoaderDevice::Options module;
        module.typeCode = *ifModule;
        loader->attach(40, std::make_unique<LoaderDevice>(module));
    }
    if (parser.isSet(QStringLiteral("prn-module"))) {
        LoaderDevice::Options module;
        // The printer module starts in its program, so until its loader is started it reports type
        // 'D' + 1 in its identity.
        module.typeCode = 'D';
        module.startsInProgram = true;
        loader->attach(2, std::make_unique<LoaderDevice>(module));
    }

    LoaderServer server(*options, std::move(loader));
    if (Status started = server.start(); !started) {
        std::fprintf(stderr, "regsim: %s\n", qPrintable(started.error().text));
        return 1;
    }
    if (options->pty)
        std::printf("pty: %s\n", qPrintable(server.ptyPath()));
    // One line per UDP listener, in the order they were given, with the port udpPort reports for
    // it, so a test can find where to send.
    for (int i = 0; i < options->udp.size(); ++i)
        std::printf("udp: %s:%u loader\n", qPrintable(options->udp.at(i).address.toString()),
            unsigned(server.udpPort(i)));
    std::fflush(stdout);

    int received = 0;
    // Blocks until one of the two blocked signals arrives; which one it was is not looked at.
    sigwait(&stopSignals, &received);
    server.stop();
    // What the loader holds at the end, for tests that look at the flash afterwards.
    const QString dump = parser.value(QStringLiteral("dump"));
    // Runs under the server's lock after it has stopped; both branches return int because
    // withDevice passes on whatever the lambda returns.
    server.withDevice([&](LoaderDevice& d) {
        std::printf("program-running: %d\n", d.programRunning() ? 1 : 0);
        if (dump.isEmpty())
            return 0;
        QDir().mkpath(dump);
        // An area the device lacks is skipped, and a file that cannot be opened is silently left
        // out.
        for (int area : { 16, 17, 19, 32 }) {
            const LoaderFlash* memory = d.area(area);
            QFile file(QDir(dump).filePath(QStringLiteral("area-%1.bin").arg(area)));
            if (memory && file.open(QIODevice::WriteOnly))
                file.write(memory->read(0, memory->size()).value_or(QByteArray()));
        }
        return 0;
    });
    std::fflush(stdout);
    return 0;
}
