/*
 * Runs whole jobs through JobFixture against simulated registers on a LAN, a shared serial line
 * and UDP, and against a scripted UDP peer, then checks which requests reached each register, in
 * what order, what the registers hold afterwards and which messages were shown. The cases cover
 * several registers worked in turn with log-in, clock and log-out, an abort in mid-job, the checks
 * that refuse a send before the register changes, the answers to the log-in, the update-file and
 * PLU-index steps around a send, a link that fails to open, and modem dial and hang-up.
 * IdentityCheck::judge and JobErrors::showFinalMessage are also tested directly from tables. The
 * helpers below start clocks a day off and copy the application's identity block into register 1
 * so sends pass the memory map check.
 */
#include "JobFixture.h"
#include "ScriptedRegister.h"
#include "TestContext.h"

#include "base/Errors.h"
#include "base/SettingsRecord.h"
#include "common/LinkBytes.h"
#include "comms/IdentityCheck.h"
#include "comms/JobContext.h"
#include "comms/JobErrors.h"
#include "comms/JobRunner.h"
#include "comms/TransferJob.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"
#include "store/RegisterFileId.h"
#include "store/UpdateFile.h"

#include "TestFiles.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::comms;

namespace {

// A request made of the single EOT byte; refused and aborted jobs are expected to end by sending
// it.
const QByteArray Eot(1, char(LinkBytes::Eot));
// One day in seconds; clockWasSet accepts an offset within 60 of zero, far from this starting
// value.
constexpr qint64 kDayAhead = 86400;

/// Every register's clock runs a day ahead until a job sets it.
void clocksADayAhead(Simulator& sim, int registers)
{
    // Registers are numbered from 1, so the loop covers 1 to registers.
    for (int n = 1; n <= registers; ++n)
        sim.withRegister(n, [](SimRegister& r) { r.state().clockOffset = kDayAhead; });
}

bool clockWasSet(Simulator& sim, int n)
{
    return sim.withRegister(n, [](SimRegister& r) { return std::abs(r.state().clockOffset) < 60; });
}

/// The register's identity block made to match the application's configuration.
void matchMemoryMap(Simulator& sim, const ApplicationConfig& config)
{
    // Only register 1 gets the copy, so only a send to register 1 passes the memory map
    // comparison.
    sim.withRegister(1, [&](SimRegister& r) { r.state().identityBlock = config.bytes(1906, 256); });
}

} // namespace

TEST(JobEngine, SeveralRegistersAreWorkedInTurnWithLogInClockAndLogOut)
{
    JobFixture f;
    SimOptions options;
    // The register asks for 4711, which is the dealer id the job logs in with.
    options.password = "4711";
    Simulator& sim = f.startLan(6, options);
    clocksADayAhead(sim, 6);
    f.config().setDealerId(4711);
    f.config().setParameter(55, 6);
    f.settings().setFlag(SettingsRecord::SetClockAfterSend, true);
    // The register number in the settings is changed during the job and must read 3 again
    // afterwards.
    f.settings().setRegisterNumber(3);
    // The fiscal module version from the settings must end up in byte 4 of the application
    // configuration.
    f.settings().setFiscalModuleVersion(0x42);
    f.tick({ 2, 5, 7 }); // 7 lies beyond the network size
    // Parameter 174 at 255 names the register in work while the job runs.
    f.config().setParameter(174, 255);
    QList<int> inWork;
    // On each progress line that names a register, the value of parameter 174 in the job's
    // configuration is appended when it differs from the last one, giving the order in which
    // registers were worked.
    f.onProgress = [&f, &inWork](const JobProgressLines& lines) {
        const int named = f.jobConfig().parameter(174);
        if (lines.registerNumber != 0 && (inWork.isEmpty() || inWork.last() != named))
            inWork.append(named);
    };

    EXPECT_TRUE(f.run(JobKind::TimeDate));

    // Only ticked registers get progress lines, and register 7 is dropped.
    EXPECT_EQ(f.registerLines, QList<int>({ 2, 5 }));
    EXPECT_EQ(inWork, QList<int>({ 2, 5 }));
    // After the job the application's parameter 174 is back at 255.
    EXPECT_EQ(f.config().parameter(174), 255);
    EXPECT_EQ(f.config().u8(4), 0x42);
    // Log-in, one clock setting (SetClock adds none to Time and Date), log-out, per register.
    for (int n : { 2, 5 }) {
        QList<QByteArray> requests = f.requestsTo(f.lanTarget(n));
        // T requests are cut to their first byte, all others to two bytes.
        for (QByteArray& r : requests)
            r = r.left(r.startsWith('T') ? 1 : 2);
        EXPECT_EQ(requests, QList<QByteArray>({ "LI", "T", "LO" })) << n;
        EXPECT_TRUE(clockWasSet(sim, n)) << n;
    }
    // Unticked registers keep their day-ahead clocks.
    for (int n : { 1, 3, 4, 6 })
        EXPECT_FALSE(clockWasSet(sim, n)) << n;
    EXPECT_EQ(f.settings().registerNumber(), 3);
    // A single final message for the whole job, not one per register.
    ASSERT_EQ(f.prompter.shown().size(), 1);
    EXPECT_EQ(f.prompter.lastText(), QStringLiteral("Finished !!"));
    EXPECT_EQ(f.prompter.lastCaption(), QStringLiteral("Time and Date"));
    EXPECT_EQ(f.prompter.shown().last().icon, Prompter::Icon::Information);
}

