// The PC's transaction rules against the simulated register, in the test's process and as
// a separate program, over UDP and over a pseudo-terminal.
#include "RegsimProcess.h"

#include "regsim/Simulator.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "comms/LinkSettings.h"
#include "comms/RegisterLink.h"
#include "comms/SerialTransport.h"
#include "comms/UdpTransport.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

using namespace tillwise::base;
using namespace tillwise::comms;

namespace {

const QByteArray Ack(1, '\x06');

/// Counts what the link shows in the count field.
class CountWatcher final : public LinkObserver {
public:
    void countText(const QString& text) override { texts.append(text); }
    QStringList texts;
};

/// One simulated register for a test, in the process or as a program, on UDP or a pty.
class Peer final {
public:
    Peer(bool asProcess, bool serial, const QStringList& faults)
        : m_serial(serial)
    {
        QStringList arguments = faults;
        arguments << (serial
                ? QStringList { QStringLiteral("--pty") }
                : QStringList { QStringLiteral("--udp"), QStringLiteral("127.0.0.20:0") });
        if (asProcess) {
            m_process = std::make_unique<RegsimProcess>(arguments);
            if (!m_process->started())
                return;
            const QString line = m_process->line();
            if (serial) {
                if (line.startsWith(QStringLiteral("pty: ")))
                    m_ptyPath = line.mid(5);
            } else {
                const auto match
                    = QRegularExpression(QStringLiteral(":(\\d+) register")).match(line);
                m_port = quint16(match.captured(1).toUInt());
            }
            return;
        }
        QCommandLineParser parser;
        SimOptions::declare(parser);
        if (!parser.parse(QStringList { QStringLiteral("regsim") } + arguments))
            return;
        auto options = SimOptions::read(parser);
        if (!options)
            return;
        m_simulator = std::make_unique<Simulator>(*options);
        if (!m_simulator->start())
            return;
        m_ptyPath = m_simulator->ptyPath();
        m_port = m_simulator->udpPort(0);
    }

    bool ready() const { return m_serial ? !m_ptyPath.isEmpty() : m_port != 0; }

    std::unique_ptr<Transport> transport() const
    {
        if (m_serial)
            return std::make_unique<SerialTransport>(m_ptyPath, 115200);
        auto udp = std::make_unique<UdpTransport>();
        udp->setTarget(QHostAddress(QStringLiteral("127.0.0.20")), m_port);
        return udp;
    }

private:
    bool m_serial;
    std::unique_ptr<RegsimProcess> m_process;
    std::unique_ptr<Simulator> m_simulator;
    QString m_ptyPath;
    quint16 m_port = 0;
};

struct Form {
    const char* name;
    bool asProcess;
    bool serial;
};

void PrintTo(const Form& form, std::ostream* out)
{
    *out << form.name;
}

class Transact : public ::testing::TestWithParam<Form> {
protected:
    /// Runs one transaction against a register with the given faults.
    struct Run {
        QByteArray reply;
        int error = 0;
        int sends = 0;
        qint64 elapsedMs = 0;
        QStringList counts;
    };
    Run run(const QStringList& faults, const QByteArray& request, int timeoutMs)
    {
        Peer peer(GetParam().asProcess, GetParam().serial, faults);
        EXPECT_TRUE(peer.ready());
        auto transport = peer.transport();
        EXPECT_TRUE(transport->open().ok());
        RegisterLink link(*transport);
        link.setBaudIndex(7);
        CountWatcher watcher;
        link.setObserver(&watcher);
        QElapsedTimer timer;
        timer.start();
        Run result;
        result.reply = link.transact(request, timeoutMs);
        result.elapsedMs = timer.elapsed();
        result.error = link.error();
        result.sends = link.framesSent();
        result.counts = watcher.texts;
        transport->close();
        return result;
    }
};

TEST_P(Transact, NakIsResentAndTheAckAccepted)
{
    const Run result = run({ QStringLiteral("--nak"), QStringLiteral("1") }, "LO", 2000);
    EXPECT_EQ(result.error, LinkError::None);
    EXPECT_EQ(result.reply, Ack);
    EXPECT_EQ(result.sends, 2);
    EXPECT_TRUE(result.counts.contains(QStringLiteral("RETRY 1")));
}

TEST_P(Transact, FiveNaksInARowTimeOut)
{
    constexpr int timeoutMs = 20000;
    const Run result = run({ QStringLiteral("--nak"), QStringLiteral("5") }, "LO", timeoutMs);
    EXPECT_EQ(result.error, LinkError::TimeOut);
    EXPECT_EQ(uiText(TextId::TimeOut), QStringLiteral("Time Out !!"));
    EXPECT_TRUE(result.reply.isEmpty());
    EXPECT_EQ(result.sends, 5);
    // A NAK resends at once, it never waits the time-out: all five sends fit in one.
    EXPECT_LT(result.elapsedMs, timeoutMs);
}

TEST_P(Transact, SynKeepsTheTransactionAlive)
{
    // The answer comes 3 s after the request, the time-out is 2 s: the SYN at 1.5 s
    // stretches the wait so that the request is not sent again.
    const Run result = run({ QStringLiteral("--syn-ms"), QStringLiteral("1500") }, "LO", 2000);
    EXPECT_EQ(result.error, LinkError::None);
    EXPECT_EQ(result.reply, Ack);
    EXPECT_EQ(result.sends, 1);
    EXPECT_GE(result.elapsedMs, 2900);
    EXPECT_TRUE(result.counts.contains(QStringLiteral("SYNC")));
}

TEST_P(Transact, EchoCostsATryOnlyOnASerialLine)
{
    // The first sending comes back as an echo, the next four are refused with NAK: five
    // sends end a serial transaction, while the network's first echo is free.
    const Run result = run(
        { QStringLiteral("--echo"), QStringLiteral("--nak"), QStringLiteral("4") }, "LO", 2000);
    if (GetParam().serial) {
        EXPECT_EQ(result.error, LinkError::TimeOut);
        EXPECT_EQ(result.sends, 5);
    } else {
        EXPECT_EQ(result.error, LinkError::None);
        EXPECT_EQ(result.reply, Ack);
        EXPECT_EQ(result.sends, 6);
    }
}

TEST_P(Transact, FiveLossesTimeOut)
{
    const Run result = run({ QStringLiteral("--drop"), QStringLiteral("1") }, "CV", 300);
    EXPECT_EQ(result.error, LinkError::TimeOut);
    EXPECT_EQ(result.sends, 5);
    EXPECT_GE(result.elapsedMs, 5 * 300 - 50);
}

TEST_P(Transact, CorruptAnswersAreDroppedAndTheRequestResent)
{
    // Every answer has a wrong checksum on a serial line; a datagram carries none.
    const Run result = run({ QStringLiteral("--corrupt-every"), QStringLiteral("1") }, "LO", 300);
    if (GetParam().serial) {
        EXPECT_EQ(result.error, LinkError::TimeOut);
        EXPECT_EQ(result.sends, 5);
    } else {
        EXPECT_EQ(result.reply, Ack);
        EXPECT_EQ(result.sends, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, Transact,
    ::testing::Values(Form { "inProcessUdp", false, false }, Form { "inProcessPty", false, true },
        Form { "processUdp", true, false }, Form { "processPty", true, true }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
