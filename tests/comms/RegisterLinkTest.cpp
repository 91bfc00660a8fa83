/*
 * Drives RegisterLink::transact against a ScriptedRegister, once over UDP loopback and once over a
 * pseudo-terminal. It covers resends, give-up counts, echo handling, SYN keep-alives, fiscal
 * prompts, wrong passwords, aborts and password masking in the log. Each script maps a received
 * request and its zero-based index to the answers the peer sends back. peer->requests() then shows
 * what reached the register, while RecordingObserver collects the link's status texts and accepted
 * replies. start() must run before any link use; calling it again in a loop replaces peer,
 * transport and link but keeps the same observer.
 */
#include "ScriptedRegister.h"

#include "common/LinkBytes.h"
#include "comms/LinkSettings.h"
#include "comms/RegisterLink.h"
#include "comms/SerialTransport.h"
#include "comms/UdpTransport.h"

#include "ScriptedPrompter.h"
#include "WaitFor.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::comms;

namespace {

using Kind = ScriptedRegister::Kind;
using Answers = QList<ScriptedRegister::Answer>;

// Single control bytes taken from LinkBytes; a bare ACK, NAK, SYN or EOT is a complete answer.
const QByteArray Ack(1, static_cast<char>(LinkBytes::Ack));
const QByteArray Nak(1, static_cast<char>(LinkBytes::Nak));
const QByteArray Syn(1, static_cast<char>(LinkBytes::Syn));
const QByteArray Eot(1, static_cast<char>(LinkBytes::Eot));

// An ACK followed by one code byte: ':' means a wrong password, and the 0x8x codes in the fiscal
// test each bring up a prompt.
QByteArray ackWith(int code)
{
    return Ack + QByteArray(1, static_cast<char>(code));
}

// A read request for file 5, record 1, block 0.
const QByteArray ReadRequest("PR\x00\x05\x00\x01\x00", 7);

// counts receives texts such as "RETRY 1" and "SYNC", fileNames the time-out text, and accepted
// counts the replies the link took.
class RecordingObserver final : public LinkObserver {
public:
    void countText(const QString& text) override { counts.append(text); }
    void fileNameText(const QString& text) override { fileNames.append(text); }
    void replyAccepted() override { ++accepted; }
    QStringList counts;
    QStringList fileNames;
    int accepted = 0;
};

// The PC side of a link to a scripted register over UDP loopback or a pseudo-terminal.
class RegisterLinkTest : public ::testing::TestWithParam<Kind> {
protected:
    // With an address of 0 requests go out bare; with 7, a serial request goes out as "#07" plus
    // the request. The 115200 baud rate also appears in the serial place text.
    void start(ScriptedRegister::Script script, int address = 0)
    {
        peer = std::make_unique<ScriptedRegister>(GetParam(), std::move(script));
        if (GetParam() == Kind::Udp) {
            auto udp = std::make_unique<UdpTransport>();
            ASSERT_TRUE(udp->open().ok());
            // Requests go to whatever port the scripted peer bound.
            udp->setTarget(QHostAddress::LocalHost, peer->port());
            transport = std::move(udp);
        } else {
            auto serial = std::make_unique<SerialTransport>(peer->slavePath(), 115200);
            ASSERT_TRUE(serial->open().ok());
            transport = std::move(serial);
        }
        link = std::make_unique<RegisterLink>(*transport);
        // The base time-out follows the baud index; at index 3 the network time-out is corrected
        // (see NetworkTimeOutIsCorrectedBelowBaudIndex6).
        link->setBaudIndex(7);
        link->setAddress(address);
        link->setObserver(&observer);
    }
    bool network() const { return GetParam() == Kind::Udp; }