TEST(JobEngine, AbortDuringTheSecondRegisterEndsTheWholeJob)
{
    JobFixture f;
    Simulator& sim = f.startLan(3);
    clocksADayAhead(sim, 3);
    f.config().setParameter(55, 3);
    f.tick({ 1, 2, 3 });
    // Abort once register 2 has taken its clock.
    bool armed = false;
    // armed is set by register 2's line with count 0 and stays set; the next line with count 1
    // aborts the job.
    f.onProgress = [&f, &armed](const JobProgressLines& lines) {
        armed = armed || (lines.registerNumber == 2 && lines.count == 0);
        if (armed && lines.count == 1)
            f.host.abort();
    };

    // An aborted job returns failure with UserBreak.
    EXPECT_FALSE(f.run(JobKind::TimeDate));

    EXPECT_EQ(f.lastError, JobErrors::UserBreak);
    EXPECT_EQ(f.registerLines, QList<int>({ 1, 2 }));
    EXPECT_TRUE(clockWasSet(sim, 1));
    EXPECT_TRUE(clockWasSet(sim, 2));
    EXPECT_FALSE(clockWasSet(sim, 3));
    // Register 3 was never contacted.
    EXPECT_TRUE(f.requestsTo(f.lanTarget(3)).isEmpty());
    // Exactly one EOT is sent, as the very last request, to the register in work when the abort
    // came.
    int eots = 0;
    for (const SentRequest& r : f.sent())
        eots += r.bytes == Eot;
    EXPECT_EQ(eots, 1);
    EXPECT_EQ(f.sent().last().bytes, Eot);
    EXPECT_EQ(f.sent().last().target, f.lanTarget(2));
    ASSERT_EQ(f.prompter.shown().size(), 1);
    EXPECT_EQ(f.prompter.lastText(), QStringLiteral("User Break !!"));
    EXPECT_EQ(f.prompter.shown().last().icon, Prompter::Icon::Error);
}

TEST(JobEngine, RegisterAddressingOnASharedSerialLine)
{
    JobFixture f;
    // Three registers share one serial line, so each request must reach only the register it
    // addresses.
    Simulator& sim = f.startPty(3);
    clocksADayAhead(sim, 3);
    f.config().setParameter(55, 3);
    f.tick({ 1, 3 });

    EXPECT_TRUE(f.run(JobKind::TimeDate));

    EXPECT_EQ(f.registerLines, QList<int>({ 1, 3 }));
    EXPECT_TRUE(clockWasSet(sim, 1));
    // Register 2 sits on the same line but was not ticked.
    EXPECT_FALSE(clockWasSet(sim, 2));
    EXPECT_TRUE(clockWasSet(sim, 3));
    EXPECT_EQ(f.prompter.lastText(), QStringLiteral("Finished !!"));
}

// Checks that refuse a send before anything on the register is changed.
struct RefusalCase {
    const char* name;
    JobKind kind;
    // Prepares fixture and simulator before the job runs.
    std::function<void(JobFixture&, Simulator&)> arrange;
    QString message; // empty: the job passes
    QByteArray forbidden; // a request that must not have been sent
};

class JobRefusals : public ::testing::TestWithParam<RefusalCase> { };

