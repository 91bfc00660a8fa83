/*
 * Checks the register-information job end to end against a simulated register over UDP loopback,
 * and also tests its helper functions on their own. The fixture starts a Simulator with a chosen
 * identity, serial number and faults, points a WAN link at the simulator's port, opens it and
 * builds a JobKind::RegisterInfo job context. run() then gives the job a fixed list of
 * update-folder entries instead of a directory listing. Other tests call the date gate, the
 * identity text, the record parser and the FirmwareUpdateRules functions directly, and the last
 * one goes through JobFixture's whole job path and its message boxes.
 */
#include "JobFixture.h"
#include "TestApp.h"

#include "regsim/Simulator.h"

#include "base/ProgramPaths.h"
#include "comms/FirmwareUpdateRules.h"
#include "comms/JobContext.h"
#include "comms/JobErrors.h"
#include "comms/LinkConnection.h"
#include "comms/RegisterInformation.h"
#include "comms/RegisterInformationJob.h"
#include "store/ApplicationConfig.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::comms;

namespace {

// One simulated register on the loopback and a job of kind 17 talking to it.
class RegisterInformationJobTest : public ::testing::Test {
protected:
    // Must be called before run(), since it is what creates m_job; each test picks the identity
    // text, serial number and faults the simulated register reports.
    void startRegister(
        const QByteArray& identity, const QByteArray& serial = "SN-4711", FaultSettings faults = {})
    {
        SimOptions options;
        // Port 0 lets the system choose a free port; the link below reads the bound port back
        // through udpPort(0).
        options.udp.append(*SimOptions::parseUdp(QStringLiteral("127.0.0.1:0"), 1));
        options.identity = identity;
        options.serialNumber = serial;
        options.faults = faults;
        m_simulator = std::make_unique<Simulator>(options);
        ASSERT_TRUE(m_simulator->start().ok());

        LinkSettings settings;
        settings.linkFlags = LinkFlag::Wan;
        settings.wanAddress = { 127, 0, 0, 1 };
        settings.useOwnWanPort = true;
        // The link sends to the port the simulator actually bound rather than to a fixed one.
        settings.ownWanPort = m_simulator->udpPort(0);
        settings.baudIndex = 7;
        m_connection.setSettings(settings);
        // The link has to be open and targeted before the job is built, because the job talks over
        // this connection.
        ASSERT_TRUE(m_connection.openLink());
        ASSERT_TRUE(m_connection.setTarget());
        m_job = std::make_unique<JobContext>(
            JobKind::RegisterInfo, m_connection, m_config, m_text, QString(), testApp().prompter());
    }

    // The lambda replaces the update-folder listing, so updateAvailable depends only on
    // updateEntries; it captures a copy that outlives this call. Returns the job's result code: 1
    // in most tests, TooOld when the identity is below the gate.
    int run(const QStringList& updateEntries = {})
    {
        return RegisterInformationJob::run(
            *m_job, m_info, [updateEntries] { return updateEntries; });
    }

    // Runs even when startRegister stopped early, so the link is closed in every case.
    void TearDown() override { m_connection.closeLink(); }

    // Declared first, so it is built before every other member and destroyed after them.
    TestHome m_home;
    std::unique_ptr<Simulator> m_simulator;
    LinkConnection m_connection;
    ApplicationConfig m_config;
    QByteArray m_text;
    std::unique_ptr<JobContext> m_job;
    // The job writes its results here; a default-constructed value has empty texts and zero
    // figures, which the failure tests rely on.
    RegisterInformation m_info;
};

} // namespace

TEST_F(RegisterInformationJobTest, CurrentFirmwareReportsVersionSerialAndFigures)
{
    // The identity "G3151202 register" gives the version "G3151202": the word after the space is
    // not part of it.
    startRegister("G3151202 register", "SN-4711");
    EXPECT_EQ(run({ QStringLiteral("G3160105.bin") }), 1);
    EXPECT_EQ(m_job->error(), 0);
    EXPECT_EQ(m_info.firmwareVersion, QStringLiteral("G3151202"));
    EXPECT_EQ(m_info.serialNumber, QStringLiteral("SN-4711"));
    // Firmware G3151202 with G3160105.bin listed means a newer file with the same prefix exists.
    EXPECT_TRUE(m_info.updateAvailable);
    // The simulated register's first figure is its memory size in KB.
    EXPECT_EQ(m_info.details[0], RegisterState::DefaultMemorySize / 1024);
    // details[25] is the last of the 26 figures a figures record holds.
    EXPECT_EQ(m_info.details[25], 0);
}

