// The flash link's transaction rules against a scripted transport: reply forms, the
// three tries, negative acknowledgements and the failed state.
#include "FlashLink.h"
#include "FlashProgress.h"

#include "ScriptedPrompter.h"

#include <QList>

#include <gtest/gtest.h>

#include <deque>

using fwload::FlashLink;
using fwload::FlashProgress;

namespace {
// Plays back events; each send is recorded. An empty script times out.
class ScriptedTransport final : public FlashTransport {
public:
    struct Step {
        Event event;
        QByteArray payload;
    };
    ScriptedTransport(std::deque<Step>& steps, QList<QByteArray>& sent, int& recoveries)
        : m_steps(steps)
        , m_sent(sent)
        , m_recoveries(recoveries)
    {
    }
    bool open() override { return true; }
    void close() override { }
    bool isNetwork() const override { return true; }
    bool send(const QByteArray& payload) override
    {
        m_sent << payload;
        return true;
    }
    Event receive(QByteArray& payload, int) override
    {
        if (m_steps.empty())
            return Event::TimedOut;
        const Step step = m_steps.front();
        m_steps.pop_front();
        payload = step.payload;
        return step.event;
    }
    void recoverFromNak() override { ++m_recoveries; }

private:
    std::deque<Step>& m_steps;
    QList<QByteArray>& m_sent;
    int& m_recoveries;
};

using E = FlashTransport::Event;

struct Fixture {
    std::deque<ScriptedTransport::Step> steps;
    QList<QByteArray> sent;
    int recoveries = 0;
    FlashLink link { FlashProgress::none() };
    Fixture(bool raw = false)
    {
        link.open(std::make_unique<ScriptedTransport>(steps, sent, recoveries));
        link.setRawReplies(raw);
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
        { "MX with ACK and data", false,
            { QByteArray("MX\x00\x06"
                         "ab",
                6) },
            2, 6, "ab" },
        { "MX with NAK", false, { QByteArray("MX\x01\x15", 4) }, 0, 21, "" },
        { "bare EOT", false, { QByteArray("\x04zz", 3) }, 3, 4, QByteArray("\x04zz", 3) },
        { "M and another letter fails", false, { QByteArray("MDXI", 4) }, 0, 0, "" },
        { "stray replies are ignored", false,
            { QByteArray("\x16", 1), QByteArray("ok"),
                QByteArray("MX\x00\x06"
                           "1",
                    5) },
            1, 6, "1" },
        { "raw reply", true,
            { QByteArray("\x06"
                         "id",
                3) },
            2, 6, "id" },
        { "raw EOT", true, { QByteArray("\x04", 1) }, 0, 4, "" },
    };
    for (const Case& c : cases) {
        Fixture f(c.raw);
        for (const QByteArray& r : c.replies)
            f.steps.push_back({ E::Reply, r });
        QByteArray reply;
        EXPECT_EQ(f.link.transact('X', 'I', QByteArray("\x11", 1), reply), c.length) << c.name;
        EXPECT_EQ(f.link.lastStatus(), c.status) << c.name;
        EXPECT_EQ(reply, c.data) << c.name;
        ASSERT_EQ(f.sent.size(), 1) << c.name;
        EXPECT_EQ(f.sent[0], c.raw ? QByteArray("XI\x11") : QByteArray("MDXI\x11")) << c.name;
    }
}

TEST(FlashLink, ElevenNaksFailOneAttemptAndTheNextAttemptGoesOn)
{
    ScriptedPrompter prompter;
    Fixture f;
    for (int i = 0; i < 11; ++i)
        f.steps.push_back({ E::Nak, {} });
    f.steps.push_back({ E::Reply, QByteArray("MX\x00\x06", 4) });
    QByteArray reply;
    EXPECT_EQ(f.link.transact('X', 'W', {}, reply), 0);
    EXPECT_EQ(f.recoveries, 10);
    // First send, ten resends after NAK, then the second attempt's send.
    EXPECT_EQ(f.sent.size(), 12);
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_FALSE(f.link.failed());
}

TEST(FlashLink, ThreeFailedTriesCloseTheLinkAndRefuseFurtherRequests)
{
    ScriptedPrompter prompter;
    Fixture f;
    QByteArray reply;
    EXPECT_EQ(f.link.transact('X', 'R', {}, reply), FlashLink::TimedOut);
    EXPECT_EQ(f.sent.size(), 3);
    EXPECT_TRUE(f.link.failed());
    EXPECT_FALSE(f.link.isOpen());
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("COM Error"));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Communication-error !"));
    EXPECT_EQ(f.link.transact('X', 'R', {}, reply), FlashLink::NotOpen);
    EXPECT_FALSE(f.link.sendOnly('R', 'B', QByteArray(1, 2)));
}

TEST(FlashLink, OversizedReplyAndSilentFailure)
{
    ScriptedPrompter prompter;
    Fixture f;
    f.link.setSilent(true);
    for (int i = 0; i < 3; ++i)
        f.steps.push_back({ E::Reply, QByteArray("MX\x00\x06") + QByteArray(40, 'x') });
    QByteArray reply;
    EXPECT_EQ(f.link.transact('X', 'I', {}, reply, 32), FlashLink::TooLong);
    EXPECT_TRUE(f.link.failed());
    EXPECT_TRUE(prompter.shown().isEmpty());
}