TEST_P(JobRefusals, RefusedBeforeTheRegisterChanges)
{
    const RefusalCase& c = GetParam();
    JobFixture f;
    Simulator& sim = f.startUdp();
    // A marker in register file 5 that any refused job must leave untouched.
    sim.withRegister(1, [](SimRegister& r) { r.state().files[5][1][0] = "kept"; });
    c.arrange(f, sim);

    const Status result = f.run(c.kind);

    // Requests are collected by their first two bytes, which is how forbidden is matched; the
    // single EOT byte stays whole.
    const QList<QByteArray> requests = f.requestsTo(f.udpTarget(), 2);
    if (c.message.isEmpty()) {
        EXPECT_TRUE(result);
        EXPECT_EQ(f.prompter.lastText(), QStringLiteral("Finished !!"));
        return;
    }
    EXPECT_FALSE(result);
    ASSERT_FALSE(f.prompter.shown().isEmpty());
    // The first message shown is the refusal, with the error icon.
    EXPECT_EQ(f.prompter.shown().first().text, c.message);
    EXPECT_EQ(f.prompter.shown().first().icon, Prompter::Icon::Error);
    EXPECT_FALSE(requests.contains(c.forbidden)) << c.forbidden.constData();
    // Even a refused job ends its session with EOT.
    EXPECT_EQ(requests.last(), Eot);
    EXPECT_EQ(sim.withRegister(
                  1, [](SimRegister& r) { return r.state().files.value(5).value(1).value(0); }),
        QByteArray("kept"));
}

// Bytes 0 to 255 in order, so every byte differs and any reordering of the block shows.
const QByteArray kBlockFamily1 = [] {
    QByteArray block(256, '\0');
    for (int i = 0; i < 256; ++i)
        block[i] = char(i);
    return block;
}();

