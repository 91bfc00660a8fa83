// `tillwise-cli texts`: one mode's texts listed, exported and imported by the program itself.
#include "store/ApplicationConfig.h"
#include "store/ContainerArchive.h"
#include "store/HeaderFile.h"
#include "store/TextRecord.h"

#include "TestFiles.h"
#include "TestHome.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace tillwise::store;

namespace {

// Exit code and decoded output of one run of the real executable.
struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

// Starts tillwise-cli from TILLWISE_BIN_DIR/apps as a separate process and waits up to 60 seconds.
// It returns the exit code, with stdout and stderr decoded in the local 8-bit encoding. If the
// wait times out, the expectation fails but the result is still returned.
ProgramRun cli(const TestHome& home, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child inherits the whole environment, with TILLWISE_HOME replaced by this test's home
    // directory.
    environment.insert(QStringLiteral("TILLWISE_HOME"), home.path());
    process.setProcessEnvironment(environment);
    process.start(
        qEnvironmentVariable("TILLWISE_BIN_DIR") + QStringLiteral("/apps/tillwise-cli"), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return { process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
        QString::fromLocal8Bit(process.readAllStandardError()) };
}

} // namespace

TEST(TextsCommand, ListsExportsAndImportsOneMode)
{
    TestHome home;
    const QString app = home.file(QStringLiteral("SHOP.vcc"));
    ASSERT_EQ(cli(home, { "new", app, "--model", "korva", "--keyboard", "3" }).status, 0);

    const ProgramRun listed = cli(home, { "texts", app, "--mode", "days" });
    ASSERT_EQ(listed.status, 0) << qPrintable(listed.err);
    // Listing prints one line per text on stdout, fields in quotes separated by semicolons. The
    // days mode gives seven lines.
    const QStringList lines = listed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("\"1\";\"Monday\";\"Monday\""));

    const QString csv = home.file(QStringLiteral("header.csv"));
    // Export writes the header texts to the file with CRLF line ends. The first line's text field
    // is forty dashes and its third field is 1.
    ASSERT_EQ(cli(home, { "texts", app, "--mode", "header", "--export", csv }).status, 0);
    QByteArray content = readAll(csv);
    EXPECT_TRUE(
        content.startsWith("\"1\";\"----------------------------------------\";\"1\"\r\n\"2\";"));
    // Replaces both the text and the third field of the first line, then imports the edited file
    // back.
    content.replace("\"1\";\"----------------------------------------\";\"1\"",
        "\"1\";\"=== OUR SHOP ===\";\"3\"");
    writeAll(csv, content);
    const ProgramRun imported = cli(home, { "texts", app, "--mode", "header", "--import", csv });
    ASSERT_EQ(imported.status, 0) << qPrintable(imported.err);

    const auto vap = ContainerArchive::readApplicationEntry(app, QStringLiteral(".VAP"));
    ASSERT_TRUE(vap.ok());
    // Only ApplicationConfig::Size bytes after the magic are decoded from the .VAP entry.
    const ApplicationConfig config
        = *ApplicationConfig::fromBytes(vap->mid(HeaderFile::MagicSize, ApplicationConfig::Size));
    const QByteArray line = config.textLine(ApplicationConfig::TextBlock::Header, 0);
    // The stored text is zero-terminated: the 16 characters of "=== OUR SHOP ===" followed by a
    // NUL.
    EXPECT_EQ(line.left(17), QByteArray("=== OUR SHOP ===\0", 17));
    // The imported third field 3 ends up as 2 in byte 41 of the stored line. The test pins that
    // mapping.
    EXPECT_EQ(line.at(41), 2);
    // A successful import also writes a .VUP entry into the container with exactly this content.
    const auto updates = ContainerArchive::readApplicationEntry(app, QStringLiteral(".VUP"));
    ASSERT_TRUE(updates.ok());
    EXPECT_EQ(*updates, "254\r\n");
}

