// The flash link's transaction rules against a scripted transport: reply forms, the
// three tries, negative acknowledgements and the failed state; the request frames and
// reply pieces of a serial line and the network's wait for a reply.
#include "FlashLink.h"
#include "FlashProgress.h"

#include "common/FrameEncoder.h"
#include "comms/LinkSettings.h"
#include "comms/Transport.h"

#include "ScriptedPrompter.h"

#include <QList>

#include <gtest/gtest.h>

#include <deque>
#include <utility>

using namespace tillwise;
using namespace tillwise::comms;

using fwload::FlashLink;
using fwload::FlashProgress;

namespace {
// What the register sends on a serial line or as datagrams: a receive first gets what
// was already waiting, then, when it waits, the next chunk.
struct Line {
    bool serial = false;
    QByteArray waiting;
    std::deque<QByteArray> chunks;
    QList<QByteArray> sent;
    QList<int> waits;
    int purges = 0;
};

class ScriptedTransport final : public Transport {
public:
    explicit ScriptedTransport(Line& line)
        : m_line(line)
    {
    }
    Status open() override { return Status::success(); }
    void close() override { }
    bool isOpen() const override { return true; }
    bool isDatagram() const override { return !m_line.serial; }
    bool send(const QByteArray& bytes) override
    {
        m_line.sent << bytes;
        return true;
    }
    QByteArray receive(int timeoutMs) override
    {
        if (!m_line.waiting.isEmpty() || timeoutMs <= 0)
            return std::exchange(m_line.waiting, {});
        m_line.waits << timeoutMs;
        if (m_line.chunks.empty())
            return {};
        QByteArray chunk = m_line.chunks.front();
        m_line.chunks.pop_front();
        return chunk;
    }
    void purge() override
    {
        ++m_line.purges;
        m_line.waiting.clear();
    }

private:
    Line& m_line;
};

QByteArray frame(const QByteArray& payload)
{
    return FrameEncoder::serialFrame(payload, false);
}

const QByteArray DleNak("\x10\x15", 2);
const QByteArray ZeroBlock(16, '\0');

struct Fixture {
    Line line;
    ScriptedPrompter prompter;
    FlashLink link { FlashProgress::none(), prompter };
    explicit Fixture(bool serial, bool raw = false)
    {
        line.serial = serial;
        link.open(std::make_unique<ScriptedTransport>(line));
        link.setRawReplies(raw);
    }
    // The reply's length, or the failure's code negated.
    int transact(
        char command, char sub, const QByteArray& data, QByteArray& reply, int maxReply = 1056)
    {
        const tillwise::Status status = link.transact(command, sub, data, reply, maxReply);
        return status.ok() ? int(reply.size()) : -status.error().code;
    }
    // A reply as the register sends it on this line.
    void answer(const QByteArray& payload)
    {
        line.chunks.push_back(line.serial ? frame(payload) : payload);
    }
};
} // namespace

TEST(FlashLink, ReplyFormsGiveStatusAndData)
{
    struct Case {
        const char* name;
        bool raw;
        QList<QByteArray> replies;
        int length;
        int status;
        QByteArray data;
    };
    const Case cases[] = {
        { "MX with ACK and data", false, { QByteArray("MX\x00\x06", 4) + "ab" }, 2, 6, "ab" },
        { "MX with NAK", false, { QByteArray("MX\x01\x15", 4) }, 0, 21, "" },
        { "bare EOT", false, { QByteArray("\x04zz", 3) }, 3, 4, QByteArray("\x04zz", 3) },
        { "M and another letter fails", false, { QByteArray("MDXI", 4) }, 0, 0, "" },
        { "stray replies are ignored", false,
            { QByteArray("\x16", 1), QByteArray("ok"), QByteArray("MX\x00\x06", 4) + "1" }, 1, 6,
            "1" },
        { "raw reply", true, { QByteArray("\x06", 1) + "id" }, 2, 6, "id" },
        { "raw EOT", true, { QByteArray("\x04", 1) }, 0, 4, "" },
    };
    for (bool serial : { false, true }) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (serial ? " (serial)" : " (network)");
            Fixture f(serial, c.raw);
            for (const QByteArray& r : c.replies)
                f.answer(r);
            QByteArray reply;
            EXPECT_EQ(f.transact('X', 'I', QByteArray("\x11", 1), reply), c.length) << name;
            EXPECT_EQ(f.link.lastStatus(), c.status) << name;
            EXPECT_EQ(reply, c.data) << name;
            ASSERT_EQ(f.line.sent.size(), 1) << name;
            const QByteArray request = c.raw ? QByteArray("XI\x11") : QByteArray("MDXI\x11");
            EXPECT_EQ(f.line.sent[0], serial ? frame(request) : request) << name;
        }
    }
}

