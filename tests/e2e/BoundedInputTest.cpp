// tillwise-cli given a file that never ends, a pipe nobody writes to or a huge sparse file
// where it reads a fleet file, a report, a CSV import or a texts import: each run ends at
// once with status 1, takes little memory and leaves the application as it was.
#include "CliProcess.h"

#include "EndlessFiles.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <gtest/gtest.h>

namespace {

// Far below what reading any of these files whole would take.
constexpr long kMostKiB = 256 * 1024;

TEST(BoundedInput, EndlessAndHugeFilesEndEveryReaderAtOnce)
{
    TestHome home;
    const QString app = home.file(QStringLiteral("SHOP.vcc"));
    const CliProcess::Run created = CliProcess::run(
        { QStringLiteral("new"), app, QStringLiteral("--model"), QStringLiteral("korva"),
            QStringLiteral("--keyboard"), QStringLiteral("3") },
        home.path());
    ASSERT_EQ(created.status, 0) << qPrintable(created.err);
    const QByteArray before = readAll(app);
    ASSERT_FALSE(before.isEmpty());

    const struct {
        const char* name;
        QStringList arguments; ///< "%1" stands for the file
    } commands[] = {
        { "backup --fleet",
            { "backup", home.file(QStringLiteral("out.vbu")), "--fleet", QStringLiteral("%1") } },
        { "view-report", { "view-report", "%1" } },
        { "import", { "import", app, "--file", "4", "%1" } },
        { "texts --import", { "texts", app, "--mode", "header", "--import", "%1" } },
    };
    const EndlessFiles endless(QStringLiteral(".csv"));
    for (const auto& command : commands) {
        for (const EndlessFiles::Case& c : endless.cases()) {
            SCOPED_TRACE(std::string(command.name) + " " + c.name);
            QStringList arguments = command.arguments;
            arguments.replaceInStrings(QStringLiteral("%1"), c.path);
            const CliProcess::Run run = CliProcess::runMeasured(arguments, home.path(), 60000);
            EXPECT_EQ(run.status, 1) << qPrintable(run.err);
            EXPECT_LT(run.peakKiB, kMostKiB);
            EXPECT_TRUE(run.err.contains(c.path)) << qPrintable(run.err);
            EXPECT_EQ(readAll(app), before);
        }
    }
}

} // namespace
