/*
 * Runs Simulator instances on loopback UDP addresses or on a pseudo-terminal and talks to them
 * through the test clients, checking which register answers, what arrives on the line, and the
 * effect of faults set with setFaults while the simulator runs. Each test starts the simulator
 * first and stops if start() does not report ok, and reads registers afterwards through
 * withRegister by their number. Further cases cover the modem dialogue on the pty, state saved to
 * a folder and loaded by a new simulator, and a listener whose address is already taken.
 */
#include "LineClient.h"

#include "regsim/Simulator.h"

#include "common/FrameEncoder.h"

#include "TestHome.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

using namespace tillwise;

namespace {

// The plain acknowledgement; Syn is what a register set to answer late sends before its answer.
const QByteArray Ack(1, '\x06');
const QByteArray Syn(1, '\x16');

// High byte first, as the register's requests expect.
QByteArray be16(int value)
{
    QByteArray bytes;
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
    return bytes;
}

// Same layout as in the register tests: letters, be16 file, be16 record, one block byte, then the
// payload.
QByteArray block(
    const char* request, int file, int record, int blockIndex, const QByteArray& data = {})
{
    return QByteArray(request) + be16(file) + be16(record) + char(blockIndex) + data;
}

// Numbers the endpoints 1, 2 and onward in the order given and runs one register per endpoint;
// parseUdp's result is used unchecked, so each endpoint string must parse.
SimOptions udpOptions(std::initializer_list<const char*> endpoints)
{
    SimOptions options;
    int number = 0;
    for (const char* endpoint : endpoints)
        options.udp.append(*SimOptions::parseUdp(QString::fromLatin1(endpoint), ++number));
    options.registers = number;
    return options;
}

// One pty serves every register; modem puts the modem dialogue in front of the frames.
SimOptions ptyOptions(int registers = 1, bool modem = false)
{
    SimOptions options;
    options.pty = true;
    options.modem = modem;
    options.registers = registers;
    return options;
}

TEST(Simulator, EachUdpAddressIsItsOwnRegister)
{
    // Port 0 lets the system pick a free port, which udpPort reports by index; the second endpoint
    // carries @2, and its requests are sent with XX in front.
    Simulator simulator(udpOptions({ "127.0.0.2:0", "127.0.0.3:0@2" }));
    ASSERT_TRUE(simulator.start().ok());
    const QHostAddress first(QStringLiteral("127.0.0.2")), second(QStringLiteral("127.0.0.3"));
    UdpClient client;

    EXPECT_EQ(client.ask(first, simulator.udpPort(0), block("PW", 256, 1, 0, "one")), Ack);
    EXPECT_EQ(client.ask(second, simulator.udpPort(1), "XX" + block("PW", 256, 1, 0, "two")), Ack);
    EXPECT_EQ(client.ask(first, simulator.udpPort(0), block("PR", 256, 1, 0)),
        block("PR", 256, 1, 0, "one"));
    EXPECT_EQ(client.ask(second, simulator.udpPort(1), "XX" + block("PR", 256, 1, 0)),
        block("PR", 256, 1, 0, "two"));
    // Register 2 is the second endpoint's register and keeps its own write apart from the first's.
    EXPECT_EQ(simulator.withRegister(
                  2, [](SimRegister& r) { return r.state().files.value(256).value(1).value(0); }),
        QByteArray("two"));
}

TEST(Simulator, SerialLineAnswersByRegisterAddress)
{
    // Three registers share one pty and are told apart by the address a frame carries.
    Simulator simulator(ptyOptions(3));
    ASSERT_TRUE(simulator.start().ok());
    ASSERT_TRUE(simulator.ptyPath().startsWith(QStringLiteral("/dev/pts/")));
    SerialClient line;
    ASSERT_TRUE(line.open(simulator.ptyPath()));

    // Payload bytes that the frame codes (DLE, ETX, zero and 0xFF runs) arrive whole.
    const QByteArray data
        = QByteArray("\x10\x03\x10\x02", 4) + QByteArray(300, '\0') + QByteArray(40, '\xFF');
    // send takes the payload, whether to add the variant prefix, and the target register address,
    // here 2.
    ASSERT_TRUE(line.send(block("PW", 5000, 9, 0, data), false, 2));
    EXPECT_EQ(line.receive(1000), Ack);
    ASSERT_TRUE(line.send(block("PR", 5000, 9, 0), true, 2)); // variant prefix in front
    EXPECT_EQ(line.receive(1000), block("PR", 5000, 9, 0, data));
    EXPECT_EQ(simulator.withRegister(
                  2, [](SimRegister& r) { return r.state().files.value(5000).value(9).value(0); }),
        data);

    // Register 5 is not on this simulator: another device would answer.
    ASSERT_TRUE(line.send("CV", false, 5));
    EXPECT_EQ(line.receive(200), std::nullopt);
    // Without an address the first register answers.
    ASSERT_TRUE(line.send(block("PR", 5000, 9, 0)));
    // Register 1 has no such record, so it answers with a zero-filled 43-byte block.
    EXPECT_EQ(line.receive(1000), block("PR", 5000, 9, 0, QByteArray(43, '\0')));
}

TEST(Simulator, SerialFaultsShowOnTheLine)
{
    Simulator simulator(ptyOptions());
    ASSERT_TRUE(simulator.start().ok());
    SerialClient line;
    ASSERT_TRUE(line.open(simulator.ptyPath()));

    FaultSettings faults;
    // Corrupting every answer makes each frame fail its checksum, so feeding the raw bytes never
    // completes a frame.
    faults.corruptEvery = 1;
    simulator.setFaults(faults);
    ASSERT_TRUE(line.send("CC"));
    const QByteArray raw = line.readRaw(200);
    ASSERT_FALSE(raw.isEmpty());
    FrameDecoder decoder;
    for (const char byte : raw)
        EXPECT_FALSE(decoder.feed(quint8(byte))); // the checksum no longer fits

    faults = {};
    faults.echo = true;
    simulator.setFaults(faults);
    // With echo on, the line first gives back the request's own frame, byte for byte as
    // FrameEncoder builds it.
    ASSERT_TRUE(line.send("CV", true));
    EXPECT_EQ(line.readRaw(200), FrameEncoder::serialFrame("CV", true, 0));
    ASSERT_TRUE(line.send("CV", true));
    EXPECT_TRUE(line.receive(1000).value_or(QByteArray()).startsWith("CV"));

    faults = {};
    // Two SYNs 100 ms apart come before the ACK: the first after about 100 ms and the ACK after
    // about 300 ms, each check allowing 10 ms of slack.
    faults.synMs = 100;
    faults.synCount = 2;
    simulator.setFaults(faults);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(line.send("LO"));
    EXPECT_EQ(line.receive(1000), Syn);
    EXPECT_GE(timer.elapsed(), 90);
    EXPECT_EQ(line.receive(1000), Syn);
    EXPECT_EQ(line.receive(1000), Ack);
    EXPECT_GE(timer.elapsed(), 290);
}

TEST(Simulator, DelayAndDropShowOverUdp)
{
    Simulator simulator(udpOptions({ "127.0.0.4:0" }));
    ASSERT_TRUE(simulator.start().ok());
    const QHostAddress address(QStringLiteral("127.0.0.4"));
    UdpClient client;

    FaultSettings faults;
    // With a 250 ms delay nothing arrives within 100 ms, and the ACK comes no earlier than 240 ms
    // after the send.
    faults.delayMs = 250;
    simulator.setFaults(faults);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(client.send(address, simulator.udpPort(0), "LO"));
    EXPECT_EQ(client.receive(100), std::nullopt);
    EXPECT_EQ(client.receive(1000), Ack);
    EXPECT_GE(timer.elapsed(), 240);

    faults = {};
    // Every second answer is dropped: the first request gets its ACK, the second waits 300 ms in
    // vain, and the third is answered again.
    faults.dropEvery = 2;
    simulator.setFaults(faults);
    EXPECT_EQ(client.ask(address, simulator.udpPort(0), "LO", 300), Ack);
    EXPECT_EQ(client.ask(address, simulator.udpPort(0), "LO", 300), std::nullopt);
    EXPECT_EQ(client.ask(address, simulator.udpPort(0), "LO", 300), Ack);
}

TEST(Simulator, ModemMustBeDialledBeforeFramesPass)
{
    Simulator simulator(ptyOptions(1, true));
    ASSERT_TRUE(simulator.start().ok());
    SerialClient line;
    ASSERT_TRUE(line.open(simulator.ptyPath()));

    // Before dialling, the modem echoes commands and answers OK, and frames sent to it get no
    // answer.
    ASSERT_TRUE(line.writeRaw("ATZ\r\n"));
    EXPECT_EQ(line.readRaw(200), QByteArray("ATZ\r\r\nOK\r\n"));
    ASSERT_TRUE(line.send("CV"));
    EXPECT_EQ(line.receive(200), std::nullopt);

    // Dialling connects, and from then on frames reach the register.
    ASSERT_TRUE(line.writeRaw("ATD0123456\r\n"));
    EXPECT_TRUE(line.readRaw(200).contains("\r\nCONNECT"));
    ASSERT_TRUE(line.send("CV"));
    EXPECT_TRUE(line.receive(1000).value_or(QByteArray()).startsWith("CV"));

    QThread::msleep(250); // the modem takes "+++" as an escape only after a silent guard time
    ASSERT_TRUE(line.writeRaw("+++"));
    EXPECT_EQ(line.readRaw(200), QByteArray("\r\nOK\r\n"));
    // ATH0 hangs up, after which frames are ignored again.
    ASSERT_TRUE(line.writeRaw("ATH0\r\n"));
    EXPECT_TRUE(line.readRaw(200).endsWith("\r\nOK\r\n"));
    ASSERT_TRUE(line.send("CV"));
    EXPECT_EQ(line.receive(200), std::nullopt);
}

TEST(Simulator, StateFolderCarriesEveryRegisterOver)
{
    TestHome home;
    SimOptions options = udpOptions({ "127.0.0.5:0", "127.0.0.6:0" });
    // Both simulators in this test use the same state folder.
    options.stateDir = home.file("state");
    {
        Simulator simulator(options);
        ASSERT_TRUE(simulator.start().ok());
        UdpClient client;
        ASSERT_EQ(client.ask(QHostAddress(QStringLiteral("127.0.0.6")), simulator.udpPort(1),
                      block("PW", 1900, 4, 0, "group")),
            Ack);
        // State is saved after stop(), and the block ends before the second simulator starts on
        // the same addresses.
        simulator.stop();
        ASSERT_TRUE(simulator.saveState().ok());
    }
    options.identity = "G4151115 Reloaded";
    Simulator simulator(options);
    ASSERT_TRUE(simulator.start().ok());
    UdpClient client;
    EXPECT_EQ(client.ask(QHostAddress(QStringLiteral("127.0.0.6")), simulator.udpPort(1),
                  block("PR", 1900, 4, 0)),
        block("PR", 1900, 4, 0, "group"));
    // Register 1 never got the write, so it reads a 28-byte zero block: the saved state stays
    // separate per register.
    EXPECT_EQ(client.ask(QHostAddress(QStringLiteral("127.0.0.5")), simulator.udpPort(0),
                  block("PR", 1900, 4, 0)),
        block("PR", 1900, 4, 0, QByteArray(28, '\0')));
    // Options given again win over the saved state.
    EXPECT_EQ(simulator.withRegister(1, [](SimRegister& r) { return r.state().identityText; }),
        QByteArray("G4151115 Reloaded"));
}

TEST(Simulator, ListenerThatCannotBindIsAnError)
{
    Simulator first(udpOptions({ "127.0.0.7:0" }));
    ASSERT_TRUE(first.start().ok());
    // The second simulator asks for the exact address and port the first already holds.
    Simulator second(udpOptions(
        { QStringLiteral("127.0.0.7:%1").arg(first.udpPort(0)).toLatin1().constData() }));
    const Status status = second.start();
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().text.contains(QStringLiteral("cannot listen on 127.0.0.7")));
}

} // namespace
