#pragma once

#include "FaultSettings.h"

#include "common/Result.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <optional>

class QCommandLineParser;

/// What a simulated register process is told on its command line: where it listens, how
/// many registers it plays, where its state lives, and the faults it shows.
///
/// declare() adds the options to a parser and read() takes them back, so that the
/// program can add options of its own next to them.
struct SimOptions {
    struct UdpEndpoint {
        QHostAddress address;
        quint16 port = 0; ///< 0: any free port
        int registerNumber = 1; ///< the register that answers on this address
        int latencyMs = 0; ///< every answer on this address leaves this much later
    };

    QList<UdpEndpoint> udp;
    bool pty = false;
    bool modem = false;
    /// Registers 1..registers share the serial line and are told apart by address.
    int registers = 1;
    QString stateDir;
    std::optional<QByteArray> identity;
    std::optional<QByteArray> serialNumber;
    std::optional<int> memory;
    std::optional<int> keyboardKind;
    std::optional<QByteArray> password;
    std::optional<int> pluCapacity;
    /// Fills a fresh register's memory image with pseudo-random bytes from this seed
    /// instead of the address pattern.
    std::optional<quint32> memorySeed;
    /// Writes every request each register answered into this file when the program stops.
    QString requestLog;
    FaultSettings faults;

    static void declare(QCommandLineParser& parser);
    static tillwise::Result<SimOptions> read(const QCommandLineParser& parser);
    /// Parses one "--udp" value: ADDR:PORT, optionally followed by "@" and the register number.
    static tillwise::Result<UdpEndpoint> parseUdp(const QString& text, int defaultRegister);
};
