/*
 * Runs the built tillwise-cli program as a child process, found through TILLWISE_BIN_DIR. It
 * checks what show prints for a .VAP file, which file contents give a File Read Error, and the
 * replies to help, no arguments and an unknown command. One check calls CliRunner::run in the
 * process instead.
 */
#include "ShowCommand.h"
#include "CliRunner.h"

#include "TestContext.h"
#include "TestFiles.h"
#include "TestHome.h"
#include "store/ApplicationConfig.h"
#include "store/ConfigurationCalculator.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace tillwise::store;

namespace {

// The header each .VAP file written here starts with, its NUL counted in the nine bytes.
const QByteArray kMagic("VAPP1.00\0", 9);

QString writeFile(const TestHome& home, const QString& name, const QByteArray& content)
{
    const QString path = home.file(name);
    writeAll(path, content);
    return path;
}

struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

// Waits up to 30 seconds for the program, then captures its exit code and both outputs, decoded
// with the local 8-bit encoding.
ProgramRun runProgram(const QStringList& arguments)
{
    QProcess process;
    process.start(
        qEnvironmentVariable("TILLWISE_BIN_DIR") + QStringLiteral("/apps/tillwise-cli"), arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    return { process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
        QString::fromLocal8Bit(process.readAllStandardError()) };
}

// A family-A record with every file of the default plus a few more, and its expected table.
TEST(ShowCommand, PrintsTheShownFilesAndTheStatusLine)
{
    TestHome home;
    ApplicationConfig config = ApplicationConfig::defaultRecord();
    config.setRecords(39, 3); // Receipt Copy Buffer: 11 bytes per record, + 2
    const QString path = writeFile(home, QStringLiteral("SHOP.VAP"), kMagic + config.toBytes());

    const ProgramRun run = runProgram({ QStringLiteral("show"), path });
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Family A shows all files but file 40: a header, 40 rows and the total.
    ASSERT_EQ(lines.size(), 42);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("File Type")));
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("Memory Required")));
    // Each row reads name, record count, bytes per record and memory, where memory is count times
    // size: 10 departments of 39 bytes make 390.
    EXPECT_EQ(lines[1].simplified().toStdString(), "Total Sales 1 38 38");
    EXPECT_EQ(lines[3].simplified().toStdString(), "Departments 10 39 390");
    EXPECT_EQ(lines[39].simplified().toStdString(), "Receipt Copy Buffer 3 11 33");
    EXPECT_EQ(lines[40].simplified().toStdString(), "Card Table 0 12 0");

    // The calculator runs on a copy so that memoryUsed reflects the records set above. The K
    // figure rounds up, so a total of 132072 bytes gives (132072 + 1023) / 1024 = 129.
    ApplicationConfig recomputed = config;
    ConfigurationCalculator map(recomputed);
    map.recompute();
    EXPECT_EQ(lines.last(),
        QStringLiteral("Memory Required: %1 (%2K)")
            .arg(131072 + recomputed.memoryUsed())
            .arg((131072 + recomputed.memoryUsed() + 1023) / 1024));
}

TEST(ShowCommand, BadFilesGiveFileReadError)
{
    TestHome home;
    const QByteArray record = ApplicationConfig::defaultRecord().toBytes();
    struct Case {
        const char* name;
        QByteArray content;
    };
    // An empty file, a bare header, a record one byte short, another header version and a header
    // without its NUL are all refused the same way.
    const Case cases[] = {
        { "empty", {} },
        { "magic only", kMagic },
        { "short record", kMagic + record.left(ApplicationConfig::Size - 1) },
        { "newer header", QByteArray("VAPP1.01\0", 9) + record },
        { "no NUL", QByteArray("VAPP1.00X", 9) + record },
    };
    for (const Case& c : cases) {
        const QString path = writeFile(home, QStringLiteral("BAD.VAP"), c.content);
        const ProgramRun run = runProgram({ QStringLiteral("show"), path });
        EXPECT_NE(run.status, 0) << c.name;
        EXPECT_EQ(run.err.trimmed(), QStringLiteral("File Read Error: ") + path) << c.name;
        // Nothing goes to standard output on failure.
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
    }
    const ProgramRun missing
        = runProgram({ QStringLiteral("show"), home.file(QStringLiteral("NONE.VAP")) });
    EXPECT_NE(missing.status, 0);
    EXPECT_TRUE(missing.err.startsWith(QStringLiteral("File Read Error: ")));
}

TEST(CliRunner, HelpUsageAndUnknownCommands)
{
    const ProgramRun help = runProgram({ QStringLiteral("--help") });
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("show FILE.VAP")));

    const ProgramRun none = runProgram({});
    EXPECT_NE(none.status, 0);
    EXPECT_TRUE(none.err.contains(QStringLiteral("Usage: tillwise-cli")));

    const ProgramRun unknown = runProgram({ QStringLiteral("frobnicate") });
    EXPECT_NE(unknown.status, 0);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("Unknown command: frobnicate")));

    QString out, err;
    QTextStream o(&out), e(&err);
    // show without a path fails and prints its usage.
    EXPECT_NE(CliRunner::run(testShell(), { QStringLiteral("show") }, o, e), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("show FILE.VAP")));
}

} // namespace