TEST_F(RegisterInformationJobTest, RepeatedPartsAfterLostAcknowledgementsGiveTheSameInformation)
{
    // With repeatLines the simulator sends parts again as if an acknowledgement had been lost; the
    // result must match an unrepeated run.
    FaultSettings faults;
    faults.repeatLines = true;
    startRegister("G4151115", "", faults);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(m_job->error(), 0);
    EXPECT_EQ(m_info.firmwareVersion, QStringLiteral("G4151115"));
    // An empty serial number is reported with this fallback text, not as an empty string.
    EXPECT_EQ(m_info.serialNumber, QStringLiteral("no serial number"));
    EXPECT_FALSE(m_info.updateAvailable);
}

TEST_F(RegisterInformationJobTest, FirmwareOfTheGateDateStopsAtTheDetailGate)
{
    // The trailing spaces are dropped from the version. An identity exactly at the gate gets
    // through the job gate but stops before any figures are read, so the serial number carries
    // "not available" and details[0] stays 0.
    startRegister("xx100820  ");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(m_job->error(), 0);
    EXPECT_EQ(m_info.firmwareVersion, QStringLiteral("xx100820"));
    EXPECT_EQ(m_info.serialNumber, QStringLiteral("not available"));
    EXPECT_EQ(m_info.details[0], 0);
}

TEST_F(RegisterInformationJobTest, ImpossibleDateStopsWithNoValidDateCheck)
{
    // 109999 is not a valid date, so the whole identity text, " model" included, becomes the
    // version and the serial field carries the reason.
    startRegister("G3109999 model");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(m_info.firmwareVersion, QStringLiteral("G3109999 model"));
    EXPECT_EQ(m_info.serialNumber, QStringLiteral("no valid date check"));
}

TEST_F(RegisterInformationJobTest, OldFirmwareGivesResult31WithoutError)
{
    // 100819 falls below the gate (compare xx100819 in the gate cases), so the job returns TooOld,
    // sets no error and fills in nothing.
    startRegister("G3100819");
    EXPECT_EQ(run(), RegisterInformationJob::TooOld);
    EXPECT_EQ(m_job->error(), 0);
    EXPECT_TRUE(m_info.firmwareVersion.isEmpty());
    EXPECT_TRUE(m_info.serialNumber.isEmpty());
}

TEST_F(RegisterInformationJobTest, RegisterWithoutIdentityGivesTimeOut)
{
    FaultSettings faults;
    // Refusing the identity request makes the job record error 2, while run() itself still returns
    // 1 and the version stays empty.
    faults.refuseOn = { "CH" };
    startRegister("G3151202", "SN", faults);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(m_job->error(), 2);
    EXPECT_TRUE(m_info.firmwareVersion.isEmpty());
}

TEST_F(RegisterInformationJobTest, RefusedInformationRequestLeavesTheInformationEmpty)
{
    FaultSettings faults;
    // Refusing D15 leaves both texts empty; this test does not check the error code.
    faults.refuseOn = { "D15" };
    startRegister("G3151202", "SN", faults);
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(m_info.firmwareVersion.isEmpty());
    EXPECT_TRUE(m_info.serialNumber.isEmpty());
}

