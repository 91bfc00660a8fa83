// Texts changed with `tillwise-cli texts` reach a regsim register through "All Changes" as
// the update file lists them (254 for the receipt texts, 255 for the text record, 253,r for
// endorsement records) and come back equal when the application is received.
#include "CliProcess.h"
#include "RegsimProcess.h"

#include "store/ApplicationConfig.h"
#include "store/ConfigurationCalculator.h"
#include "store/ContainerArchive.h"
#include "store/EndorsementFile.h"
#include "store/HeaderFile.h"
#include "store/RegisterFileId.h"

#include "TestFiles.h"
#include "TestHome.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::store;

namespace {

// The files of a container by extension.
QByteArray entryOf(const QString& container, const char* extension)
{
    // Reads the entry with the given extension from the container's application. A failed read is
    // reported as a test failure naming the extension and yields an empty array, so later
    // comparisons fail instead of crashing.
    const auto entry
        = ContainerArchive::readApplicationEntry(container, QString::fromLatin1(extension));
    EXPECT_TRUE(entry.ok()) << extension;
    return entry.ok() ? *entry : QByteArray();
}

// The lines of the endorsement records that travel: print word and the configured lines.
QByteArray carriedEndorsements(const QByteArray& file, int lines)
{
    QByteArray carried;
    // Walks whole records only, so a trailing part shorter than RecordSize is dropped. From each
    // record it keeps the first LinesOffset + lines * LineSize bytes, the part compared below.
    for (qsizetype at = 0; at + EndorsementFile::RecordSize <= file.size();
         at += EndorsementFile::RecordSize)
        carried += file.mid(at, EndorsementFile::LinesOffset + lines * EndorsementFile::LineSize);
    return carried;
}

// Changes the endorsement text size and line count inside a container's application configuration
// and saves the container again.
void setEndorsementSizes(const QString& container, int textSize, int lines)
{
    ContainerArchive vcc;
    const tillwise::Status opened = vcc.open(container);
    ASSERT_TRUE(opened.ok()) << qPrintable(opened.error().text);
    QFile file(vcc.workingApplicationPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    auto config
        = *ApplicationConfig::fromBytes(bytes.mid(HeaderFile::MagicSize, ApplicationConfig::Size));
    config.setSizing(RegisterFileId::Endorsement, SizingField::TextSize, textSize);
    config.setSizing(RegisterFileId::Endorsement, SizingField::TextLines, lines);
    ConfigurationCalculator(config).recompute(); // the record size follows the lines
    // The new bytes replace the same span, and the whole file is rewritten from offset zero
    // through the same open handle.
    bytes.replace(HeaderFile::MagicSize, ApplicationConfig::Size, config.toBytes());
    file.seek(0);
    file.write(bytes);
    file.close();
    // A failing close is reported with its error text. An ASSERT in this void helper ends only the
    // helper, not the test.
    const tillwise::Status closed = vcc.close();
    ASSERT_TRUE(closed.ok()) << qPrintable(closed.error().text);
}

} // namespace

TEST(TextsTransfer, ChangedTextsTravelThroughAllChangesAndComeBackEqual)
{
    TestHome home;
    // Every command must exit with status 0. A failure shows the command line and both output
    // streams, and the run is still returned so the test goes on.
    const auto cli = [&home](const QStringList& arguments) {
        const CliProcess::Run run = CliProcess::run(arguments, home.path());
        EXPECT_EQ(run.status, 0) << qPrintable(arguments.join(' ')) << "\n"
                                 << qPrintable(run.err) << qPrintable(run.out);
        return run;
    };
    const QString sent = home.file(QStringLiteral("TEXTS.vcc"));
    cli({ "new", sent, "--model", "korva", "--keyboard", "3", "--records", "22=3" });
    // Set before install, so the installed configuration already carries text size 20 and 3 lines.
    setEndorsementSizes(sent, 20, 3);

    RegsimProcess sim({ QStringLiteral("--udp"), QStringLiteral("127.0.0.1:0") });
    ASSERT_TRUE(sim.started());
    // Port 0 lets the simulator pick its port, and its line reports the endpoint it bound. That
    // endpoint is the --lan argument of every later command.
    const auto udp = QRegularExpression(QStringLiteral("^udp: (\\S+) register")).match(sim.line());
    ASSERT_TRUE(udp.hasMatch());
    const QStringList link = { QStringLiteral("--lan"), udp.captured(1) };
    cli(QStringList { "install", sent } + link);

    // The days, the trailer and endorsement record 2 change on the PC.
    const QString days = home.file(QStringLiteral("days.csv"));
    writeAll(days,
        "\"1\";\"\";\"Montag\"\r\n\"2\";\"\";\"Dienstag\"\r\n\"3\";\"\";\"Mittwoch\"\r\n"
        "\"4\";\"\";\"Donnerstag\"\r\n\"5\";\"\";\"Freitag\"\r\n\"6\";\"\";\"Samstag\"\r\n"
        "\"7\";\"\";\"Sonntag\"\r\n");
    cli({ "texts", sent, "--mode", "days", "--import", days });
    const QString trailer = home.file(QStringLiteral("trailer.csv"));
    writeAll(trailer, "\"1\";\"VIELEN DANK\";\"2\"\r\n\"2\";\"AUF WIEDERSEHEN\";\"8\"\r\n");
    cli({ "texts", sent, "--mode", "trailer", "--import", trailer });
    const QString endorsement = home.file(QStringLiteral("endorsement.csv"));
    writeAll(endorsement, "\"1\";\"PAID\";\"1\"\r\n\"2\";\"WITH THANKS\";\"3\"\r\n");
    // Only endorsement record 2 is imported, with two lines.
    cli({ "texts", sent, "--mode", "endorsements", "--record", "2", "--lines", "2", "--import",
        endorsement });
    // Three text changes give exactly three update lines, in this order and with CRLF ends.
    EXPECT_EQ(entryOf(sent, ".VUP"), "253,2\r\n254\r\n255\r\n");

    cli(QStringList { "changes", sent, "--no" } + link);
    const QString received = home.file(QStringLiteral("BACK.vcc"));
    cli(QStringList { "receive", received } + link);

    const QByteArray text = entryOf(received, ".V00");
    EXPECT_TRUE(text == entryOf(sent, ".V00"));
    EXPECT_TRUE(text.contains("Mittwoch"));
    const QByteArray config = entryOf(received, ".VAP");
    EXPECT_TRUE(config == entryOf(sent, ".VAP"));
    EXPECT_TRUE(config.contains("AUF WIEDERSEHEN"));
    const QByteArray endorsements = entryOf(received, ".V22");
    // Endorsement records are compared only over their carried part for three lines, the count set
    // above.
    EXPECT_TRUE(
        carriedEndorsements(endorsements, 3) == carriedEndorsements(entryOf(sent, ".V22"), 3));
    // Record 2 starts one RecordSize into the file, and the imported text is expected at this
    // fixed offset within it.
    EXPECT_EQ(endorsements.mid(EndorsementFile::RecordSize + 2 + 41, 11), "WITH THANKS");
    sim.terminate();
}
