// The import files of the text editor: only files in the form the export writes are taken,
// whole, each line at the row it names; anything else leaves the texts as they were.
#include "store/TextCsv.h"
#include "store/ApplicationConfig.h"
#include "store/TextSheet.h"

#include "EndlessFiles.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::store;

namespace {

// Width of one receipt text line; line i of a block starts at i * W.
constexpr int W = ApplicationConfig::TextLineSize;

// The receipt header of the default configuration: "1".."n" with text and attribute.
TextSheet headerSheet()
{
    // Nine lines "HEADER 1".."HEADER 9" go one to each W-byte slot, so no line of the block is
    // empty and the sheet's shown lines do not stop early.
    QByteArray block(ApplicationConfig::TextBlockSize, '\0');
    for (int i = 0; i < 9; ++i) {
        const QByteArray text = "HEADER " + QByteArray::number(i + 1);
        block.replace(i * W, text.size(), text);
    }
    const ApplicationConfig config = ApplicationConfig::defaultRecord();
    return TextSheet::read(TextSheet::layoutFor(TextMode::Header, config, 0), block);
}

// Each shown row becomes "text/attribute", so one comparison checks both columns; an empty row
// reads "/", and rows past shownLines are left out.
QList<QByteArray> textsOf(const TextSheet& sheet)
{
    QList<QByteArray> texts;
    for (int i = 0; i < sheet.shownLines(); ++i)
        texts << sheet.row(i).text + '/' + sheet.row(i).attribute;
    return texts;
}

TEST(TextCsv, LinesArePlacedByTheirRecordNumber)
{
    TextSheet sheet = headerSheet();
    ASSERT_GE(sheet.shownLines(), 5);
    // The lines mix quoted and unquoted fields, blank and whitespace-only lines, and numbers out
    // of order; blank lines are skipped, and record n lands in row n - 1, so "3" fills row 2.
    const Status imported = TextCsv::importLines(
        sheet, { "\"3\";\"THIRD\";\"2\"", "", "\"1\";\"FIRST\";\"1\"", "  ", "5;FIFTH;4" });
    ASSERT_TRUE(imported.ok()) << qPrintable(imported.error().text);
    // Every shown row is expected as "/" except the three named ones, because the import empties
    // rows that no line names, wiping the "HEADER n" texts.
    QList<QByteArray> expected(sheet.shownLines(), "/");
    expected[0] = "FIRST/1";
    expected[2] = "THIRD/2";
    expected[4] = "FIFTH/4"; // without quotes, as a spreadsheet saves it
    EXPECT_EQ(textsOf(sheet), expected); // rows without a line are emptied
    // Row 1 held "HEADER 2" and was emptied, so it counts as changed although no line names it.
    EXPECT_TRUE(sheet.row(1).changed);
}

TEST(TextCsv, AnyLineThatIsNoExportLineRefusesTheWholeFile)
{
    const int shown = headerSheet().shownLines();
    // shown is the highest valid record number; beyond is one past it and must be refused with the
    // range 1..shown in the message.
    const QByteArray last = QByteArray::number(shown);
    const QByteArray beyond = QByteArray::number(shown + 1);
    // Each case pairs the input lines with the start of the expected error; only startsWith is
    // checked, so the real text may go on after it.
    const struct {
        const char* name;
        QList<QByteArray> lines;
        QString message;
    } cases[] = {
        { "a letter", { "Dear Sir,", "", "please find our prices enclosed." },
            "line 1: 1 field where an export line has 3: \"number\";\"text\";\"attribute\"" },
        { "too few fields", { "\"1\";\"ONE\";\"1\"", "\"2\";\"TWO\"" },
            "line 2: 2 fields where an export line has 3" },
        { "too many fields", { "\"1\";\"ONE\";\"1\";\"x\"" },
            "line 1: 4 fields where an export line has 3" },
        { "a record number too large", { "\"" + beyond + "\";\"X\";\"1\"" },
            "line 1: \"" + beyond + "\" is no record number from 1 to " + last },
        { "record 0", { "\"0\";\"X\";\"1\"" }, "line 1: \"0\" is no record number" },
        { "a sign", { "\"-1\";\"X\";\"1\"" }, "line 1: \"-1\" is no record number" },
        { "no number", { "\"X\";\"X\";\"1\"" }, "line 1: \"X\" is no record number" },
        { "a number twice", { "\"2\";\"A\";\"1\"", "\"1\";\"B\";\"1\"", "\"2\";\"C\";\"1\"" },
            "line 3: record 2 is given twice" },
        { "no line at all", { "", " ", "" },
            "no line of the form \"number\";\"text\";\"attribute\"" },
        { "nothing", {}, "no line of the form" },
    };
    // "too few fields" and "a number twice" have good lines before the bad one, which shows that
    // nothing is applied line by line; the error names the second line that gives record 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextSheet sheet = headerSheet();
        const QList<QByteArray> before = textsOf(sheet);
        const Status imported = TextCsv::importLines(sheet, c.lines);
        ASSERT_FALSE(imported.ok());
        EXPECT_EQ(imported.error().kind, ErrorKind::Format);
        EXPECT_TRUE(imported.error().text.startsWith(c.message))
            << qPrintable(imported.error().text);
        // After each refusal the sheet must match the snapshot and report no changes: the import
        // is all or nothing.
        EXPECT_EQ(textsOf(sheet), before);
        EXPECT_FALSE(sheet.hasChanges());
    }
}

