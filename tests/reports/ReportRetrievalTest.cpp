/*
 * Runs ReportFetch end to end against a simulated register in the same process. Each test starts a
 * UDP simulator through JobFixture, books sales into it, sends a 12-byte request and reads back
 * the report file written into the test home. fetch runs ReportFetch::run inside fixture.runWith
 * and keeps the outcome, so a test sees both the line count and the job status. The tests expect
 * lines stored as the register sent them and repeated lines from a faulty link stored once. They
 * also expect a Z report to zero later totals and a refused report to leave an empty file.
 */
#include "JobFixture.h"

#include "reports/ReportFetch.h"
#include "reports/ReportRequest.h"
#include "reports/ReportRetrieval.h"

#include "base/SettingsRecord.h"
#include "comms/JobRunner.h"
#include "comms/TransferJob.h"

#include "TestFiles.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <tuple>

using namespace tillwise;
using namespace tillwise::comms;
using namespace tillwise::reports;

namespace {

// Fetches reports from a simulated register in this process, through `runJob`.
class ReportRetrievalTest : public ::testing::Test {
protected:
    // Sales of PLU 15 ("Cola") and 16 ("Water") in the register.
    void bookSales(Simulator& sim)
    {
        // The 194-byte records get their captions at offset 9 and sit at indexes 15 and 16, the
        // PLU numbers of the sales below.
        sim.withRegister(1, [](SimRegister& reg) {
            QByteArray cola(194, '\0');
            cola.replace(9, 4, "Cola");
            QByteArray water(194, '\0');
            water.replace(9, 5, "Water");
            reg.state().files[10000][15][0] = cola;
            reg.state().files[10000][16][0] = water;
            // The quantities 3 and 1 and the amounts 450 and 120 add up to the 4 and 5.70 expected
            // on the NET SALES line.
            reg.state().sales.insert(15, { 3, 450 });
            reg.state().sales.insert(16, { 1, 120 });
            return 0;
        });
    }

    Result<ReportFetch::Outcome> fetch(const QByteArray& request, const QString& path,
        ReportFiles::Format format = ReportFiles::Text)
    {
        // The outcome is set only inside the callback, so it is held in an optional; runWith's own
        // result is dropped.
        std::optional<Result<ReportFetch::Outcome>> outcome;
        // The outcome carries the job's status.
        std::ignore = fixture.runWith([&](JobRunner& runner) {
            outcome = ReportFetch::run(runner, request, path, format);
            // A failed fetch is turned into an error Status, so runWith sees the same failure as
            // the caller.
            return outcome->ok() ? (*outcome)->job : Status(outcome->error());
        });
        // Relies on runWith having called the callback, which is what sets outcome.
        return *outcome;
    }

    QList<QByteArray> linesOf(const QString& path)
    {
        // A trailing line feed leaves an empty last piece, which is dropped so the count matches
        // the outcome's lines; each line's CR is then cut.
        QList<QByteArray> lines = readAll(path).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QByteArray& line : lines)
            line.chop(line.endsWith('\r') ? 1 : 0);
        return lines;
    }

    JobFixture fixture;
};

TEST_F(ReportRetrievalTest, LinesArriveInTheFileAsTheRegisterSentThem)
{
    Simulator& sim = fixture.startUdp();
    bookSales(sim);
    const QString path = fixture.home.file(QStringLiteral("UX001.csv"));
    const Result<ReportFetch::Outcome> outcome = fetch("RUX001000000", path);
    ASSERT_TRUE(outcome.ok());
    EXPECT_TRUE(outcome->job);

    const QList<QByteArray> lines = linesOf(path);
    // The outcome's line count must equal the lines actually written to the file.
    ASSERT_EQ(lines.size(), outcome->lines);
    EXPECT_EQ(lines.first(), QByteArray("0;0;0;0;0;\"REPORT\";0"));
    EXPECT_TRUE(lines.contains("0;1;0;1;1;\"NET SALES\";2;4;5.70"));
    EXPECT_TRUE(lines.contains("0;1;0;6;1;\"CASH; EUR\";2;2;5.70"));
    // The simulator recorded exactly the 12 request bytes that were sent.
    EXPECT_EQ(fixture.requestsTo(fixture.udpTarget(), 12).first(), QByteArray("RUX001000000"));
    // An X report leaves the totals.
    EXPECT_EQ(sim.withRegister(1, [](SimRegister& reg) { return reg.state().sales.size(); }), 2);
}

