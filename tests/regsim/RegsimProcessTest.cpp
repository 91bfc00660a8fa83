/*
 * Runs the regsim program end to end. With --pty its first output line names the pseudo-terminal,
 * where a block written to register 2 is answered; after SIGTERM a second run on the same state
 * folder reads that block back. With two --udp addresses it prints one line per address with its
 * port and register number, and it applies --nak and --identity. --help lists every option, and
 * each bad option list ends with exit code 2 and a matching message.
 */
#include "RegsimProcess.h"
#include "LineClient.h"

#include "TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const QByteArray Ack(1, '\x06');

// File and record go high byte first, two bytes each, then one block-index byte: block("PW", 300,
// 2, 0) gives PW, 0x01, 0x2C, 0x00, 0x02, 0x00.
QByteArray block(
    const char* request, int file, int record, int blockIndex, const QByteArray& data = {})
{
    QByteArray bytes(request);
    bytes.append(char(file >> 8))
        .append(char(file & 0xFF))
        .append(char(record >> 8))
        .append(char(record & 0xFF));
    return bytes + char(blockIndex) + data;
}

TEST(RegsimProcess, PrintsThePseudoTerminalFirstAndAnswersOnIt)
{
    TestHome home;
    const QString state = home.file("state");
    {
        // Scoped so this process has ended and saved before the second starts on the same state
        // folder.
        RegsimProcess regsim({ QStringLiteral("--pty"), QStringLiteral("--registers"),
            QStringLiteral("2"), QStringLiteral("--state"), state });
        ASSERT_TRUE(regsim.started());
        const QString first = regsim.line();
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("^pty: (/dev/pts/\\d+)$")).match(first);
        ASSERT_TRUE(match.hasMatch()) << first.toStdString();

        SerialClient line;
        ASSERT_TRUE(line.open(match.captured(1)));
        // Register number 2 goes into the frame, one of the two registers started.
        ASSERT_TRUE(line.send(block("PW", 300, 2, 0, "level two"), false, 2));
        EXPECT_EQ(line.receive(2000), Ack);
        EXPECT_EQ(regsim.terminate(), 0);
    }
    // The state saved on SIGTERM is there for the next start.
    RegsimProcess regsim({ QStringLiteral("--pty"), QStringLiteral("--registers"),
        QStringLiteral("2"), QStringLiteral("--state"), state });
    ASSERT_TRUE(regsim.started());
    // Drops the "pty: " prefix.
    const QString path = regsim.line().mid(5);
    SerialClient line;
    ASSERT_TRUE(line.open(path));
    ASSERT_TRUE(line.send(block("PR", 300, 2, 0), false, 2));
    EXPECT_EQ(line.receive(2000), block("PR", 300, 2, 0, "level two"));
    EXPECT_EQ(regsim.terminate(), 0);
}

TEST(RegsimProcess, AnswersOnLoopbackAddressesWithItsFaults)
{
    // Port 0 lets each address get a free port, which the program then prints.
    RegsimProcess regsim({ QStringLiteral("--udp"), QStringLiteral("127.0.0.8:0"),
        QStringLiteral("--udp"), QStringLiteral("127.0.0.9:0"), QStringLiteral("--nak"),
        QStringLiteral("1"), QStringLiteral("--identity"), QStringLiteral("G4161231 Process") });
    ASSERT_TRUE(regsim.started());
    QList<quint16> ports;
    // The lines must follow the order of the --udp options, numbering the registers from 1.
    for (int i = 0; i < 2; ++i) {
        const QRegularExpressionMatch match = QRegularExpression(
            QStringLiteral("^udp: 127\\.0\\.0\\.%1:(\\d+) register %2$").arg(8 + i).arg(i + 1))
                                                  .match(regsim.line());
        ASSERT_TRUE(match.hasMatch());
        ports.append(quint16(match.captured(1).toUInt()));
    }
    UdpClient client;
    const QHostAddress second(QStringLiteral("127.0.0.9"));
    // With --nak 1 the first CH is refused and the second is answered; the identity text sits at
    // offset 48.
    EXPECT_EQ(client.ask(second, ports[1], "CH"), QByteArray(1, '\x15'));
    const QByteArray identity = client.ask(second, ports[1], "CH").value_or(QByteArray());
    EXPECT_EQ(identity.mid(48, 16), QByteArray("G4161231 Process"));
    EXPECT_EQ(regsim.terminate(), 0);
}

TEST(RegsimProcess, HelpListsTheOptionsAndBadOptionsFail)
{
    {
        RegsimProcess regsim({ QStringLiteral("--help") });
        ASSERT_TRUE(regsim.process().waitForFinished(5000));
        const QString help = QString::fromLocal8Bit(regsim.process().readAllStandardOutput());
        for (const char* option : { "--udp", "--pty", "--state", "--identity", "--memory",
                 "--keyboard-kind", "--password", "--modem", "--drop", "--corrupt", "--nak",
                 "--syn-ms", "--echo", "--repeat-lines", "--delay-ms", "--registers", "--refuse",
                 "--wrong-password", "--fiscal-error", "--seed" })
            EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    }
    struct Bad {
        QStringList arguments;
        const char* message;
    };
    // Each case pairs an argument list with text its error output must contain.
    const Bad cases[] = {
        { {}, "give --udp" },
        { { QStringLiteral("--udp"), QStringLiteral("127.0.0.1") }, "expected ADDR:PORT" },
        { { QStringLiteral("--udp"), QStringLiteral("::1:2030") }, "IPv4" },
        { { QStringLiteral("--pty"), QStringLiteral("--drop"), QStringLiteral("1.5") },
            "share from 0 to 1" },
        { { QStringLiteral("--pty"), QStringLiteral("--password"), QStringLiteral("12ab") },
            "expected digits" },
        { { QStringLiteral("--pty"), QStringLiteral("--fiscal-error"), QStringLiteral("PW:0x20") },
            "0x80..0xFF" },
        { { QStringLiteral("--modem") }, "--modem needs --pty" },
        { { QStringLiteral("--udp"), QStringLiteral("127.0.0.1:0@3"), QStringLiteral("--registers"),
              QStringLiteral("2") },
            "serves register 3" },
    };
    for (const Bad& bad : cases) {
        RegsimProcess regsim(bad.arguments);
        ASSERT_TRUE(regsim.process().waitForFinished(5000));
        EXPECT_EQ(regsim.process().exitCode(), 2) << bad.message;
        const QString error = QString::fromLocal8Bit(regsim.process().readAllStandardError());
        EXPECT_TRUE(error.contains(QLatin1String(bad.message))) << error.toStdString();
        // Checked for every case, though only the password case passes these digits.
        EXPECT_FALSE(error.contains(QLatin1String("12ab"))); // a password is never echoed
    }
}

} // namespace
