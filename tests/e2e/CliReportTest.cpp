// tillwise-cli fetching reports from a regsim process over UDP: fresh file names for a
// repeated retrieval, the binary form, a register that sends every line twice, and a Z
// report that resets the totals the next report shows.
#include "CliProcess.h"
#include "RegsimProcess.h"

#include "regsim/RegisterState.h"
#include "regsim/Simulator.h"
#include "reports/ReportFiles.h"
#include "reports/StockFields.h"
#include "store/ContainerArchive.h"

#include "TestFiles.h"
#include "TestHome.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

using namespace tillwise::reports;
using namespace tillwise::store;
namespace SF = tillwise::reports::StockFields;

namespace {

// Each test starts a regsim process with a preset register state, creates a container application
// for it and a reports folder for the fetched files.
class CliReport : public ::testing::Test {
protected:
    // A register that sold 3 Cola (PLU 15) for 4.50, started with `extra` options; the
    // application is made with `records` PLUs.
    void startRegister(const QStringList& extra, int records = 0)
    {
        RegisterState state;
        // A zeroed 194-byte record with "Cola" written from offset 9, stored in the state under
        // PLU 15.
        QByteArray cola(194, '\0');
        cola.replace(9, 4, "Cola");
        state.files[10000][15][0] = cola;
        // 3 sold for 450, which the NET SALES line shows as 3;4.50.
        state.sales.insert(15, { 3, 450 });
        const QString stateDir = home.file(QStringLiteral("state"));
        // Saved into register 1's folder before the process starts, so regsim begins with this
        // state.
        ASSERT_TRUE(state.save(Simulator::registerFolder(stateDir, 1)).ok());
        // The endpoint actually in use is read back from the first line regsim prints.
        sim = std::make_unique<RegsimProcess>(
            QStringList { QStringLiteral("--udp"), QStringLiteral("127.0.0.1:0"),
                QStringLiteral("--state"), stateDir }
            + extra);
        ASSERT_TRUE(sim->started());
        const auto match
            = QRegularExpression(QStringLiteral("^udp: (\\S+) register")).match(sim->line());
        ASSERT_TRUE(match.hasMatch());
        endpoint = match.captured(1);
        QStringList arguments
            = { QStringLiteral("new"), app(), QStringLiteral("--model"), QStringLiteral("korva") };
        if (records > 0)
            arguments << QStringLiteral("--records") << QStringLiteral("4=%1").arg(records);
        const CliProcess::Run created = cli(arguments);
        ASSERT_EQ(created.status, 0) << qPrintable(created.err);
        ASSERT_TRUE(QDir().mkpath(folder()));
    }

    CliProcess::Run cli(const QStringList& arguments)
    {
        return CliProcess::run(arguments, home.path());
    }
    QString app() const { return home.file(QStringLiteral("SHOP.vcc")); }
    QString folder() const { return home.file(QStringLiteral("reports")); }