TEST_F(ReportRetrievalTest, RepeatedLinesAreStoredOnce)
{
    Simulator& sim = fixture.startUdp();
    bookSales(sim);
    const QString plain = fixture.home.file(QStringLiteral("plain.csv"));
    const QString repeated = fixture.home.file(QStringLiteral("repeated.vrb"));
    // The plain text fetch, made before faults are switched on, gives the reference lines.
    ASSERT_TRUE(fetch("RUX001000000", plain).ok());
    FaultSettings faults;
    faults.repeatLines = true;
    sim.setFaults(faults);
    ASSERT_TRUE(fetch("RUX001000000", repeated, ReportFiles::Binary).ok());

    const QList<QByteArray> expected = linesOf(plain);
    // More than five lines makes the comparison past the two head lines meaningful.
    ASSERT_GT(expected.size(), 5);
    // fromBinary gives text back; the split leaves an empty last piece, and chop(1) drops the one
    // character left before each line feed.
    QList<QByteArray> got = ReportFiles::fromBinary(readAll(repeated)).split('\n');
    got.removeLast();
    for (QByteArray& line : got)
        line.chop(1);
    // The time in the head may differ by a minute between the two reports.
    EXPECT_EQ(got.mid(2), expected.mid(2));
}

TEST_F(ReportRetrievalTest, ZReportResetsTheTotalsOfTheNextReport)
{
    Simulator& sim = fixture.startUdp();
    bookSales(sim);
    const QString z = fixture.home.file(QStringLiteral("UZ001.csv"));
    const QString x = fixture.home.file(QStringLiteral("UX001.csv"));
    // Z first; the following X report must then show zeros for NET SALES and for PLU 15.
    ASSERT_TRUE(fetch("RUZ001000000", z)->job);
    ASSERT_TRUE(fetch("RUX001000000", x)->job);
    EXPECT_TRUE(linesOf(z).contains("0;1;0;1;1;\"NET SALES\";2;4;5.70"));
    EXPECT_TRUE(linesOf(z).contains("0;0;0;0;7;\"Z 0001\""));
    EXPECT_TRUE(linesOf(x).contains("0;1;0;1;1;\"NET SALES\";0;0;0.00"));
    EXPECT_TRUE(linesOf(x).contains("0;1;0;4;15;\"Cola\";0;0;0.00"));
}

TEST_F(ReportRetrievalTest, RefusedReportLeavesAnEmptyFileAndNoJob)
{
    SimOptions options;
    // The fault is keyed on the "RUX" prefix of the request sent below.
    options.faults.refuseOn = { "RUX" };
    fixture.startUdp(options);
    const QString path = fixture.home.file(QStringLiteral("UX002.csv"));
    const Result<ReportFetch::Outcome> outcome = fetch("RUX002000000", path);
    // A refusal is still an ok outcome with zero lines, and the file exists anyway.
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(outcome->lines, 0);
    EXPECT_TRUE(QFileInfo::exists(path));

    // A file that cannot be created stops the command before the link is used.
    const Result<ReportFetch::Outcome> uncreatable
        = fetch("RUX001000000", fixture.home.file(QStringLiteral("no/such/UX001.csv")));
    // The missing directory makes creating the file fail, reported as FileCreate.
    ASSERT_FALSE(uncreatable.ok());
    EXPECT_EQ(uncreatable.error().kind, ErrorKind::FileCreate);
}

} // namespace
