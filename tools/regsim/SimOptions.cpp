/*
 * Declares the simulator's command-line options and turns the parsed values into a SimOptions.
 * read() parses each --udp endpoint and checks that the options fit together: the modem needs the
 * pseudo-terminal, some endpoint must be given, and there must be enough registers for the
 * listeners. It then range-checks every number and share and fills the fault settings. The first
 * problem found is returned as an error naming the option and its value.
 */
#include "SimOptions.h"

#include <QCommandLineParser>

using namespace tillwise;

namespace {

Error bad(const QString& option, const QString& value, const QString& why)
{
    // Example: bad("nak", "x", "expected a number from 0 to 1073741824") reads "--nak x: expected
    // a number from 0 to 1073741824".
    return Error { QStringLiteral("--%1 %2: %3").arg(option, value, why) };
}

// Reads an integer option within limits; nothing when the option is absent.
Result<std::optional<int>> readInt(
    const QCommandLineParser& parser, const QString& name, long long low, long long high)
{
    // An absent option gives an empty optional, so each caller picks its own default with
    // value_or.
    if (!parser.isSet(name))
        return std::optional<int> {};
    const QString value = parser.value(name);
    bool ok = false;
    // Base 0 follows C conventions, so "0x10" reads as 16. The value is range-checked as a long
    // long before it is narrowed to int, so an oversized number is rejected rather than wrapped.
    const long long number = value.toLongLong(&ok, 0);
    if (!ok || number < low || number > high)
        return bad(
            name, value, QStringLiteral("expected a number from %1 to %2").arg(low).arg(high));
    return std::optional<int> { int(number) };
}

Result<double> readRate(const QCommandLineParser& parser, const QString& name)
{
    // An absent rate is 0, meaning the fault never occurs.
    if (!parser.isSet(name))
        return 0.0;
    const QString value = parser.value(name);
    bool ok = false;
    const double rate = value.toDouble(&ok);
    // Both ends of 0..1 are accepted.
    if (!ok || rate < 0.0 || rate > 1.0)
        return bad(name, value, QStringLiteral("expected a share from 0 to 1"));
    return rate;
}

bool isDigits(const QString& text)
{
    // The empty string does not count as digits, so an empty --password is rejected.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // Only ASCII digits pass; other Unicode digits do not.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

void SimOptions::declare(QCommandLineParser& parser)
{
    // Only declares the options; the limits and defaults are applied in read().
    parser.addOptions({
        { QStringLiteral("udp"),
            QStringLiteral("Listen for datagrams on ADDR:PORT (127.0.0.x, any port; 0 picks a free "
                           "one). Repeatable: the n-th listener is register n, or the register "
                           "given after @ (127.0.0.2:2030@5)."),
            QStringLiteral("ADDR:PORT") },
        { QStringLiteral("pty"),
            QStringLiteral("Open a pseudo-terminal; its path is the first line of output "
                           "(\"pty: /dev/pts/N\").") },
        { QStringLiteral("modem"),
            QStringLiteral("Behave as a Hayes modem on the pseudo-terminal: AT commands are "
                           "answered OK, ATD with CONNECT; \"+++\" after a pause returns to "
                           "commands.") },
        { QStringLiteral("registers"),
            QStringLiteral("Number of registers on the serial line, addressed #01..#N "
                           "(default 1, or the number of --udp listeners)."),
            QStringLiteral("N") },
        { QStringLiteral("state"),
            QStringLiteral("Load the state from DIR when it holds one; save it there on "
                           "SIGTERM or SIGINT."),
            QStringLiteral("DIR") },
        { QStringLiteral("identity"),
            QStringLiteral("Identity text answered to \"C\" \"H\"; characters 3..8 are the "
                           "firmware date YYMMDD (default \"S1200101 Simulated register\")."),
            QStringLiteral("TEXT") },
        { QStringLiteral("serial-number"),
            QStringLiteral("Serial number in the register information."), QStringLiteral("TEXT") },
        { QStringLiteral("memory"),
            QStringLiteral("Size of the register memory image in bytes (default 1048576)."),
            QStringLiteral("BYTES") },
        { QStringLiteral("keyboard-kind"),
            QStringLiteral("Keyboard kind answered to \"C\" \"V\" (default 5)."),
            QStringLiteral("N") },
        { QStringLiteral("password"),
            QStringLiteral("Dealer password (digits) the log-in must carry; none: every "
                           "log-in passes."),
            QStringLiteral("N") },
        { QStringLiteral("plu-capacity"),
            QStringLiteral("PLUs the PLU area holds; a PLU index write beyond it is "
                           "answered \"(\" (reorganise) or \"'\" (full)."),
            QStringLiteral("N") },
        { QStringLiteral("drop"), QStringLiteral("Share of requests lost (0..1)."),
            QStringLiteral("RATE") },
        { QStringLiteral("drop-replies"),
            QStringLiteral("Share of answers lost after the request took effect."),
            QStringLiteral("RATE") },
        { QStringLiteral("drop-every"), QStringLiteral("Lose every N-th request."),
            QStringLiteral("N") },
        { QStringLiteral("corrupt"),
            QStringLiteral("Share of serial answers sent with a wrong CRC."),
            QStringLiteral("RATE") },
        { QStringLiteral("corrupt-every"),
            QStringLiteral("Send every N-th serial answer with a wrong CRC."),
            QStringLiteral("N") },
        { QStringLiteral("nak"),
            QStringLiteral("Answer each request N times with NAK before answering it."),
            QStringLiteral("N") },
        { QStringLiteral("echo"),
            QStringLiteral("Send the first sending of each request back unchanged.") },
        { QStringLiteral("syn-ms"),
            QStringLiteral("Stall each request with SYN every N ms before answering."),
            QStringLiteral("N") },
        { QStringLiteral("syn-count"),
            QStringLiteral("Number of SYN sent per request with --syn-ms (default 1)."),
            QStringLiteral("N") },
        { QStringLiteral("delay-ms"), QStringLiteral("Delay every answer by N ms."),
            QStringLiteral("N") },
        { QStringLiteral("latency-ms"),
            QStringLiteral("Answer on every UDP listener N ms late, each listener on its own "
                           "(a WAN round trip)."),
            QStringLiteral("N") },
        { QStringLiteral("repeat-lines"),
            QStringLiteral("Send every report line and information part twice.") },
        { QStringLiteral("refuse"), QStringLiteral("Answer every request with EOT.") },
        { QStringLiteral("refuse-on"),
            QStringLiteral("Answer requests beginning with REQ (e.g. PW) with EOT. "
                           "Repeatable."),
            QStringLiteral("REQ") },
        { QStringLiteral("wrong-password"), QStringLiteral("Answer every log-in with ACK \":\".") },
        { QStringLiteral("fiscal-error"),
            QStringLiteral("Answer requests beginning with REQ with ACK and the fiscal "
                           "error CODE (0x80..0xFF), e.g. PW:0x84. Repeatable."),
            QStringLiteral("REQ:CODE") },
        { QStringLiteral("seed"), QStringLiteral("Seed of the fault rates (default 1)."),
            QStringLiteral("N") },
        { QStringLiteral("memory-seed"),
            QStringLiteral("Fill the memory image of a register that starts without saved "
                           "state with pseudo-random bytes from seed N instead of the "
                           "address pattern."),
            QStringLiteral("N") },
        { QStringLiteral("request-log"),
            QStringLiteral("On SIGTERM or SIGINT write every request each register "
                           "answered into FILE, one line per request: the register "
                           "number, a blank and the request with bytes outside "
                           "printable ASCII as \\xHH."),
            QStringLiteral("FILE") },
    });
}

Result<SimOptions::UdpEndpoint> SimOptions::parseUdp(const QString& text, int defaultRegister)
{
    QString spec = text;
    UdpEndpoint endpoint;
    endpoint.registerNumber = defaultRegister;
    if (const qsizetype at = spec.indexOf(QLatin1Char('@')); at >= 0) {
        bool ok = false;
        endpoint.registerNumber = spec.mid(at + 1).toInt(&ok);
        if (!ok || endpoint.registerNumber < 1 || endpoint.registerNumber > 99)
            return bad(
                QStringLiteral("udp"), text, QStringLiteral("the register number must be 1..99"));
        spec.truncate(at);
    }
    // The last ":" separates the port. A colon at position 0 means no address and is rejected.
    // Port 0 passes and lets the system pick a free port.
    const qsizetype colon = spec.lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    const uint port = colon > 0 ? spec.mid(colon + 1).toUInt(&portOk) : 0;
    if (colon <= 0 || !portOk || port > 65535)
        return bad(QStringLiteral("udp"), text, QStringLiteral("expected ADDR:PORT"));
    endpoint.port = quint16(port);
    // Only a literal IPv4 address is accepted; a host name or an IPv6 address fails.
    if (!endpoint.address.setAddress(spec.left(colon))
        || endpoint.address.protocol() != QAbstractSocket::IPv4Protocol)
        return bad(QStringLiteral("udp"), text, QStringLiteral("expected an IPv4 address"));
    return endpoint;
}

Result<SimOptions> SimOptions::read(const QCommandLineParser& parser)
{
    SimOptions options;
    const QStringList udp = parser.values(QStringLiteral("udp"));
    for (qsizetype i = 0; i < udp.size(); ++i) {
        // The n-th listener defaults to register n, counting from 1.
        auto endpoint = parseUdp(udp.at(i), int(i) + 1);
        if (!endpoint)
            return endpoint.error();
        options.udp.append(*endpoint);
    }
    options.pty = parser.isSet(QStringLiteral("pty"));
    options.modem = parser.isSet(QStringLiteral("modem"));
    // Both combination checks come before any number is read, so they are reported first.
    if (options.modem && !options.pty)
        return Error { QStringLiteral("--modem needs --pty") };
    if (!options.pty && options.udp.isEmpty())
        return Error { QStringLiteral("give --udp ADDR:PORT or --pty (or both)") };
    // An absent option gives an empty string here, meaning no state folder or no request log.
    options.stateDir = parser.value(QStringLiteral("state"));
    options.requestLog = parser.value(QStringLiteral("request-log"));

    // Starts at 1 so that a pseudo-terminal alone defaults to one register. Example: "--udp A@5
    // --udp B" gives highest 5 and a default of 5 registers; "--registers 3" is then rejected.
    int highest = 1;
    for (const UdpEndpoint& endpoint : std::as_const(options.udp))
        highest = qMax(highest, endpoint.registerNumber);
    auto registers = readInt(parser, QStringLiteral("registers"), 1, 99);
    if (!registers)
        return registers.error();
    options.registers = registers->value_or(highest);
    if (options.registers < highest)
        return Error { QStringLiteral("--registers %1: a --udp listener serves register %2")
                           .arg(options.registers)
                           .arg(highest) };

    if (parser.isSet(QStringLiteral("identity")))
        options.identity = parser.value(QStringLiteral("identity")).toLatin1();
    if (parser.isSet(QStringLiteral("serial-number")))
        options.serialNumber = parser.value(QStringLiteral("serial-number")).toLatin1();
    if (parser.isSet(QStringLiteral("password"))) {
        const QString password = parser.value(QStringLiteral("password"));
        if (!isDigits(password))
            return bad(QStringLiteral("password"), QStringLiteral("(hidden)"),
                QStringLiteral("expected digits"));
        options.password = password.toLatin1();
    }
    // Every number is read first and checked afterwards in the listed order. The error reported is
    // therefore that of the first failing option in this list, not the first on the command line.
    auto memory = readInt(parser, QStringLiteral("memory"), 16, 256 * 1024 * 1024);
    auto keyboard = readInt(parser, QStringLiteral("keyboard-kind"), 0, 255);
    auto dropEvery = readInt(parser, QStringLiteral("drop-every"), 0, 1 << 30);
    auto corruptEvery = readInt(parser, QStringLiteral("corrupt-every"), 0, 1 << 30);
    auto nak = readInt(parser, QStringLiteral("nak"), 0, 1 << 30);
    auto synMs = readInt(parser, QStringLiteral("syn-ms"), 0, 600000);
    auto synCount = readInt(parser, QStringLiteral("syn-count"), 1, 1000);
    auto delayMs = readInt(parser, QStringLiteral("delay-ms"), 0, 600000);
    auto latencyMs = readInt(parser, QStringLiteral("latency-ms"), 0, 60000);
    auto seed = readInt(parser, QStringLiteral("seed"), 0, 0x7FFFFFFF);
    auto pluCapacity = readInt(parser, QStringLiteral("plu-capacity"), 0, 65535);
    auto memorySeed = readInt(parser, QStringLiteral("memory-seed"), 0, 0x7FFFFFFF);
    for (const auto* number : { &memory, &keyboard, &dropEvery, &corruptEvery, &nak, &synMs,
             &synCount, &delayMs, &latencyMs, &seed, &pluCapacity, &memorySeed }) {
        if (!number->ok())
            return number->error();
    }
    // The same latency is given to every listener; without --latency-ms it is 0.
    for (UdpEndpoint& endpoint : options.udp)
        endpoint.latencyMs = latencyMs->value_or(0);
    // *memory and the next two are the optionals themselves, not their values, so an absent option
    // is passed on rather than replaced by a default here.
    options.memory = *memory;
    options.keyboardKind = *keyboard;
    options.pluCapacity = *pluCapacity;
    // The seed is copied only when --memory-seed was given; otherwise options.memorySeed keeps its
    // value.
    if (*memorySeed)
        options.memorySeed = quint32(**memorySeed);

    auto dropRequests = readRate(parser, QStringLiteral("drop"));
    auto dropReplies = readRate(parser, QStringLiteral("drop-replies"));
    auto corrupt = readRate(parser, QStringLiteral("corrupt"));
    // Same pattern as the integers: the first failing rate in this list is returned.
    for (const auto* rate : { &dropRequests, &dropReplies, &corrupt }) {
        if (!rate->ok())
            return rate->error();
    }

    FaultSettings& faults = options.faults;
    faults.dropRequests = *dropRequests;
    faults.dropReplies = *dropReplies;
    faults.corrupt = *corrupt;
    // Absent counts become 0, which turns the fault off. The exceptions are synCount, which
    // defaults to 1 SYN per request, and the seed, which defaults to 1.
    faults.dropEvery = dropEvery->value_or(0);
    faults.corruptEvery = corruptEvery->value_or(0);
    faults.nak = nak->value_or(0);
    faults.echo = parser.isSet(QStringLiteral("echo"));
    faults.synMs = synMs->value_or(0);
    faults.synCount = synCount->value_or(1);
    faults.delayMs = delayMs->value_or(0);
    faults.repeatLines = parser.isSet(QStringLiteral("repeat-lines"));
    faults.refuseAll = parser.isSet(QStringLiteral("refuse"));
    for (const QString& request : parser.values(QStringLiteral("refuse-on"))) {
        // An empty --refuse-on value is rejected; every other value is kept as Latin-1 bytes.
        if (request.isEmpty())
            return bad(
                QStringLiteral("refuse-on"), request, QStringLiteral("expected request letters"));
        faults.refuseOn.append(request.toLatin1());
    }
    faults.wrongPassword = parser.isSet(QStringLiteral("wrong-password"));
    for (const QString& value : parser.values(QStringLiteral("fiscal-error"))) {
        // The last ":" splits the request prefix from the code, which is read in base 0. Example:
        // "PW:0x84" gives prefix "PW" and code 132, and "PW:132" gives the same. A value with no
        // colon, or with the colon first, leaves ok false and is rejected.
        const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        const uint code = colon > 0 ? value.mid(colon + 1).toUInt(&ok, 0) : 0;
        if (!ok || code < 0x80 || code > 0xFF)
            return bad(QStringLiteral("fiscal-error"), value,
                QStringLiteral("expected REQ:CODE with CODE 0x80..0xFF"));
        faults.fiscalErrors.append({ value.left(colon).toLatin1(), quint8(code) });
    }
    faults.seed = quint32(seed->value_or(1));
    return options;
}