    std::unique_ptr<ScriptedRegister> peer;
    std::unique_ptr<Transport> transport;
    std::unique_ptr<RegisterLink> link;
    RecordingObserver observer;
};

TEST_P(RegisterLinkTest, ResendsOnNakAndAcceptsAck)
{
    // The first sending is NAKed and the second ACKed: two identical requests, one "RETRY 1", one
    // accepted reply.
    start([](const QByteArray&, int index) {
        return Answers { ScriptedRegister::reply(index == 0 ? Nak : Ack) };
    });
    EXPECT_EQ(link->transact("CC", 1000), Ack);
    EXPECT_EQ(link->error(), LinkError::None);
    EXPECT_EQ(peer->requests(), (QList<QByteArray> { "CC", "CC" }));
    EXPECT_EQ(observer.counts, QStringList { QStringLiteral("RETRY 1") });
    EXPECT_EQ(observer.accepted, 1);
}

TEST_P(RegisterLinkTest, GivesUpAfterFiveSends)
{
    struct Case {
        const char* name;
        ScriptedRegister::Script script;
        QByteArray request;
        int timeoutMs;
        bool stale; // a stale first reply on a network gives its try back once
    };
    const Case cases[] = {
        { "five NAKs",
            [](const QByteArray&, int) { return Answers { ScriptedRegister::reply(Nak) }; }, "CH",
            20000, false },
        { "five losses", [](const QByteArray&, int) { return Answers {}; }, "CH", 80, false },
        { "read answered for another record",
            [](const QByteArray& request, int) {
                QByteArray other = request;
                // Raising byte 5 of the request makes the reply belong to another record, so the
                // link does not accept it.
                other[5] = static_cast<char>(other[5] + 1);
                return Answers { ScriptedRegister::reply(other + "data") };
            },
            ReadRequest, 20000, true },
        { "write answered with data",
            [](const QByteArray&, int) { return Answers { ScriptedRegister::reply("PWxx") }; },
            QByteArray("PW\x00\x05\x00\x01\x00zz", 9), 20000, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.script);
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(link->transact(c.request, c.timeoutMs).isEmpty());
        EXPECT_EQ(link->error(), LinkError::TimeOut);
        // On a network the first stale reply gives its try back once, so there is a sixth send; on
        // serial five is the limit.
        const int sends = c.stale && network() ? 6 : 5;
        EXPECT_EQ(peer->requests().size(), sends);
        // One retry text for each resend after the first send: five sends give four texts.
        EXPECT_EQ(observer.counts.size(), 4);
        EXPECT_EQ(observer.accepted, 0);
        if (std::string(c.name) == "five losses") {
            EXPECT_GE(clock.elapsed(), 5 * c.timeoutMs);
        } else {
            // Each resend went out at once: all of them fit in a single time-out.
            EXPECT_LT(clock.elapsed(), c.timeoutMs);
        }
        // The observer outlives each start(), so the texts from this case are cleared before the
        // next.
        observer.counts.clear();
    }
}

TEST_P(RegisterLinkTest, TimeOutTellsWhereTheRegisterDidNotAnswer)
{
    start([](const QByteArray&, int) { return Answers {}; });
    EXPECT_TRUE(link->transact("CH", 40).isEmpty());
    ASSERT_EQ(link->error(), LinkError::TimeOut);
    // On UDP the place is the host and port; on serial it is the device path and the baud rate.
    const QString place = network() ? QStringLiteral("UDP 127.0.0.1:%1").arg(peer->port())
                                    : peer->slavePath() + QStringLiteral(", 115200 baud");
    EXPECT_EQ(transport->place(), place);
    EXPECT_EQ(observer.fileNames, QStringList { QStringLiteral("Time Out !!  ") + place });
}

TEST_P(RegisterLinkTest, EmptyPluIndexPositionIsTakenAsTheAnswer)
{
    // A read by PLU index: position 3, no PLU record asked for. A register answers it with
    // these 9 bytes and the record's data, or with the 9 bytes alone for a position that
    // holds no PLU: then its answer is the request itself.
    const QByteArray request("PR\x00\xf4\x00\x03\x00\x00\x00", 9);
    // A full answer: the request's first seven bytes followed by record data, as opposed to the
    // 9-byte request coming back alone.
    const QByteArray record = request.left(7) + QByteArray("\x00\x2a", 2) + QByteArray(194, 'p');
    struct Case {
        const char* name;
        int address;
        bool variant;
        bool echoFirst; // the first sending comes back as it went out
        QByteArray answer;
        int serialSends;
        int networkSends;
    };
    const Case cases[] = {
        // Nothing tells the two apart but a second sending that gets the same again.
        { "plain link", 0, false, false, request, 2, 2 },
        { "plain link, echo before the record", 0, false, true, record, 2, 2 },
        { "plain link, echo before the empty answer", 0, false, true, request, 2, 2 },
        // An echo carries the register address or the prefix, an answer never does.
        { "addressed serial line", 7, false, false, request, 1, 2 },
        { "protocol variant", 0, true, false, request, 1, 1 },
        { "protocol variant, echo before the empty answer", 0, true, true, request, 2, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(
            [&c](const QByteArray&, int index) {
                return Answers { c.echoFirst && index == 0 ? ScriptedRegister::echoed()
                                                           : ScriptedRegister::reply(c.answer) };
            },
            c.address);
        // With the variant on, requests carry an "XX" prefix (see
        // EchoInTheProtocolVariantIsStale), so a bare answer can be told from an echo.
        link->setVariant(c.variant);
        EXPECT_EQ(link->transact(request, 1000), c.answer);
        EXPECT_EQ(link->error(), LinkError::None);
        // On serial, the "#07" an echo would carry settles it in one send; a datagram carries no
        // address, so the network needs a second sending.
        EXPECT_EQ(peer->requests().size(), network() ? c.networkSends : c.serialSends);
    }
}

TEST_P(RegisterLinkTest, SynKeepsTheTransactionAliveScaled)
{
    // Each SYN arrives 150 ms after the previous reply, inside the 200 ms time-out, and restarts
    // the wait. The final ACK comes about 600 ms after the request with a single send, and the
    // three SYNs give three count texts.
    start([](const QByteArray&, int) {
        return Answers { ScriptedRegister::reply(Syn, 150), ScriptedRegister::reply(Syn, 150),
            ScriptedRegister::reply(Syn, 150), ScriptedRegister::reply(Ack, 150) };
    });
    EXPECT_EQ(link->transact("CC", 200), Ack);
    EXPECT_EQ(peer->requests().size(), 1);
    EXPECT_EQ(observer.counts.size(), 3);
}

// On serial the echo uses up one of the five tries; on a network the echo of the first send does
// not, so six requests arrive.
TEST_P(RegisterLinkTest, EchoCostsATryOnSerialButNotAfterTheFirstNetworkSend)
{
    // The register echoes the first request and refuses every later one.
    start([](const QByteArray&, int index) {
        return Answers { index == 0 ? ScriptedRegister::echoed() : ScriptedRegister::reply(Nak) };
    });
    EXPECT_TRUE(link->transact("CV", 1000).isEmpty());
    EXPECT_EQ(link->error(), LinkError::TimeOut);
    EXPECT_EQ(peer->requests().size(), network() ? 6 : 5);
}

TEST_P(RegisterLinkTest, EchoWithRegisterAddressIsStaleOnSerial)
{
    start(
        [](const QByteArray& request, int index) {
            return Answers { index == 0 ? ScriptedRegister::echoed()
                                        : ScriptedRegister::reply(request.mid(3) + "-ok") };
        },
        7);
    const QByteArray reply = link->transact("CH", 1000);
    if (network()) {
        EXPECT_EQ(peer->requests().first(), "CH"); // datagrams carry no address
        EXPECT_EQ(peer->requests().size(), 2);
    } else {
        // The peer records the decoded frame, so on serial the address prefix is visible. The
        // second answer is that request minus its three prefix bytes plus "-ok".
        EXPECT_EQ(peer->requests().first(), "#07CH");
        EXPECT_EQ(reply, "CH-ok");
    }
}

TEST_P(RegisterLinkTest, EchoInTheProtocolVariantIsStale)
{
    start([](const QByteArray&, int index) {
        return Answers { index == 0 ? ScriptedRegister::echoed()
                                    : ScriptedRegister::reply("V-ok") };
    });
    link->setVariant(true);
    EXPECT_EQ(link->transact("CV", 1000), QByteArray("V-ok"));
    // The echo of "XXCV" is stale, so the request goes out a second time and "V-ok" is accepted.
    EXPECT_EQ(peer->requests(), (QList<QByteArray> { "XXCV", "XXCV" }));
}

TEST_P(RegisterLinkTest, AcceptsTheRightReplies)
{
    struct Case {
        const char* name;
        QByteArray request;
        QByteArray answer;
    };
    // Each reply is accepted at the first send: a read answered for the same record, EOT to a
    // write, a 512-byte identity, and a reply that has DLE ETX inside its data.
    const Case cases[] = {
        { "read reply for the same record", ReadRequest, ReadRequest + QByteArray(40, '\0') },
        { "EOT", "PW\x00\x05\x00\x01\x00", Eot },
        { "identity", "CH", QByteArray(512, 'i') },
        { "reply with DLE ETX inside", "CV", QByteArray("V\x00\x10\x03\x00K\x0A\x01", 8) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start([answer = c.answer](
                  const QByteArray&, int) { return Answers { ScriptedRegister::reply(answer) }; });
        EXPECT_EQ(link->transact(c.request, 1000), c.answer);
        EXPECT_EQ(peer->requests().size(), 1);
    }
}

TEST_P(RegisterLinkTest, WrongPasswordEndsAtOnceWithoutEot)
{
    start([](const QByteArray&, int) { return Answers { ScriptedRegister::reply(ackWith(':')) }; });
    // The wrong-password answer ends the transaction after one request without resending.
    EXPECT_TRUE(link->transact("LI1234", 1000).isEmpty());
    EXPECT_EQ(link->error(), LinkError::WrongPassword);
    const int sent = link->framesSent();
    link->endFailedJob();
    // endFailedJob sends nothing here, although it sends one EOT after other failures.
    EXPECT_EQ(link->framesSent(), sent) << "no EOT after a wrong password";
    EXPECT_EQ(peer->requests(), QList<QByteArray> { "LI1234" });
}

TEST_P(RegisterLinkTest, FailedJobSendsOneEot)
{
    start([](const QByteArray&, int) { return Answers { ScriptedRegister::reply(Nak) }; });
    EXPECT_TRUE(link->transact("CH", 1000).isEmpty());
    link->endFailedJob();
    // Five NAKed sends plus one EOT make six frames.
    EXPECT_EQ(link->framesSent(), 6);
    // The EOT reaches the peer's thread asynchronously, so the test waits for it before reading
    // requests.
    EXPECT_TRUE(waitFor([&] { return peer->requests().size() >= 6; }));
    const QList<QByteArray> seen = peer->requests();
    ASSERT_EQ(seen.size(), 6);
    EXPECT_EQ(seen.last(), Eot);
}

TEST_P(RegisterLinkTest, FiscalErrorAsksAndCancelBreaksTheJob)
{
    struct Case {
        int code;
        Prompter::Answer answer;
        QString caption;
        int error;
    };
    const Case cases[] = {
        { 0x84, Prompter::Answer::Ok, QStringLiteral("First Take Fiscal Z-Report"),
            LinkError::None },
        { 0x8E, Prompter::Answer::Cancel, QStringLiteral("Illegal Fiscal Settings"),
            LinkError::UserBreak },
        { 0x85, Prompter::Answer::Ok, QStringLiteral("Fiscal Error (5 )"), LinkError::None },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ScriptedPrompter prompter;
        prompter.script({ c.answer });
        start([code = c.code](const QByteArray&, int) {
            return Answers { ScriptedRegister::reply(ackWith(code)) };
        });
        // The request below names file 5 and record 9, which the prompt shows as "File Type : PLU"
        // and "Number : 9".
        link->setFileNamer([](int file) { return file == 5 ? QStringLiteral("PLU") : QString(); });
        link->setPrompter(&prompter);
        const QByteArray reply = link->transact(QByteArray("PW\x00\x05\x00\x09\x00zz", 9), 1000);
        // Answering OK lets the transaction return the reply; Cancel turns it into UserBreak with
        // an empty reply.
        EXPECT_EQ(link->error(), c.error);
        EXPECT_EQ(reply.isEmpty(), c.error != LinkError::None);
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.lastCaption(), c.caption);
        EXPECT_EQ(prompter.lastText(), QStringLiteral("File Type : PLU\n\rNumber : 9"));
        EXPECT_EQ(prompter.shown().first().buttons, Prompter::Buttons::OkCancel);
    }
}

TEST_P(RegisterLinkTest, AbortFromAnotherThreadEndsTheWait)
{
    // The register never answers; the break comes while the link waits for the reply.
    // Without it the link would send five times; with it the first wait is the last.
    start([](const QByteArray&, int) { return Answers {}; });
    // Waits until the first request has arrived, then sets the break while transact is still
    // waiting for the answer.
    std::thread abort([this] {
        waitFor([this] { return peer->requests().size() == 1; });
        link->setError(LinkError::UserBreak);
    });
    EXPECT_TRUE(link->transact("CH", 600).isEmpty());
    abort.join();
    EXPECT_EQ(link->error(), LinkError::UserBreak);
    EXPECT_EQ(peer->requests().size(), 1);
}

TEST_P(RegisterLinkTest, ProtocolLogMasksThePassword)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("link.log"));
    start([](const QByteArray&, int) { return Answers { ScriptedRegister::reply(Ack) }; });
    ASSERT_TRUE(link->log().setPath(path));
    // The password digits are masked with '*' in both the hex column and the text column of the
    // log line.
    EXPECT_EQ(link->transact("LI4711", 1000), Ack);
    // An empty path closes the log, so the file is complete before it is read.
    link->log().setPath(QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.contains("4711"));
    EXPECT_FALSE(text.contains("34 37 31 31"));
    EXPECT_TRUE(text.contains("> 0006  4C 49 2A 2A 2A 2A  |LI****|"));
    EXPECT_TRUE(text.contains("< 0001  06  |.|"));
}

