// Whole applications sent to the simulated register and read back, and the order and
// layout of what goes over the link.
#include "TransferRig.h"

#include "TestHome.h"

#include "comms/ContentTransfer.h"
#include "comms/RegisterFileTransfer.h"
#include "files/RecordContext.h"
#include "files/RegisterByteOrder.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace tillwise::store;
using namespace tillwise::files;
using namespace tillwise::comms;

using namespace TransferFixtures;

namespace {

// Loads a logo file and converts it to one bit per pixel against a fixed black and white colour
// table, so two logos compare equal when their pixels agree even if the files were stored in
// different formats.
QImage monoBits(const QString& path)
{
    QImage picture(path);
    return picture.convertToFormat(QImage::Format_Mono, { qRgb(0, 0, 0), qRgb(255, 255, 255) });
}

// Parameterised by the family character given to fullApplication; the instantiation below runs
// every test for 'A' and for '1'.
class ApplicationRoundTrip : public ::testing::TestWithParam<char> { };

} // namespace

// The round trip has three legs: send the full application, receive it into an empty one and
// compare, then clear the register, send the received copy and check that the register ends up
// exactly as after the first send.
TEST_P(ApplicationRoundTrip, EveryFileConfigurationTextAndLogoComesBackEqual)
{
    TestHome home;
    TransferRig rig;
    ASSERT_TRUE(rig.ready());
    TestApplication sent = fullApplication(home.file("A.VAP"), GetParam());
    // A copy taken before sending, so the check after the send can tell whether the job altered
    // sent.config.
    const ApplicationConfig original = sent.config;

    auto send = sent.job(JobKind::CompleteProgram, rig);
    ContentTransfer(*send).transferApplication();
    ASSERT_EQ(send->error(), 0);
    EXPECT_EQ(sent.config, original); // sending leaves the record in memory as it was
    const RegisterState afterSend = rig.withRegister([](SimRegister& r) { return r.state(); });
    // The register keeps the last initialise request it got; a complete send must end its work
    // with CI0.
    EXPECT_EQ(afterSend.lastInitialise, QByteArray("CI0"));

    TestApplication received = emptyApplication(home.file("B.VAP"));
    auto receive = received.job(JobKind::Receive, rig);
    ContentTransfer(*receive).transferApplication();
    ASSERT_EQ(receive->error(), 0);
    // The receiving job reports the keyboard kind the register holds, which must be the one the
    // send left there.
    EXPECT_EQ(receive->receivedKeyboardKind, afterSend.keyboardKind);

    EXPECT_EQ(received.config, original);
    EXPECT_EQ(received.text, sent.text);
    // registerFiles gives each register file of an application keyed by name; the key sets are
    // compared first, then each content, with the key streamed so a failure names the file.
    const auto before = registerFiles(sent.vap);
    const auto after = registerFiles(received.vap);
    EXPECT_EQ(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_TRUE(after.value(it.key()) == it.value()) << it.key().toStdString();
    // Every type that travels took part.
    const RecordContext context = RecordContext::fromConfig(original);
    // Types 1 to 58 other than 4: each that has at least one wire record under this configuration
    // must have existed as a .Vnn file in the sent application; arg pads to two digits, so type 7
    // looks for .V07.
    for (int type = 1; type <= 58; ++type) {
        if (type != 4 && RegisterFileTransfer::wireRecordCount(type, context) > 0) {
            EXPECT_TRUE(before.contains(QStringLiteral(".V%1").arg(type, 2, 10, QLatin1Char('0'))))
                << type;
        }
    }
    // The three logo files are compared by pixels through monoBits rather than byte for byte.
    for (const char* logo : { ".V61", ".V60", ".V59" }) {
        const QString name = QString::fromLatin1(logo);
        EXPECT_EQ(monoBits(home.file("B" + name)), monoBits(home.file("A" + name))) << logo;
    }

    // Keys and key pictures: the received application, sent to a cleared register, gives
    // the register what the first one did.
    rig.withRegister([](SimRegister& r) { r.state().clearMemory(); });
    // With the register memory cleared, only what the received application carries can rebuild it.
    auto resend = received.job(JobKind::CompleteProgram, rig);
    ContentTransfer(*resend).transferApplication();
    ASSERT_EQ(resend->error(), 0);
    const RegisterState afterResend = rig.withRegister([](SimRegister& r) { return r.state(); });
    EXPECT_EQ(afterResend.files.keys(), afterSend.files.keys());
    // These five register files are checked one by one so a difference names the file; the
    // whole-map comparison after the loop catches any other.
    for (quint16 file : { 12, 13, 246, 247, 248 })
        EXPECT_TRUE(afterResend.files.value(file) == afterSend.files.value(file)) << file;
    EXPECT_EQ(afterResend.files, afterSend.files);
    EXPECT_EQ(afterResend.config, afterSend.config);
}

INSTANTIATE_TEST_SUITE_P(Families, ApplicationRoundTrip, ::testing::Values('A', '1'));

TEST(ContentTransfer, FamilyOneRegisterKeepsNumbersInItsOwnByteOrder)
{
    TestHome home;
    TransferRig rig;
    ASSERT_TRUE(rig.ready());
    TestApplication app = fullApplication(home.file("A.VAP"), '1');
    auto send = app.job(JobKind::CompleteProgram, rig);
    ContentTransfer(*send).transferApplication();
    ASSERT_EQ(send->error(), 0);
    const RegisterState state = rig.withRegister([](SimRegister& r) { return r.state(); });
    // A family '1' register holds the configuration in register byte order; the inequality shows
    // the conversion really changes these bytes, so the first check cannot pass on unconverted
    // data.
    EXPECT_EQ(state.config, app.config.toRegisterOrder());
    EXPECT_NE(state.config, app.config.toBytes());
    // Total Sales record 1 went converted.
    const RecordContext context = RecordContext::fromConfig(app.config);
    // The first 28 bytes of A.V01 are record 1; the register must hold their converted form in
    // file 256, record 1, block 0.
    const QByteArray record = readFile(home.file("A.V01")).left(28);
    EXPECT_EQ(state.files.value(256).value(1).value(0),
        RegisterByteOrder::toRegisterOrder(1, record, context));
}

TEST(ContentTransfer, ConfigurationAndTextGoAsNumberedBlocksOfTheirOwnFiles)
{
    TestHome home;
    TransferRig rig;
    ASSERT_TRUE(rig.ready());
    TestApplication app = fullApplication(home.file("A.VAP"), 'A');
    rig.record();
    auto send = app.job(JobKind::CompleteProgram, rig);
    ContentTransfer content(*send);
    // Only the configuration and text transfers run, so every recorded request belongs to them.
    content.transferRecord254();
    content.transferRecord255();
    ASSERT_EQ(send->error(), 0);
    const QList<QByteArray> requests = rig.requests();
    // 31 requests: records 0 to 9 of file 254, then records 0 to 20 of file 255, each a PW of
    // block 0.
    ASSERT_EQ(requests.size(), 31);
    for (int k = 0; k < 31; ++k) {
        const Request r = parse(requests[k]);
        const bool config = k < 10;
        EXPECT_EQ(r.verb, QByteArray("PW"));
        EXPECT_EQ(r.file, config ? 254 : 255) << k;
        EXPECT_EQ(r.record, config ? k : k - 10) << k;
        EXPECT_EQ(r.block, 0);
    }
    // The last configuration record carries 503 bytes, and the last text record what is left after
    // twenty 512-byte records: 10388 - 20 * 512 = 148 bytes.
    EXPECT_EQ(parse(requests[9]).dataSize, 503);
    EXPECT_EQ(parse(requests[30]).dataSize, 10388 - 20 * 512);
}

TEST(ContentTransfer, OnlyProgramFilesLeavesConfigurationAndTextAlone)
{
    TestHome home;
    TransferRig rig;
    ASSERT_TRUE(rig.ready());
    TestApplication app = fullApplication(home.file("A.VAP"), 'A');
    rig.record();
    // OnlyFiles sends the program files but must write neither file 254 nor file 255.
    auto send = app.job(JobKind::OnlyFiles, rig);
    ContentTransfer(*send).transferApplication();
    ASSERT_EQ(send->error(), 0);
    for (const QByteArray& request : rig.requests()) {
        const Request r = parse(request);
        EXPECT_FALSE(r.verb == "PW" && (r.file == 254 || r.file == 255));
    }
    // Even this job ends with the CI0 initialise request.
    EXPECT_EQ(rig.requests().last(), QByteArray("CI0"));
}

TEST(ContentTransfer, EndorsementLinesAndExtraKeyboardHeadTravelInTheirWireSizes)
{
    TestHome home;
    TransferRig rig;
    ASSERT_TRUE(rig.ready());
    TestApplication app = fullApplication(home.file("A.VAP"), 'A');
    auto send = app.job(JobKind::CompleteProgram, rig);
    ContentTransfer(*send).transferApplication();
    ASSERT_EQ(send->error(), 0);
    const RegisterState state = rig.withRegister([](SimRegister& r) { return r.state(); });
    // Type 22: 3 lines x 41 + 2 bytes of each record.
    EXPECT_EQ(state.files.value(253).value(1).value(0).size(), 125);
    EXPECT_FALSE(state.files.value(253).value(1).contains(1));
    // Type 35: record 1 is the 256-byte head, the levels follow in two blocks each.
    const QByteArray extra = readFile(home.file("A.V35"));
    // Register file 14 holds type 35: record 1 equals the first 256 bytes of A.V35, record 2 is
    // split over blocks 0 and 1 that join to the next 538 bytes, and three records are held in
    // all.
    EXPECT_EQ(state.files.value(14).value(1).value(0), extra.left(256));
    EXPECT_EQ(state.files.value(14).value(2).value(0) + state.files.value(14).value(2).value(1),
        extra.mid(256, 538));
    EXPECT_EQ(state.files.value(14).size(), 3);
}
