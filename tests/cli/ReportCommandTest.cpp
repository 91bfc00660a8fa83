/*
 * Tests the report command. takeChoice turns the report options into request bytes and an optional
 * output format, removing them from the arguments. A full run fetches a report from the register
 * simulator over the LAN into files, which view-report then prints as a table.
 */
#include "ReportCommand.h"
#include "CliRun.h"
#include "CommandRegistry.h"

#include "regsim/Simulator.h"
#include "reports/ReportFiles.h"
#include "shell/CoreSetup.h"

#include "TestFiles.h"
#include "TestHome.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::reports;

namespace {

TEST(ReportCommand, OptionsMakeTheRequest)
{
    struct Case {
        QStringList arguments;
        QByteArray request;
        std::optional<int> format;
    };
    // The request is three letters followed by three-digit report, clerk and salesperson numbers,
    // so report 42 with clerk 7 gives 042007000. --z turns X into Z, and --no-close together with
    // --consolidate lower the two letters after R.
    const Case cases[] = {
        { { "--report", "1", "--z", "--clerk", "0", "--salesperson", "0" }, "RUZ001000000", {} },
        { { "--report", "1", "--z", "--no-close", "--consolidate" }, "Ruz001000000", {} },
        { { "--report", "42", "--clerk", "7", "--format", "1" }, "RUX042007000", 1 },
    };
    for (const Case& c : cases) {
        QStringList arguments = c.arguments + QStringList { "APP.vcc" };
        const auto choice = ReportCommand::takeChoice(arguments);
        ASSERT_TRUE(choice.ok()) << qPrintable(c.arguments.join(' '));
        EXPECT_EQ(*choice->request.bytes(), c.request);
        EXPECT_EQ(choice->format, c.format);
        EXPECT_EQ(arguments, QStringList { "APP.vcc" });
    }
    // Refused: --z without a report number, a four-digit clerk, a report that is not a number, and
    // format 3.
    for (const QStringList& bad :
        { QStringList { "--z" }, QStringList { "--report", "1", "--clerk", "1000" },
            QStringList { "--report", "x" }, QStringList { "--report", "1", "--format", "3" } }) {
        QStringList arguments = bad;
        EXPECT_FALSE(ReportCommand::takeChoice(arguments).ok()) << qPrintable(bad.join(' '));
    }
}

TEST(ReportCommand, FetchesIntoFreshFilesAndViewReportPrintsTheTable)
{
    TestHome home;
    shell::CoreSetup::install(testStore());
    SimOptions options;
    // Port 0 lets the simulator pick a port, which is read back with udpPort(0).
    options.udp.append({ QHostAddress(QStringLiteral("127.0.0.1")), 0, 1 });
    Simulator sim(options);
    ASSERT_TRUE(sim.start().ok());
    sim.withRegister(1, [](SimRegister& reg) {
        reg.state().sales.insert(15, { 3, 450 });
        return 0;
    });
    const QString app = home.file("SHOP.vcc");
    ASSERT_EQ(run({ "new", app, "--model", "korva" }).status, 0);
    const QString folder = home.file("reports");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString lan = QStringLiteral("127.0.0.1:%1").arg(sim.udpPort(0));

    const CliRun first = run({ "report", app, "--report", "1", "--out", folder, "--lan", lan });
    ASSERT_EQ(first.status, 0) << qPrintable(first.err);
    // Only the path of each written file is printed.
    EXPECT_EQ(first.out.trimmed(), QDir(folder).filePath("UX001.csv"));
    const CliRun both
        = run({ "report", app, "--report", "1", "--out", folder, "--format", "2", "--lan", lan });
    ASSERT_EQ(both.status, 0) << qPrintable(both.err);
    // The second fetch into the same folder gets the _1 suffix instead of overwriting UX001.csv.
    // Format 2 writes both the binary .vrb and the .csv.
    EXPECT_EQ(both.out.split('\n', Qt::SkipEmptyParts),
        (QStringList {
            QDir(folder).filePath("UX001_1.vrb"), QDir(folder).filePath("UX001_1.csv") }));
    EXPECT_EQ(ReportFiles::fromBinary(readAll(QDir(folder).filePath("UX001_1.vrb"))),
        readAll(QDir(folder).filePath("UX001_1.csv")));

    const CliRun view = run({ "view-report", QDir(folder).filePath("UX001_1.vrb") });
    ASSERT_EQ(view.status, 0) << qPrintable(view.err);
    EXPECT_TRUE(view.out.startsWith("X REPORT 001  - -  ")) << qPrintable(view.out);
    EXPECT_TRUE(view.out.contains("Total Sales"));
    EXPECT_TRUE(view.out.contains("CASH; EUR"));
    // The .vrb and the .csv print the same table.
    EXPECT_EQ(view.out, run({ "view-report", QDir(folder).filePath("UX001_1.csv") }).out);

    const CliRun missing = run({ "view-report", home.file("none.csv") });
    EXPECT_EQ(missing.status, 1);
    // A missing file gives status 1 and a File Read Error on the error stream.
    EXPECT_TRUE(missing.err.startsWith("File Read Error")) << qPrintable(missing.err);
    sim.stop();
}

} // namespace
