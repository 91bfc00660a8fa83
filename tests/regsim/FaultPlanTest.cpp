/*
 * Checks how a simulated register's fault settings shape the answers to repeated sendings of one
 * request. The table test gives each case a fresh SimRegister and sends the same request as many
 * times as the case expects answers. It compares the short outcome strings in order. The other
 * tests check that random drop rates repeat with the seed, and that stall, delay and corrupt
 * figures ride along on the Response rather than being acted on. They also check that repeated
 * lines arrive in pairs and that a fiscal-error answer stores nothing.
 */
#include "regsim/SimRegister.h"

#include <gtest/gtest.h>

namespace {

using Kind = SimRegister::Response::Kind;

const QByteArray Ack(1, '\x06');
const QByteArray Nak(1, '\x15');
const QByteArray Eot(1, '\x04');
const QByteArray Request = QByteArray("PW\x00\x05\x00\x01\x00", 7) + "data";

// What one sending of a request brings back, written short: "-" nothing, "echo", or the
// answer's bytes in hex.
std::string outcome(const SimRegister::Response& response)
{
    switch (response.kind) {
    case Kind::None:
        return "-";
    case Kind::Echo:
        return "echo";
    case Kind::Reply:
        return response.payload.toHex().toStdString();
    }
    // Reached only if kind holds none of the three enumerators; the "?" then shows up as a
    // mismatch in the compared list.
    return "?";
}

// A new register per call makes the fault counters and the random generator start from the same
// point each time, which is what lets RatesFollowTheSeed compare two runs.
std::vector<std::string> sendings(const FaultSettings& faults, const QByteArray& request, int count)
{
    SimRegister simRegister(1, RegisterState {}, faults);
    std::vector<std::string> outcomes;
    for (int i = 0; i < count; ++i)
        outcomes.push_back(outcome(simRegister.receive(request)));
    return outcomes;
}

struct FaultCase {
    const char* name;
    FaultSettings faults;
    QByteArray request;
    std::vector<std::string> expected; // one entry per sending of the same request
};

// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

// The captureless lambdas in the table convert to this function pointer; starting from default
// settings means each row states only the fields it changes.
FaultSettings with(void (*set)(FaultSettings&))
{
    FaultSettings faults;
    set(faults);
    return faults;
}

class FaultSwitches : public ::testing::TestWithParam<FaultCase> { };

TEST_P(FaultSwitches, ShowOnTheSendingsOfOneRequest)
{
    // The length of the expected list also fixes how many times the request is sent.
    EXPECT_EQ(sendings(GetParam().faults, GetParam().request, int(GetParam().expected.size())),
        GetParam().expected);
}

// The rows show that the NAK count starts again after each accepted request (15,06,15,06), and
// that echo alternates with a real answer. With dropEvery 3 every third sending goes unanswered. A
// refusal answers with the Eot byte. A wrong password and a fiscal error each follow the ACK with
// one more byte, and only for the request letters they name. An Eot request gets no answer even
// while NAKs are owed.
INSTANTIATE_TEST_SUITE_P(Table, FaultSwitches,
    ::testing::Values(FaultCase { "none", {}, Request, { "06", "06" } },
        FaultCase { "nakOnce", with([](FaultSettings& f) { f.nak = 1; }), Request,
            { "15", "06", "15", "06" } },
        FaultCase { "nakFive", with([](FaultSettings& f) { f.nak = 5; }), Request,
            { "15", "15", "15", "15", "15", "06" } },
        FaultCase { "echoFirstSending", with([](FaultSettings& f) { f.echo = true; }), Request,
            { "echo", "06", "echo" } },
        FaultCase { "echoThenNak", with([](FaultSettings& f) {
                       // Together the echo comes first, then the two NAKs, then the ACK.
                       f.echo = true;
                       f.nak = 2;
                   }),
            Request, { "echo", "15", "15", "06" } },
        FaultCase { "dropAll", with([](FaultSettings& f) { f.dropRequests = 1.0; }), Request,
            { "-", "-", "-", "-", "-" } },
        FaultCase { "dropEveryThird", with([](FaultSettings& f) { f.dropEvery = 3; }), Request,
            { "06", "06", "-", "06", "06", "-" } },
        FaultCase { "dropReplies", with([](FaultSettings& f) { f.dropReplies = 1.0; }), Request,
            { "-", "-" } },
        FaultCase {
            "refuseAll", with([](FaultSettings& f) { f.refuseAll = true; }), "CV", { "04" } },
        FaultCase { "refuseOnMatches", with([](FaultSettings& f) { f.refuseOn = { "PW" }; }),
            Request, { "04" } },
        FaultCase { "refuseOnOther", with([](FaultSettings& f) { f.refuseOn = { "PR" }; }), Request,
            { "06" } },
        FaultCase { "wrongPassword", with([](FaultSettings& f) { f.wrongPassword = true; }), "LI1",
            { "063a" } },
        FaultCase { "wrongPasswordOnlyLogIn",
            with([](FaultSettings& f) { f.wrongPassword = true; }), "LO", { "06" } },
        FaultCase { "fiscalError", with([](FaultSettings& f) {
                       // Matched on the request's leading letters; the code byte follows the ACK,
                       // giving "0684".
                       f.fiscalErrors = { { "PW", 0x84 } };
                   }),
            Request, { "0684" } },
        FaultCase { "fiscalErrorOther", with([](FaultSettings& f) {
                       // Bound to "CC", so the PW request gets a plain ACK.
                       f.fiscalErrors = { { "CC", 0x8E } };
                   }),
            Request, { "06" } },
        FaultCase {
            "abortPassesNak", with([](FaultSettings& f) { f.nak = 3; }), Eot, { "-", "-" } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FaultPlan, RatesFollowTheSeed)
{
    FaultSettings faults;
    faults.dropRequests = 0.3;
    faults.seed = 42;
    // At a 0.3 share, 200 sendings drop about 60; the 30 to 90 bounds leave wide room while still
    // catching a rate of 0 or 1.
    const auto first = sendings(faults, "CV", 200);
    EXPECT_EQ(sendings(faults, "CV", 200), first);
    const auto dropped = std::count(first.begin(), first.end(), "-");
    EXPECT_GT(dropped, 30);
    EXPECT_LT(dropped, 90);
    faults.seed = 43;
    // Another seed must give another drop pattern.
    EXPECT_NE(sendings(faults, "CV", 200), first);
}

// The register only reports the stall and delay figures in its Response for the line to carry out;
// with corruptEvery 2 the first answer is clean and the second is marked corrupt.
TEST(FaultPlan, StallAndDelayAreHandedToTheLine)
{
    FaultSettings faults;
    faults.synMs = 1500;
    faults.synCount = 2;
    faults.delayMs = 30;
    faults.corruptEvery = 2;
    SimRegister simRegister(1, RegisterState {}, faults);
    const SimRegister::Response first = simRegister.receive("CC");
    EXPECT_EQ(first.synCount, 2);
    EXPECT_EQ(first.synMs, 1500);
    EXPECT_EQ(first.delayMs, 30);
    EXPECT_FALSE(first.corrupt);
    EXPECT_TRUE(simRegister.receive("CC").corrupt);
}

TEST(FaultPlan, RepeatedLinesComeTwiceInOrder)
{
    FaultSettings faults;
    faults.repeatLines = true;
    SimRegister simRegister(1, RegisterState {}, faults);
    // The D15 answer comes in parts, and each Ack fetches the next one until the register itself
    // answers Ack; five parts means two repeated pairs and the closing Ack.
    QList<QByteArray> parts { simRegister.receive("D15").payload };
    while (parts.last() != Ack)
        parts.append(simRegister.receive(Ack).payload);
    ASSERT_EQ(parts.size(), 5);
    EXPECT_EQ(parts[0], parts[1]);
    EXPECT_EQ(parts[2], parts[3]);
    EXPECT_NE(parts[1], parts[2]);
}

TEST(FaultPlan, AFaultyAnswerLeavesTheStateAlone)
{
    FaultSettings faults;
    faults.fiscalErrors = { { "PW", 0x8E } };
    SimRegister simRegister(1, RegisterState {}, faults);
    ASSERT_EQ(simRegister.receive(Request).payload, QByteArray("\x06\x8E"));
    // The refused write must not have created any file.
    EXPECT_TRUE(simRegister.state().files.isEmpty());
}

} // namespace