INSTANTIATE_TEST_SUITE_P(Cases, JobRefusals,
    ::testing::Values(RefusalCase { "InstallOneByteShort", JobKind::Install,
                          [](JobFixture& f, Simulator& sim) {
                              // Needing 100000 with 99999 installed is refused before the CC
                              // request; the next case shows that an exact fit passes.
                              f.config().setMemoryUsed(100000);
                              sim.withRegister(
                                  1, [](SimRegister& r) { r.state().setMemorySize(99999); });
                          },
                          QStringLiteral("Not Enough Memory Installed"), "CC" },
        RefusalCase { "InstallExactFit", JobKind::Install,
            [](JobFixture& f, Simulator& sim) {
                f.config().setMemoryUsed(100000);
                sim.withRegister(1, [](SimRegister& r) { r.state().setMemorySize(100000); });
            },
            QString(), {} },
        RefusalCase { "CompleteProgramOtherMemoryMap", JobKind::CompleteProgram,
            [](JobFixture& f, Simulator& sim) {
                f.config().setMemoryUsed(100000);
                // The register's block is copied before the file base is changed, so the
                // application no longer matches it.
                matchMemoryMap(sim, f.config());
                f.config().setFileBase(3, 4096);
            },
            QStringLiteral("Wrong Application, Use Install !"), "PW" },
        RefusalCase { "CompleteProgramSameMemoryMap", JobKind::CompleteProgram,
            [](JobFixture& f, Simulator& sim) {
                f.config().setMemoryUsed(100000);
                matchMemoryMap(sim, f.config());
            },
            QString(), {} },
        RefusalCase { "FamilyOneKeepsTheBlockBigEndian", JobKind::OnlyFiles,
            [](JobFixture& f, Simulator& sim) {
                f.config().setIdentification("V1XX");
                f.config().setBytes(1906, kBlockFamily1);
                // Here the register holds the block with every four-byte group reversed, and the
                // job accepts it; the next case, with the block in the application's own order, is
                // refused.
                sim.withRegister(1, [](SimRegister& r) {
                    r.state().identityText = "E1234567";
                    QByteArray swapped = kBlockFamily1;
                    for (int i = 0; i < 256; i += 4)
                        std::reverse(swapped.begin() + i, swapped.begin() + i + 4);
                    r.state().identityBlock = swapped;
                });
            },
            QString(), {} },
        RefusalCase { "FamilyOneBlockInPcOrder", JobKind::OnlyFiles,
            [](JobFixture& f, Simulator& sim) {
                f.config().setIdentification("V1XX");
                f.config().setBytes(1906, kBlockFamily1);
                sim.withRegister(
                    1, [](SimRegister& r) { r.state().identityBlock = kBlockFamily1; });
            },
            QStringLiteral("Wrong Application, Use Install !"), "PW" },
        RefusalCase { "WrongKeyboardForTheRegister", JobKind::CompleteProgram,
            [](JobFixture&, Simulator& sim) {
                // This identity makes the job refuse the keyboard type before it sends any PR.
                sim.withRegister(1, [](SimRegister& r) { r.state().identityText = "G4150101"; });
            },
            QStringLiteral("Wrong Keyboardtype"), "PR" },
        RefusalCase { "IdentityNotAnsweredIsNotChecked", JobKind::AllChanges,
            [](JobFixture& f, Simulator& sim) {
                // A family-2 application would be refused by this register's identity.
                f.config().setIdentification("V20X");
                matchMemoryMap(sim, f.config());
                FaultSettings faults;
                // The register refuses CH, so no identity comes back and the family-2 check is not
                // made.
                faults.refuseOn = { "CH" };
                sim.setFaults(faults);
            },
            QString(), {} },
        RefusalCase { "StoreManagementChanged", JobKind::FileChanges,
            [](JobFixture& f, Simulator& sim) {
                matchMemoryMap(sim, f.config());
                // A changed store management refuses a file-changes send before any PW.
                f.storeManagementChanged = true;
            },
            QStringLiteral("Storemanagement changed, use install"), "PW" }),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The dealer's log-in and what each answer to it means for the job.
struct LogInCase {
    const char* name;
    std::optional<QByteArray> registerPassword;
    std::optional<quint8> ackCode; // the register answers the log-in with ACK and this code
    int error; // the job's error code, 0 after success
    QList<QByteArray> requests; // the job's requests, by their first two bytes
    QString message;
};

class JobLogIn : public ::testing::TestWithParam<LogInCase> { };

TEST_P(JobLogIn, AnswersToTheLogIn)
{
    const LogInCase& c = GetParam();
    JobFixture f;
    SimOptions options;
    options.password = c.registerPassword;
    if (c.ackCode)
        options.faults.fiscalErrors = { { "LI", *c.ackCode } };
    f.startUdp(options);
    f.config().setDealerId(1234);

    const tillwise::Status result = f.run(JobKind::TimeDate);
    // A successful job counts as error 0.
    EXPECT_EQ(result.ok() ? 0 : result.error().code, c.error);

    QList<QByteArray> requests = f.requestsTo(f.udpTarget());
    for (QByteArray& r : requests)
        r = r.left(r.startsWith('T') ? 1 : 2);
    EXPECT_EQ(requests, c.requests);
    EXPECT_EQ(f.prompter.lastText(), c.message);
}

// A wrong password stops the job after LI with no EOT or other request; an ACK carrying code 0x01
// lets the job go on to the clock but without LO, and it still finishes.
INSTANTIATE_TEST_SUITE_P(Cases, JobLogIn,
    ::testing::Values(
        LogInCase { "Accepted", QByteArray("1234"), {}, 0, { "LI", "T", "LO" }, "Finished !!" },
        LogInCase { "WrongPasswordSendsNoEot", QByteArray("9999"), {}, JobErrors::WrongPassword,
            { "LI" }, "Wrong Password" },
        LogInCase { "RefusedWithAnotherCodeGoesOnWithoutLogOut", {}, quint8(0x01), 0, { "LI", "T" },
            "Finished !!" }),
    [](const ::testing::TestParamInfo<LogInCase>& info) { return std::string(info.param.name); });

TEST(JobEngine, AfterASendTheUpdateFileMayBeDeleted)
{
    // Runs once answering No to the delete question and once Yes.
    for (const bool yes : { false, true }) {
        JobFixture f;
        Simulator& sim = f.startUdp();
        matchMemoryMap(sim, f.config());
        const QString vap = f.home.file(QStringLiteral("SHOP.VAP"));
        testStore().setPath(vap);
        const QString updates = UpdateFile::pathFor(vap);
        // An update file is written next to SHOP.VAP, at the path UpdateFile::pathFor gives.
        writeAll(updates, "254\r\n");
        // Ok acknowledges Finished, and the second answer goes to the delete question that
        // follows.
        f.prompter.script(
            { Prompter::Answer::Ok, yes ? Prompter::Answer::Yes : Prompter::Answer::No });

        EXPECT_TRUE(f.run(JobKind::CompleteProgram));

        ASSERT_EQ(f.prompter.shown().size(), 2);
        // The question is captioned with the VAP file name, and the file survives only when the
        // answer is No.
        EXPECT_EQ(f.prompter.shown().at(1).text, QStringLiteral("Delete Update File ? "));
        EXPECT_EQ(f.prompter.shown().at(1).caption, QStringLiteral("SHOP.VAP"));
        EXPECT_EQ(QFile::exists(updates), !yes);
    }
}

TEST(JobEngine, ASendWhosePluCodeIndexCannotBeKeptIsNotStarted)
{
    JobFixture f;
    f.startUdp();
    const QString vap = f.home.file(QStringLiteral("SHOP.VAP"));
    testStore().setPath(vap);
    f.config().setRecords(RegisterFileId::Plu, 5);
    f.config().setSizing(RegisterFileId::Plu, SizingField::CodeSize, 4);
    QList<bool> calls;
    // The keeper is asked once without rebuild and fails with a create error on the .V62 file
    // beside SHOP.VAP; chopped(4) removes .VAP.
    f.pluIndexKeeper
        = [&calls, &vap](const QString& path, const ApplicationConfig& config, bool rebuild) {
              EXPECT_EQ(path, vap);
              EXPECT_EQ(config.sizing(RegisterFileId::Plu, SizingField::CodeSize), 4);
              calls.append(rebuild);
              return Status(fileError(ErrorKind::FileCreate, path.chopped(4) + ".V62"));
          };

    // Without its index the send would leave out every PLU and still finish.
    EXPECT_FALSE(f.run(JobKind::Install));
    EXPECT_EQ(calls, QList<bool>({ false }));
    // Nothing at all goes over the link when the index cannot be kept.
    EXPECT_TRUE(f.sent().isEmpty());
    ASSERT_EQ(f.prompter.shown().size(), 1);
    // The one message shown is captioned with the kind of file error.
    EXPECT_EQ(f.prompter.lastCaption(), QStringLiteral("File Create Error"));
}

TEST(JobEngine, ALinkThatDoesNotOpenEndsTheJobAtOnce)
{
    JobFixture f;
    f.settings().setComPortIndex(200); // no such device
    EXPECT_FALSE(f.run(JobKind::TimeDate));
    ASSERT_EQ(f.prompter.shown().size(), 1);
    // The caption names the port one above the index: 200 shows as COM201.
    EXPECT_EQ(f.prompter.lastCaption(), QStringLiteral("COM201"));
}

// judge returns 1 when the application may go to the register and a job error code otherwise; 26
// is the code shown as Wrong Keyboardtype in the final-message table below.
TEST(IdentityCheck, JudgesTheApplicationAgainstTheRegister)
{
    struct Case {
        QByteArray identity;
        QByteArray model;
        int keyboardType;
        int registerKeyboard;
        int result;
    };
    // clang-format off
    const Case cases[] = {
        {"G4151202", "VAPP", 21, 255, 1},
        {"G4151202", "VAPP", 22, 5, 1},
        {"G4151202", "VAPP", 11, 5, 26},
        {"G1100101", "V20X", 11, 255, 1},
        {"G1100101", "V2RX", 11, 5, 1},
        {"G1100101", "VAPP", 11, 5, 20},
        {"G1100101", "V20X", 11, 17, 26},
        {"G1100101", "V20X", 4, 5, 26},
        {"G", "V20X", 11, 5, 1},
        {"G2100101", "V20X", 17, 17, 1},
        {"G3100101", "VAPP", 17, 17, 24},
        {"G3100101", "V20X", 17, 5, 26},
        {"D3100101", "V20X", 17, 17, 1},  // second character 3 before the D rule
        {"D1100101", "V1RX", 4, 255, 1},
        {"E1100101", "V1XX", 4, 255, 1},
        {"E1100101", "V20X", 4, 255, 22},
        {"S1200101", "V20X", 4, 255, 21},
        {"S1200101", "V2RX", 4, 255, 21},
        {"S1200101", "V1RX", 4, 255, 23},
        {"", "V1XX", 4, 255, 23},
        {"S1200101", "VAPP", 4, 255, 1},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(
            IdentityCheck::judge(c.identity, c.model, c.keyboardType, c.registerKeyboard), c.result)
            << c.identity.constData() << " " << c.model.constData() << " " << c.keyboardType << " "
            << c.registerKeyboard;
}

// silent drops the success message but not an error; the caption follows the job kind; a
// successful Dial and code 31 on RegisterInfo show nothing.
TEST(JobErrors, FinalMessages)
{
    struct Case {
        JobKind kind;
        int code;
        bool silent;
        QString caption; // empty: no message
        QString text;
        Prompter::Icon icon;
    };
    const Case cases[] = {
        { JobKind::CompleteProgram, 0, false, "Sending Application", "Finished !!",
            Prompter::Icon::Information },
        { JobKind::CompleteProgram, 0, true, {}, {}, Prompter::Icon::None },
        { JobKind::RegisterInfo, 2, true, "Get Info", "Time Out !!", Prompter::Icon::Error },
        { JobKind::Dial, 0, false, {}, {}, Prompter::Icon::None },
        { JobKind::Dial, 3, false, "Dial", "User Break !!", Prompter::Icon::Error },
        { JobKind::HangUp, 2, false, "Communication", "Time Out !!", Prompter::Icon::Error },
        { JobKind::Backup, 7, false, "Backup Register Memory", "Not Supported by FLASH Version!",
            Prompter::Icon::Error },
        { JobKind::RegisterInfo, 31, false, {}, {}, Prompter::Icon::None },
        { JobKind::Install, 26, false, "Sending Application", "Wrong Keyboardtype",
            Prompter::Icon::Error },
    };
    for (const Case& c : cases) {
        // A fresh ScriptedPrompter per case, so shown() holds only this call's message.
        ScriptedPrompter prompter;
        JobErrors::showFinalMessage(testApp().prompter(), c.kind, c.code, c.silent);
        if (c.caption.isEmpty()) {
            EXPECT_TRUE(prompter.shown().isEmpty()) << int(c.kind) << " " << c.code;
            continue;
        }
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.lastCaption(), c.caption);
        EXPECT_EQ(prompter.lastText(), c.text);
        EXPECT_EQ(prompter.shown().last().icon, c.icon);
    }
}

TEST(JobEngine, IdentityRequestLeftUnansweredSkipsTheCheck)
{
    // Older firmware stays silent on "C" "H"; the family-2 application would otherwise be
    // refused by the register's identity.
    JobFixture f;
    f.config().setIdentification("V20X");
    const QByteArray block = f.config().bytes(1906, 256);
    // Silent on CH, answers a PR request with its first seven bytes followed by the application's
    // own block, and acknowledges anything else.
    ScriptedRegister peer(ScriptedRegister::Kind::Udp, [&block](const QByteArray& request, int) {
        using Answers = QList<ScriptedRegister::Answer>;
        if (request == "CH")
            return Answers {};
        if (request.startsWith("PR"))
            return Answers { ScriptedRegister::reply(request.left(7) + block) };
        return Answers { ScriptedRegister::reply(QByteArray(1, char(LinkBytes::Ack))) };
    });
    f.pointAtUdpPort(peer.port());

    EXPECT_TRUE(f.run(JobKind::CompleteProgram));

    const QList<QByteArray> requests = peer.requests();
    // CH is tried five times before the job gives up on the identity and goes on without CV.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), QByteArray("CH")), 5);
    EXPECT_FALSE(requests.contains(QByteArray("CV")));
    // The seven-byte PR request is still sent, and its answer matches the memory map.
    EXPECT_TRUE(requests.contains(QByteArray("PR\x00\xf5\x00\x00\x00", 7)));
    EXPECT_EQ(f.prompter.lastText(), QStringLiteral("Finished !!"));
}

TEST(JobEngine, DialThenAJobOnTheConnectedModemAsksToHangUp)
{
    JobFixture f;
    SimOptions options;
    options.modem = true;
    f.startPty(1, options);
    f.settings().setModemInit("ATZ");
    f.settings().setPhoneNumber("5551234");

    // A successful Dial shows no message and leaves the modem connected.
    EXPECT_TRUE(f.run(JobKind::Dial));
    ASSERT_NE(f.connection(), nullptr);
    EXPECT_TRUE(f.connection()->modemConnected());
    EXPECT_TRUE(f.prompter.shown().isEmpty());

    // Ok acknowledges Finished; the next answer goes to the hang-up question that follows it.
    f.prompter.script({ Prompter::Answer::Ok, Prompter::Answer::No });
    EXPECT_TRUE(f.run(JobKind::TimeDate));
    EXPECT_TRUE(f.connection()->modemConnected());

    f.prompter.script({ Prompter::Answer::Ok, Prompter::Answer::Yes });
    EXPECT_TRUE(f.run(JobKind::TimeDate));
    EXPECT_FALSE(f.connection()->modemConnected());

    // Four messages in all: each TimeDate shows Finished and then the &Hang Up question with Yes
    // and No.
    ASSERT_EQ(f.prompter.shown().size(), 4);
    for (int i : { 1, 3 }) {
        EXPECT_EQ(f.prompter.shown().at(i).caption, QStringLiteral("Command"));
        EXPECT_EQ(f.prompter.shown().at(i).text, QStringLiteral("&Hang Up"));
        EXPECT_EQ(f.prompter.shown().at(i).buttons, Prompter::Buttons::YesNo);
    }
}

TEST(JobEngine, KindsWithoutContentAskWhatTheirWorkNeeds)
{
    struct Case {
        JobKind kind;
        QList<QByteArray> requests; // by their first three bytes
        QString message;
    };
    // Dial and HangUp send nothing and show nothing; the others must start with their own request,
    // matched by its first three bytes.
    const Case cases[] = {
        { JobKind::Dial, {}, {} },
        { JobKind::HangUp, {}, {} },
        { JobKind::PluReceive, { "CPB" }, QStringLiteral("Finished !!") },
        { JobKind::Report, { "RUZ" }, QStringLiteral("Finished !!") },
        { JobKind::TimeDate, { "T" }, QStringLiteral("Finished !!") },
    };
    // A report order whose retrieval only sends the request.
    ReportOrder order;
    // The order's retrieval sends one report request, which begins RUZ.
    order.retrieve = [](JobContext& job) { job.transact(LinkRequest::report('U', 'Z', 1, 0, 0)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        JobFixture f;
        f.startUdp();
        testStore().setPath(f.home.file(QStringLiteral("SHOP.VAP"))); // PLUs received land here
        EXPECT_TRUE(f.runWith([&](JobRunner& runner) {
            runner.setReportOrder(order);
            return runner.runJob(c.kind);
        }));
        QList<QByteArray> requests;
        // T requests are compared by their first byte alone.
        for (const QByteArray& r : f.requestsTo(f.udpTarget(), 3))
            requests.append(r.startsWith('T') ? r.left(1) : r);
        if (c.requests.isEmpty())
            EXPECT_TRUE(requests.isEmpty());
        else
            EXPECT_EQ(requests.mid(0, c.requests.size()), c.requests);
        EXPECT_EQ(f.prompter.lastText(), c.message);
    }
}

TEST(JobEngine, ProgressLinesArePlainTextAndEndWithTheOutcome)
{
    const struct {
        JobKind kind;
        const char* step; // a command line the job shows on its way
    } cases[] = {
        { JobKind::TimeDate, "Time and Date" },
        { JobKind::CompleteProgram, "Initializing" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        JobFixture f;
        Simulator& sim = f.startUdp();
        matchMemoryMap(sim, f.config());
        testStore().setPath(f.home.file(QStringLiteral("SHOP.VAP")));
        QStringList shown;
        // Each progress update is kept as heading and name joined by a space.
        f.onProgress = [&shown](const JobProgressLines& lines) {
            shown.append(lines.heading + QLatin1Char(' ') + lines.name);
        };
        ASSERT_TRUE(f.run(c.kind));

        // The named step must appear in the form Command : step.
        EXPECT_TRUE(shown.contains(QStringLiteral("Command : ") + QLatin1String(c.step)))
            << shown.join(QLatin1Char('|')).toStdString();
        // No line may hold an & before a word character, the accelerator mark of menu texts.
        for (const QString& line : shown)
            EXPECT_FALSE(line.contains(QRegularExpression(QStringLiteral("&\\w"))))
                << line.toStdString();
        // While "Finished !!" is up, the window no longer shows the last step.
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last(), QStringLiteral("Command : Finished !!"));
        EXPECT_EQ(f.prompter.lastText(), QStringLiteral("Finished !!"));
    }
}