TEST(TextCsv, OwnerDataLinesAreFoundByTheirLabel)
{
    // Country 500 with SlipTrailer gives the owner-data layout, whose rows are found by label, so
    // each line has two fields: label and text.
    ApplicationConfig config;
    config.setCountryId(500);
    TextSheet sheet = TextSheet::read(TextSheet::layoutFor(TextMode::SlipTrailer, config, 0),
        QByteArray(ApplicationConfig::TextBlockSize, '\0'));
    // Row 7 has an empty label, so the line with an empty label must go there; this precondition
    // is checked first.
    ASSERT_EQ(sheet.row(7).label, "");
    const Status imported = TextCsv::importLines(
        sheet, { "\"Dept# Links\";\"1-9\"", "\"\";\"EMPTY LABEL\"", "\"Owner Name\";\"SHOP\"" });
    ASSERT_TRUE(imported.ok()) << qPrintable(imported.error().text);
    EXPECT_EQ(sheet.row(0).text, "SHOP");
    EXPECT_EQ(sheet.row(7).text, "EMPTY LABEL");
    EXPECT_EQ(sheet.row(8).text, "1-9");
    // Row 1 is named by no line and ends up empty.
    EXPECT_EQ(sheet.row(1).text, "");

    // In this layout a record number is not a label, so "1" is refused.
    const Status foreign = TextCsv::importLines(sheet, { "\"1\";\"SHOP\"" });
    ASSERT_FALSE(foreign.ok());
    EXPECT_EQ(foreign.error().text, QStringLiteral("line 1: \"1\" is no label of the texts"));
}

// Each test gets a fresh TestHome and the path of texts.csv inside it; the tests write that file
// themselves.
class TextCsvFileTest : public ::testing::Test {
protected:
    // Imports `path` into a fresh header sheet and checks that it is refused whole.
    void expectRefused(const QString& path, const QString& message)
    {
        TextSheet sheet = headerSheet();
        const QList<QByteArray> before = textsOf(sheet);
        const Status imported = TextCsv::importFrom(sheet, path);
        ASSERT_FALSE(imported.ok());
        EXPECT_EQ(imported.error().kind, ErrorKind::Format);
        EXPECT_EQ(imported.error().path, path);
        // Errors from a file wrap the line error: the text starts with the load failure phrase,
        // contains the line message, and the error carries the file path.
        EXPECT_TRUE(
            imported.error().text.startsWith(QStringLiteral("Couldn\u00B4t load data set")));
        EXPECT_TRUE(imported.error().text.contains(message)) << qPrintable(imported.error().text);
        EXPECT_EQ(textsOf(sheet), before);
        EXPECT_FALSE(sheet.hasChanges());
    }

    TestHome home;
    QString file = home.file(QStringLiteral("texts.csv"));
};

TEST_F(TextCsvFileTest, FilesThatAreNoTextsExportAreRefusedWhole)
{
    // 64 KiB from a generator seeded with 30, so the noise is the same on every run; the case only
    // expects some line error, not which one.
    QByteArray noise(64 * 1024, '\0');
    QRandomGenerator random(30);
    for (char& byte : noise)
        byte = char(random.bounded(256));
    const struct {
        const char* name;
        QByteArray content;
        QString message;
    } cases[] = {
        { "a letter", "Dear Sir,\r\n\r\nplease find our prices enclosed.\r\n",
            ", line 1: 1 field" },
        { "random bytes", noise, ", line " },
        { "a good line, then a bad one", "\"1\";\"ONE\";\"1\"\r\n\"2\";\"TWO\"\r\n", ", line 2: " },
        { "an empty file", QByteArray(), "no line of the form" },
        { "one long line", "\"1\";\"" + QByteArray(600 * 1024, 'A') + "\";\"1\"\r\n",
            ", line 1: " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same file is overwritten for each case, so no case depends on an earlier one.
        writeAll(file, c.content);
        expectRefused(file, c.message);
    }
}

TEST_F(TextCsvFileTest, AHundredMegabyteLineIsRefusedUnread)
{
    // About 100 MB in a single line that never ends; the expected message names the file as larger
    // than 1 MB, so the size is checked before the content is read.
    QFile big(file);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    const QByteArray block(1024 * 1024, 'A');
    // write returns the number of bytes written; "\"1\";\"" is five bytes.
    ASSERT_EQ(big.write("\"1\";\""), 5);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(big.write(block), block.size());
    big.close();
    expectRefused(file, file + " is larger than 1 MB, the most a texts file may have");
}

TEST_F(TextCsvFileTest, EndlessFilesAreRefusedUnread)
{
    const EndlessFiles endless(QStringLiteral(".csv"));
    for (const EndlessFiles::Case& c : endless.cases()) {
        SCOPED_TRACE(c.name);
        // Each endless case runs inside runBounded, and the message must contain the case's own
        // path.
        endless.runBounded([&] { expectRefused(c.path, c.path); });
    }
}

TEST_F(TextCsvFileTest, AnExportIsTakenBackInAnyOrder)
{
    TextSheet sheet = headerSheet();
    sheet.setText(1, "SECOND");
    sheet.setAttribute(1, "3");
    ASSERT_TRUE(TextCsv::exportTo(sheet, file).ok());
    // The export ends with a newline, so splitting leaves an empty last piece; taking it off
    // checks that newline and keeps it out of the reversal.
    QList<QByteArray> lines = readAll(file).split('\n');
    ASSERT_EQ(lines.takeLast(), "");
    std::reverse(lines.begin(), lines.end());
    writeAll(file, lines.join('\n') + '\n');

    TextSheet fresh = headerSheet();
    // The reversed file must restore the same texts, since placement follows the record numbers
    // and not the order of the lines.
    ASSERT_TRUE(TextCsv::importFrom(fresh, file).ok());
    EXPECT_EQ(textsOf(fresh), textsOf(sheet));
}

} // namespace