TEST(FlashLink, SerialReplyInPiecesAfterStaleInput)
{
    const QByteArray reply = frame(QByteArray("MX\x00\x06", 4) + "ab");
    struct Case {
        const char* name;
        QByteArray waiting;
        QList<QByteArray> chunks;
    };
    const Case cases[] = {
        { "one piece", {}, { reply } },
        { "split inside", {}, { reply.left(3), reply.mid(3, 4), reply.mid(7) } },
        { "noise before", {}, { QByteArray("\x33\x00\xff", 3) + reply } },
        { "an old reply waiting before the request", frame(QByteArray("MX\x00\x06", 4) + "zz"),
            { reply } },
        { "half a frame waiting before the request", reply.left(5), { reply } },
    };
    for (const Case& c : cases) {
        Fixture f(true);
        f.line.waiting = c.waiting;
        f.line.chunks.assign(c.chunks.begin(), c.chunks.end());
        QByteArray data;
        EXPECT_EQ(f.transact('X', 'R', {}, data), 2) << c.name;
        EXPECT_EQ(data, QByteArray("ab")) << c.name;
        EXPECT_EQ(f.link.lastStatus(), FlashLink::StatusAck) << c.name;
        EXPECT_EQ(f.line.purges, 0) << c.name;
    }
}

TEST(FlashLink, ElevenNaksFailOneAttemptAndTheNextAttemptGoesOn)
{
    Fixture f(true);
    ScriptedPrompter& prompter = f.prompter;
    // The first NAK comes in the middle of a reply.
    f.line.chunks.push_back(frame("MX").left(4) + DleNak);
    for (int i = 0; i < 10; ++i)
        f.line.chunks.push_back(DleNak);
    f.answer(QByteArray("MX\x00\x06", 4));
    QByteArray reply;
    EXPECT_EQ(f.transact('X', 'W', {}, reply), 0);
    EXPECT_EQ(f.link.lastStatus(), FlashLink::StatusAck);
    // Each of the first ten NAKs purges the line, sends 16 zero bytes and the request
    // again; the eleventh ends the attempt and the second attempt sends it once more.
    EXPECT_EQ(f.line.purges, 10);
    const QByteArray request = frame("MDXW");
    QList<QByteArray> expected { request };
    for (int i = 0; i < 10; ++i)
        expected << ZeroBlock << request;
    expected << request;
    EXPECT_EQ(f.line.sent, expected);
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_FALSE(f.link.failed());
}

TEST(FlashLink, WaitsForAReply)
{
    // On the network a reply is awaited for the socket's whole receive time-out, even
    // when the link's time-out is shorter; on a serial line never longer than the link's.
    for (bool serial : { false, true }) {
        Fixture f(serial);
        f.link.setTimeout(100);
        f.answer(QByteArray("MX\x00\x06", 4));
        QByteArray reply;
        EXPECT_EQ(f.transact('X', 'I', {}, reply), 0) << serial;
        ASSERT_EQ(f.line.waits.size(), 1) << serial;
        if (serial)
            EXPECT_LE(f.line.waits[0], 100);
        else
            EXPECT_EQ(f.line.waits[0], LinkTiming::NetworkReceiveMs);
    }
}

TEST(FlashLink, ThreeFailedTriesCloseTheLinkAndRefuseFurtherRequests)
{
    Fixture f(false);
    ScriptedPrompter& prompter = f.prompter;
    QByteArray reply;
    EXPECT_EQ(f.transact('X', 'R', {}, reply), -FlashLink::TimedOut);
    EXPECT_EQ(f.line.sent.size(), 3);
    EXPECT_TRUE(f.link.failed());
    EXPECT_FALSE(f.link.isOpen());
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("COM Error"));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Communication-error !"));
    EXPECT_EQ(f.transact('X', 'R', {}, reply), -FlashLink::NotOpen);
    EXPECT_FALSE(f.link.sendOnly('R', 'B', QByteArray(1, 2)));
}

TEST(FlashLink, OversizedReplyAndSilentFailure)
{
    Fixture f(false);
    ScriptedPrompter& prompter = f.prompter;
    f.link.setSilent(true);
    for (int i = 0; i < 3; ++i)
        f.answer(QByteArray("MX\x00\x06") + QByteArray(40, 'x'));
    QByteArray reply;
    EXPECT_EQ(f.transact('X', 'I', {}, reply, 32), -FlashLink::TooLong);
    EXPECT_TRUE(f.link.failed());
    EXPECT_TRUE(prompter.shown().isEmpty());
}