// Runs every parameterised test once over UDP and once over a pseudo-terminal, naming each run by
// its transport.
INSTANTIATE_TEST_SUITE_P(Transports, RegisterLinkTest, ::testing::Values(Kind::Udp, Kind::Pty),
    [](const auto& info) { return info.param == Kind::Udp ? "Udp" : "Pty"; });

TEST(RegisterLink, NetworkTimeOutIsCorrectedBelowBaudIndex6)
{
    // At 9600 baud (T = 6000) a network time-out of T + x becomes 2000 + x: T - 1900
    // gives 100 ms per send, not 4100.
    ScriptedRegister peer(Kind::Udp, [](const QByteArray&, int) { return Answers {}; });
    UdpTransport udp;
    ASSERT_TRUE(udp.open().ok());
    udp.setTarget(QHostAddress::LocalHost, peer.port());
    RegisterLink link(udp);
    link.setBaudIndex(3);
    QElapsedTimer clock;
    clock.start();
    // Five sends of 100 ms each take at least 500 ms.
    EXPECT_TRUE(link.transact("CH", link.baseTimeout() - 1900).isEmpty()); // 100 ms per send
    EXPECT_GE(clock.elapsed(), 500);
    // Uncorrected, a single send would wait T - 1900 = 4100 ms.
    EXPECT_LT(clock.elapsed(), link.baseTimeout() - 1900);
}

TEST(RegisterLink, SynEvery1500MsKeepsA2000MsTransactionAlive)
{
    ScriptedRegister peer(Kind::Udp, [](const QByteArray&, int) {
        // The reply gaps are shorter than the 2000 ms time-out; together the three replies take
        // 4500 ms, yet one send is enough.
        return Answers { ScriptedRegister::reply(Syn, 1500), ScriptedRegister::reply(Syn, 1500),
            ScriptedRegister::reply(Ack, 1500) };
    });
    UdpTransport udp;
    ASSERT_TRUE(udp.open().ok());
    udp.setTarget(QHostAddress::LocalHost, peer.port());
    RegisterLink link(udp);
    link.setBaudIndex(7);
    RecordingObserver observer;
    link.setObserver(&observer);
    EXPECT_EQ(link.transact("CC", 2000), Ack);
    EXPECT_EQ(peer.requests().size(), 1);
    // Each SYN adds one "SYNC" text to the counts.
    EXPECT_EQ(observer.counts, (QStringList { QStringLiteral("SYNC"), QStringLiteral("SYNC") }));
}

} // namespace