TEST(TextsCommand, BadInputIsRefusedWithAMessage)
{
    TestHome home;
    // A loose set whose text record file is cut short.
    const QString vap = home.file(QStringLiteral("SHORT.VAP"));
    // A loose set: a .VAP file with a .V00 text file beside it, not a container. The .V00 holds
    // only the first 5000 bytes of the default text record, so reading the texts must fail.
    writeAll(vap, HeaderFile::applicationMagic() + ApplicationConfig::defaultRecord().toBytes());
    writeAll(home.file(QStringLiteral("SHORT.V00")),
        HeaderFile::textMagic() + TextRecord::defaults().bytes().left(5000));
    const ProgramRun shortText = cli(home, { "texts", vap, "--mode", "months" });
    EXPECT_EQ(shortText.status, 1);
    // The error must name the file that is too short.
    EXPECT_TRUE(shortText.err.contains(QStringLiteral("SHORT.V00"))) << qPrintable(shortText.err);

    // An unknown mode is a usage error (status 2), and the message lists the known modes.
    const ProgramRun unknown = cli(home, { "texts", vap, "--mode", "weekdays" });
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("Unknown mode: weekdays")));
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("days, months")));

    // --export and --import together are refused as a usage error.
    const ProgramRun both
        = cli(home, { "texts", vap, "--mode", "days", "--export", "a.csv", "--import", "b.csv" });
    EXPECT_EQ(both.status, 2);

    const QString app = home.file(QStringLiteral("SHOP.vcc"));
    ASSERT_EQ(cli(home, { "new", app, "--model", "korva", "--keyboard", "3" }).status, 0);
    // Importing a missing CSV fails with status 1. The container then has no .VUP entry, so the
    // failed import wrote nothing into it.
    const ProgramRun missing
        = cli(home, { "texts", app, "--mode", "days", "--import", home.file("none.csv") });
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("Couldn\u00B4t load data set")))
        << qPrintable(missing.err);
    EXPECT_FALSE(ContainerArchive::readApplicationEntry(app, QStringLiteral(".VUP")).ok());
}

TEST(TextsCommand, AnImportThatIsNoTextsExportChangesNothing)
{
    TestHome home;
    const QString app = home.file(QStringLiteral("SHOP.vcc"));
    ASSERT_EQ(cli(home, { "new", app, "--model", "korva", "--keyboard", "3" }).status, 0);
    // The container's bytes before any import; each failed import below must leave them unchanged.
    const QByteArray before = readAll(app);
    ASSERT_FALSE(before.isEmpty());

    // 256 KiB of random bytes from a fixed seed, so every run writes the same noise.
    QByteArray noise(256 * 1024, '\0');
    QRandomGenerator random(30);
    for (char& byte : noise)
        byte = char(random.bounded(256));
    const QString hugeLine = home.file(QStringLiteral("huge.csv"));
    {
        QFile file(hugeLine);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One hundred 1 MiB blocks of 'A' with no line break, which makes a single 100 MiB line.
        const QByteArray block(1024 * 1024, 'A');
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(file.write(block), block.size());
    }
    const struct {
        const char* name;
        QString path;
        QByteArray content; ///< written to the path unless empty
        QString message;
    } cases[] = {
        { "a letter", home.file(QStringLiteral("letter.csv")),
            "Dear Sir,\r\n\r\nplease find our prices enclosed.\r\n", QStringLiteral("line 1: ") },
        { "random bytes", home.file(QStringLiteral("noise.csv")), noise,
            QStringLiteral(", line ") },
        { "a 100 MB line", hugeLine, {}, QStringLiteral("is larger than 1 MB") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The huge file was written above, so its empty content skips the write.
        if (!c.content.isEmpty())
            writeAll(c.path, c.content);
        const ProgramRun run = cli(home, { "texts", app, "--mode", "header", "--import", c.path });
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("Couldn\u00B4t load data set")))
            << qPrintable(run.err);
        EXPECT_TRUE(run.err.contains(c.message)) << qPrintable(run.err);
        // A refused import leaves the container file byte for byte as it was.
        EXPECT_EQ(readAll(app), before);
    }
}

TEST(TextsCommand, ImportedLinesGoToTheRecordsTheyName)
{
    TestHome home;
    const QString app = home.file(QStringLiteral("SHOP.vcc"));
    ASSERT_EQ(cli(home, { "new", app, "--model", "korva", "--keyboard", "3" }).status, 0);
    const QString csv = home.file(QStringLiteral("header.csv"));
    // The file names records 3, 1 and 2, in that order.
    writeAll(csv, "\"3\";\"X\";\"1\"\r\n\"1\";\"FIRST\";\"2\"\r\n\"2\";\"SECOND\";\"1\"\r\n");
    const ProgramRun imported = cli(home, { "texts", app, "--mode", "header", "--import", csv });
    ASSERT_EQ(imported.status, 0) << qPrintable(imported.err);

    const ProgramRun listed = cli(home, { "texts", app, "--mode", "header" });
    ASSERT_EQ(listed.status, 0) << qPrintable(listed.err);
    const QStringList lines = listed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7);
    // The listing comes back in record order, not in the order of the file.
    EXPECT_EQ(lines.mid(0, 3),
        QStringList({ "\"1\";\"FIRST\";\"2\"", "\"2\";\"SECOND\";\"1\"", "\"3\";\"X\";\"1\"" }));
    // The lines the file does not name are emptied: blank on the receipt.
    for (int i = 3; i < 7; ++i)
        EXPECT_EQ(lines[i],
            QStringLiteral("\"%1\";\"%2\";\"1\"").arg(i + 1).arg(QString(40, QLatin1Char(' '))));
}