// The first two characters are ignored. The six after them pass from 100820 upward, whether the
// difference is in the last, middle or first pair of digits. Identities too short to hold them,
// including the empty one, fail.
TEST(RegisterInformationGate, ReadsTheIdentityDateDigitByDigit)
{
    const struct {
        const char* identity;
        bool passes;
    } cases[] = {
        { "xx100820", true },
        { "xx100819", false },
        { "xx100901", true },
        { "xx100731", false },
        { "xx110101", true },
        { "xx091231", false },
        { "G3", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegisterInformationJob::passesJobGate(QString::fromLatin1(c.identity)), c.passes)
            << c.identity;
}

TEST(RegisterInformationGate, IdentityTextIsTheReplyFromByte48UpToItsFirstNul)
{
    QByteArray reply(512, '\0');
    // The text starts at byte 48 and ends at the first NUL; the trailing space is kept here,
    // although the job trims it later.
    reply.replace(48, 9, "G3151202 ");
    EXPECT_EQ(RegisterInformationJob::identityText(reply), QStringLiteral("G3151202 "));
    // A reply of exactly 48 bytes has nothing from byte 48 on, so the text is empty.
    EXPECT_TRUE(RegisterInformationJob::identityText(QByteArray(48, 'x')).isEmpty());
}

TEST(CRInformationParts, RecordKindsAndTheirFallbacks)
{
    const QStringList noFiles;
    RegisterInformation info;
    // Record kind 15;1 carries the version and serial number. The quotes are stripped but the
    // semicolon inside them stays, and the serial loses its leading spaces and the trailing CR.
    info.readPart("15;1;\"G3;151202\";  SN 1\r", [&] { return noFiles; });
    EXPECT_EQ(info.firmwareVersion, QStringLiteral("G3;151202"));
    EXPECT_EQ(info.serialNumber, QStringLiteral("SN 1"));

    // The same object is reused: a record with no fields overwrites both texts with fallbacks.
    // updateAvailable is false even though the listing holds a file, because "no1.bin" does not
    // match any version.
    info.readPart("15;1", [&] { return QStringList { QStringLiteral("no1.bin") }; });
    EXPECT_EQ(info.firmwareVersion, QStringLiteral("no Programversion"));
    EXPECT_EQ(info.serialNumber, QStringLiteral("no serial number"));
    EXPECT_FALSE(info.updateAvailable);

    // A 15;2 record is a figures record and needs 26 values after its kind: 10, 20, … 260, with
    // the fifth value replaced by the non-number "x".
    QByteArray figures = "15;2";
    for (int i = 1; i <= 26; ++i)
        figures += ';' + (i == 5 ? QByteArray("x") : QByteArray::number(i * 10));
    info.readPart(figures);
    EXPECT_EQ(info.details[0], 10);
    EXPECT_EQ(info.details[4], 0); // not a number
    EXPECT_EQ(info.details[25], 260);

    // 27 fields is not a figures record; other record kinds are ignored.
    RegisterInformation untouched;
    untouched.readPart(figures.left(figures.lastIndexOf(';')));
    // Kind 16 is not read at all, so even well-formed version fields are left alone.
    untouched.readPart("16;1;G3151202;SN");
    EXPECT_EQ(untouched.details[0], 0);
    EXPECT_TRUE(untouched.firmwareVersion.isEmpty());
}

// The date is the six digits read as an int, or -1. The cases treat them as year, month and day:
// 000229 gives 229, while 010229 (no 29 February), month 13, day 0, 31 April, five digits and an
// embedded space all give -1.
TEST(FirmwareUpdateRules, DateValidity)
{
    const struct {
        const char* text;
        int date;
    } cases[] = {
        { "151202", 151202 },
        { "000229", 229 },
        { "010229", -1 },
        { "151301", -1 },
        { "150000", -1 },
        { "150431", -1 },
        { "15120", -1 },
        { "15 202", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirmwareUpdateRules::date(QString::fromLatin1(c.text)), c.date) << c.text;
}

// Each case fixes a prefix and a date. G3 and G4 require updates for different dates, V1 never
// does, and an invalid date (G3151131) or an extra character (G3151202x) never requires one.
TEST(FirmwareUpdateRules, MandatoryUpdate)
{
    const struct {
        const char* version;
        bool required;
    } cases[] = {
        { "G3151202", true },
        { "G4151202", false },
        { "G4151115", true },
        { "V1151115", false },
        { "G3151101", true },
        { "G3151130", true },
        { "G3151201", false },
        { "G3151202x", false },
        { "G3151131", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirmwareUpdateRules::updateRequired(QString::fromLatin1(c.version)), c.required)
            << c.version;
}

// An entry counts only if it has the same two-character prefix (case matters) and a later valid
// date. Two valid files in either order both give true, but a malformed G3 entry listed ahead of
// the newer file gives false. An equal date, an empty listing, a seven-digit version or an invalid
// version date also give false.
TEST(FirmwareUpdateRules, UpdateAvailableFollowsTheListingOrder)
{
    // Turns C strings into a QStringList so each case can be written inline.
    const auto names = [](std::initializer_list<const char*> list) {
        QStringList out;
        for (const char* name : list)
            out.append(QString::fromLatin1(name));
        return out;
    };
    const struct {
        const char* version;
        QStringList entries;
        bool available;
    } cases[] = {
        { "G3151202", names({ "G3151001.bin", "G3160105.bin" }), true },
        { "G3151202", names({ "G3160105.bin", "G3151001.bin" }), true },
        { "G3151202", names({ "G3xx.bin", "G3160105.bin" }), false },
        { "G3151202", names({ "G3151001.bin", "G3xx.bin", "G3160105.bin" }), false },
        { "G3151202", names({ "g3160105.bin", "G4160105.bin" }), false },
        { "G3151202", names({ "G3151202.bin" }), false },
        { "G3151202", names({}), false },
        { "G315120", names({ "G3160105.bin" }), false },
        { "G3159999", names({ "G3160105.bin" }), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirmwareUpdateRules::updateAvailable(QString::fromLatin1(c.version), c.entries),
            c.available)
            << c.version << " " << c.entries.join(QLatin1Char(',')).toStdString();
}

TEST(FirmwareUpdateRules, UpdateFolderBesideTheProgram)
{
    TestHome home;
    // The one-argument overload reads the Update folder under ProgramPaths; with no folder it
    // answers false.
    EXPECT_FALSE(FirmwareUpdateRules::updateAvailable(QStringLiteral("G3151202"))); // no folder
    const QDir folder(ProgramPaths::file(QStringLiteral("Update")));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    for (const char* name : { "G3151001.bin", "G4170101.bin" }) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // An older G3 file and a G4 file give no update for G3151202: the prefix must match and the
    // date must be later.
    EXPECT_FALSE(FirmwareUpdateRules::updateAvailable(QStringLiteral("G3151202")));
    QFile newer(folder.filePath(QStringLiteral("G3160105.bin")));
    ASSERT_TRUE(newer.open(QIODevice::WriteOnly));
    // The file is closed before the folder is read again.
    newer.close();
    EXPECT_TRUE(FirmwareUpdateRules::updateAvailable(QStringLiteral("G3151202")));
}

// Runs the job through JobFixture's full path. Unlike the direct job call, where an identity below
// the gate left error 0, this path reports it as InformationRejected and shows no message; a
// refused identity request shows the time-out message.
TEST(RegisterInformationThroughRunJob, ResultsAndMessages)
{
    const struct {
        const char* identity;
        QList<QByteArray> refused;
        int error; // the job's error code, 0 after success
        const char* version;
        const char* message; // the final message box, empty: none
    } cases[] = {
        { "G3151202", {}, 0, "G3151202", "Finished !!" },
        { "G3100101", {}, JobErrors::InformationRejected, "", "" },
        { "G3151202", { "CH" }, JobErrors::TimeOut, "", "Time Out !!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identity);
        JobFixture fixture;
        SimOptions options;
        options.identity = QByteArray(c.identity);
        options.faults.refuseOn = c.refused;
        fixture.startUdp(options);
        RegisterInformation info;
        const tillwise::Status result = fixture.run(JobKind::RegisterInfo, &info);
        // A successful Status is recorded as 0 so it can be compared with the error column.
        EXPECT_EQ(result.ok() ? 0 : result.error().code, c.error);
        EXPECT_EQ(info.firmwareVersion, QString::fromLatin1(c.version));
        QStringList messages;
        for (const auto& shown : fixture.prompter.shown())
            messages.append(shown.text);
        // An empty message entry means no message box at all, not one box with empty text.
        EXPECT_EQ(
            messages, *c.message ? QStringList { QString::fromLatin1(c.message) } : QStringList {});
    }
}