    // Fetches a report; the paths the command printed.
    QStringList report(const QStringList& options)
    {
        // report writes each file it fetched as a path on stdout, one per line.
        const CliProcess::Run run = cli(QStringList { QStringLiteral("report"), app() } + options
            + QStringList { QStringLiteral("--out"), folder(), QStringLiteral("--lan"), endpoint });
        EXPECT_EQ(run.status, 0) << qPrintable(run.err);
        return run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Drops empty lines and a trailing CR, so LF and CRLF files compare equal line by line.
    static QList<QByteArray> lines(const QByteArray& bytes)
    {
        QList<QByteArray> out = bytes.split('\n');
        out.removeAll(QByteArray());
        for (QByteArray& line : out)
            line.chop(line.endsWith('\r') ? 1 : 0);
        return out;
    }

    TestHome home;
    std::unique_ptr<RegsimProcess> sim;
    QString endpoint;
};

TEST_F(CliReport, RepeatedRetrievalGetsAFreshNameAndRepeatedLinesAreStoredOnce)
{
    startRegister({ QStringLiteral("--repeat-lines") });
    const QString x = QStringLiteral("--report");
    // Fetching the same report again gets the _1 suffix instead of overwriting UX001.csv.
    EXPECT_EQ(report({ x, QStringLiteral("1") }),
        QStringList { QDir(folder()).filePath(QStringLiteral("UX001.csv")) });
    EXPECT_EQ(report({ x, QStringLiteral("1") }),
        QStringList { QDir(folder()).filePath(QStringLiteral("UX001_1.csv")) });
    const QStringList binary
        = report({ x, QStringLiteral("1"), QStringLiteral("--format"), QStringLiteral("1") });
    // Format 1 gives the binary .vrb form; it keeps the name UX001 because the extension differs.
    ASSERT_EQ(binary, QStringList { QDir(folder()).filePath(QStringLiteral("UX001.vrb")) });

    const QList<QByteArray> text
        = lines(readAll(QDir(folder()).filePath(QStringLiteral("UX001.csv"))));
    ASSERT_GT(text.size(), 5);
    // Every line came twice on the wire and is in the file once.
    for (qsizetype i = 1; i < text.size(); ++i)
        EXPECT_NE(text.at(i), text.at(i - 1)) << i;
    EXPECT_TRUE(text.contains("0;1;0;1;1;\"NET SALES\";1;3;4.50"));
    const QByteArray vrb = readAll(binary.first());
    ASSERT_TRUE(ReportFiles::isBinary(vrb));
    // The decoded binary report must match the text one from its third line on; the first two
    // lines are not compared.
    EXPECT_EQ(lines(ReportFiles::fromBinary(vrb)).mid(2), text.mid(2));
}

TEST_F(CliReport, ZReportResetsTheTotalsOfTheNextReport)
{
    startRegister({});
    const QStringList z
        = report({ QStringLiteral("--report"), QStringLiteral("1"), QStringLiteral("--z") });
    ASSERT_EQ(z, QStringList { QDir(folder()).filePath(QStringLiteral("UZ001.csv")) });
    const QStringList x = report({ QStringLiteral("--report"), QStringLiteral("1") });
    ASSERT_EQ(x.size(), 1);
    const QList<QByteArray> zLines = lines(readAll(z.first()));
    const QList<QByteArray> xLines = lines(readAll(x.first()));
    EXPECT_TRUE(zLines.contains("0;1;0;1;1;\"NET SALES\";1;3;4.50"));
    EXPECT_TRUE(zLines.contains("0;0;0;0;7;\"Z 0001\""));
    // After the Z report the next X report shows zero totals, for NET SALES and for Cola alike.
    EXPECT_TRUE(xLines.contains("0;1;0;1;1;\"NET SALES\";0;0;0.00"));
    EXPECT_TRUE(xLines.contains("0;1;0;4;15;\"Cola\";0;0;0.00"));

    const CliProcess::Run view = cli({ QStringLiteral("view-report"), z.first() });
    ASSERT_EQ(view.status, 0) << qPrintable(view.err);
    // view-report renders the stored CSV as the register's printed layout.
    EXPECT_TRUE(view.out.startsWith(QStringLiteral("Z REPORT 001  - -  "))) << qPrintable(view.out);
    EXPECT_TRUE(view.out.contains(QStringLiteral("Z 0001 - CLERK 000  SALESPERSON 000")));
}

// The PLU file inside the application's container: read, or replaced by `records`.
QByteArray pluFile(const QString& container, const QByteArray& records = {})
{
    ContainerArchive vcc;
    // A container that does not open records a test failure and yields an empty array.
    if (const tillwise::Status opened = vcc.open(container); !opened) {
        ADD_FAILURE() << qPrintable(opened.error().text);
        return {};
    }
    // The PLU file sits beside the working application file, with its last four characters
    // replaced by .V04.
    const QString path = vcc.workingApplicationPath().chopped(4) + QStringLiteral(".V04");
    // When records are given they replace the file before it is read back, and the container is
    // then closed with its status checked.
    if (!records.isEmpty())
        writeAll(path, records);
    const QByteArray bytes = readAll(path);
    const tillwise::Status closed = vcc.close();
    EXPECT_TRUE(closed.ok()) << qPrintable(closed.error().text);
    return bytes;
}

TEST_F(CliReport, StoreManagementTakesTheRegistersSalesOffThePcStock)
{
    constexpr int kPlus = 20;
    startRegister({}, kPlus);
    // Record n holds PLU n with code n in use and a stock of 10: number and article mode
    // find the same record.
    QByteArray records;
    for (int n = 1; n <= kPlus; ++n) {
        // Each record is marked in use and holds a stock of 10, with code n packed as two decimal
        // digits in the byte's nibbles: n = 15 gives (1 << 4) | 5, 0x15.
        QByteArray record(SF::RecordSize, '\0');
        record[SF::StatusOffset] = char(SF::InUse);
        record[SF::CodeOffset] = char(((n / 10) << 4) | (n % 10));
        SF::write(record, SF::QuantityOffset, 10);
        records += record;
    }
    // The read-back size shows the replaced file was actually written.
    ASSERT_EQ(pluFile(app(), records).size(), records.size());

    const CliProcess::Run run
        = cli({ QStringLiteral("store-management"), app(), QStringLiteral("--lan"), endpoint });
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.out.contains(QStringLiteral("The store management was updated")));
    const QByteArray after = pluFile(app());
    auto stock = [&after](int index) {
        return double(
            SF::read(after.mid(index * SF::RecordSize, SF::RecordSize), SF::QuantityOffset));
    };
    // PLU 15 sits at index 14: its stock of 10 less the 3 sold is 7; PLU 14 at index 13 sold
    // nothing and stays at 10.
    EXPECT_DOUBLE_EQ(stock(14), 7);
    EXPECT_DOUBLE_EQ(stock(13), 10);

    // The register's sales went with the store report: a second run changes nothing.
    ASSERT_EQ(cli({ QStringLiteral("store-management"), app(), QStringLiteral("--lan"), endpoint })
                  .status,
        0);
    // The second run must leave the PLU file byte for byte as the first run left it.
    EXPECT_EQ(pluFile(app()), after);
}

} // namespace
