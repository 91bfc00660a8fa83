/*
 * Tests ReportTable, which lays a register's semicolon-separated report lines out as a grid of
 * rows and columns, along with its incremental reader ReportTableReader, the row store
 * ReportRowStore and the cell fitting used for display. zReport builds a sample report, and
 * binaryForm builds its binary twin through ReportFiles::binaryLine. shownRows flattens the rows
 * below the fixed title rows into "|"-joined visible cells, with "# " before headings. The tests
 * cover section headings, journal entries, chunked input matching whole input, file reading with
 * format errors, oversize and random input, and the aligned text form.
 */
#include "reports/ReportTable.h"
#include "reports/ReportFiles.h"
#include "reports/ReportRows.h"
#include "reports/ReportTableReader.h"

#include "EndlessFiles.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::reports;

namespace {

// A report as the register sends it: head, totals, departments and tenders.
QByteArray zReport()
{
    // Every line ends in CRLF; the expected headings show the fourth field choosing the section: 1
    // Total Sales, 3 Departments, 6 Tendering Functions.
    return "0;0;0;0;0;\"REPORT\";0\r\n"
           "0;0;0;0;1;\"Z REPORT 001\";\"Z\";\"13-12-2026 10:30\"\r\n"
           "0;0;0;0;6;\"CLERK 000\";\"SALESPERSON 000\"\r\n"
           "0;0;0;0;7;\"Z 0004\"\r\n"
           "0;1;0;1;1;\"NET SALES\";2;4;5.70\r\n"
           "0;1;0;1;2;\"GROSS SALES\";2;4;5.70\r\n"
           "0;1;0;3;2;\"Drinks\";0;0;0.00\r\n"
           "0;1;0;6;1;\"CASH; EUR\";2;2;5.70\r\n";
}

QByteArray binaryForm(const QByteArray& text)
{
    QByteArray out;
    // Splitting on LF leaves an empty piece after the last CRLF, which is skipped; chopped(1)
    // removes the CR so binaryLine gets the bare line.
    for (const QByteArray& line : text.split('\n')) {
        if (!line.isEmpty())
            out += ReportFiles::binaryLine(line.chopped(1));
    }
    return out;
}

// The shown text of every row below the titles, the headings marked with "#".
QStringList shownRows(const ReportTable& table)
{
    QStringList rows;
    // Starts at FixedRows to skip the titles and reads only shownColumns, so hidden columns don't
    // affect comparisons.
    for (int r = ReportTable::FixedRows; r < table.rowCount(); ++r) {
        QStringList cells;
        for (const int column : table.shownColumns())
            cells << table.cell(r, column);
        rows << (table.heading(r) ? QStringLiteral("# ") : QString())
                + cells.join(QLatin1Char('|'));
    }
    return rows;
}

TEST(ReportTable, SectionsGetHeadingsAndCountersTheirColumns)
{
    const ReportTable table = ReportTable::read(zReport());
    EXPECT_EQ(table.cell(0, ReportTable::NumberColumn), QStringLiteral("Z REPORT 001"));
    // The date lands in column 0, and the "Z 0004" line is joined with the clerk in column 5.
    EXPECT_EQ(table.cell(0, 0), QStringLiteral("13-12-2026 10:30"));
    EXPECT_EQ(table.cell(0, 5), QStringLiteral("Z 0004 - CLERK 000"));
    EXPECT_EQ(table.cell(0, 6), QStringLiteral("SALESPERSON 000"));
    EXPECT_EQ(table.cell(1, 4), QStringLiteral("Number"));
    EXPECT_EQ(table.cell(1, 8), QStringLiteral("Amount"));
    // For this report columns 4 to 8 are shown: number, caption, two counters and amount.
    EXPECT_EQ(table.shownColumns(), (QList<int> { 4, 5, 6, 7, 8 }));
    // The quoted caption keeps its ";".
    EXPECT_EQ(shownRows(table),
        (QStringList { QStringLiteral("# Total Sales||||"), QStringLiteral("1|NET SALES|2|4|5.70"),
            QStringLiteral("2|GROSS SALES|2|4|5.70"), QStringLiteral("# Departments||||"),
            QStringLiteral("2|Drinks|0|0|0.00"), QStringLiteral("# Tendering Functions||||"),
            QStringLiteral("1|CASH; EUR|2|2|5.70") }));
}

TEST(ReportTable, BinaryAndTextTwinsShowTheSameTable)
{
    const ReportTable text = ReportTable::read(zReport());
    // The binary twin must be recognised from its bytes alone, so isBinary is checked on it.
    const ReportTable binary = ReportTable::read(binaryForm(zReport()));
    ASSERT_TRUE(ReportFiles::isBinary(binaryForm(zReport())));
    EXPECT_EQ(shownRows(binary), shownRows(text));
    for (int column = 0; column < ReportTable::Columns; ++column)
        EXPECT_EQ(binary.width(column), text.width(column)) << column;
    EXPECT_EQ(binary.toText(), text.toText());
}

TEST(ReportTable, GroupOneAfterAnotherGroupStartsTheTotalsAgain)
{
    // Group 2 lines before a group 1 line give an indented Total Sales heading for the first block
    // and a plain one for the second.
    const QByteArray lines = "0;2;0;1;7;\"CLERK 007\";1;2;3.00\r\n"
                             "0;2;0;1;8;\"CLERK 008\";1;1;1.00\r\n"
                             "0;1;0;1;1;\"NET SALES\";2;3;4.00\r\n";
    const ReportTable table = ReportTable::read(lines);
    EXPECT_EQ(shownRows(table),
        (QStringList { QStringLiteral("#     Total Sales||||"),
            QStringLiteral("7|CLERK 007|1|2|3.00"), QStringLiteral("8|CLERK 008|1|1|1.00"),
            QStringLiteral("# Total Sales||||"), QStringLiteral("1|NET SALES|2|3|4.00") }));
}

TEST(ReportTable, JournalLinesAndReportJournalEntries)
{
    const QByteArray journal
        = "103;0;0;\"RECEIPT\";\"13-12-2026\";0001;0;0;0;0;0;0;0;\"Cola\";2;3.00\r\n"
          "103;0;0;\"RECEIPT\";\"13-12-2026\";0001;0;0;0;0;0;0;0;\"Water\";1;1.20\r\n"
          "103;0;0;\"RECEIPT\";\"13-12-2026\";0002;0;0;0;0;0;0;0;\"Tea\";1;2.00\r\n";
    // Each new receipt number starts a heading of caption and number; lines with the same number
    // share it.
    EXPECT_EQ(shownRows(ReportTable::read(journal)),
        (QStringList { QStringLiteral("# RECEIPT -- 0001|||"), QStringLiteral("|Cola|2|3.00"),
            QStringLiteral("|Water|1|1.20"), QStringLiteral("# RECEIPT -- 0002|||"),
            QStringLiteral("|Tea|1|2.00") }));

    const QByteArray reportJournal = "0;0;0;0;0;\"REPORT\";0\r\n"
                                     "0;0;0;0;1;\"X REPORT 199\";\"X\";\"13-12-2026\"\r\n"
                                     "0;0;0;0;0;\"REPORT\";0\r\n"
                                     "0;0;0;0;1;\"REPORT 0001\";\"B\";\"12-12-2026\"\r\n"
                                     "0;0;0;0;0;\"REPORT\";0\r\n"
                                     "0;0;0;0;1;\"REPORT 0002\";\"M\";\"13-12-2026\"\r\n";
    const ReportTable table = ReportTable::read(reportJournal);
    // Several REPORT head lines in one file make it a report journal, and each entry becomes a
    // heading with a letter before its name.
    EXPECT_TRUE(table.hasJournalHeading());
    const QStringList rows = shownRows(table);
    EXPECT_TRUE(rows.contains(QStringLiteral("# Report Journal|")))
        << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("# Z - REPORT 0001|")));
    EXPECT_TRUE(rows.contains(QStringLiteral("# M - REPORT 0002|")));
}

TEST(ReportTable, AHeadLineThatComesBackToTheTitleRowAfterTheJournalMovedOn)
{
    // The first line is a journal entry: the title row becomes the "Report Journal" heading
    // and the entry moves to a row of its own. The head line of the report that follows
    // writes to the title row again, long after the rows below it were laid out.
    const QByteArray lines = "0;0;0;0;1;\"J1\";\"B\";\"d1\"\r\n"
                             "0;1;0;1;1;\"NET\";2;4;5.70\r\n"
                             "0;0;0;0;0;\"R\";7\r\n"
                             "0;0;0;0;1;\"Z2\";\"M\";\"d2\"\r\n"
                             "0;0;0;0;7;\"Z9\"\r\n";
    const ReportTable table = ReportTable::read(lines);
    // The later head line rewrites row 0 with "M - Z2" and its date, while the first entry's date
    // stays on its own row 2.
    EXPECT_EQ(table.cell(0, ReportTable::NumberColumn), QStringLiteral("M - Z2"));
    EXPECT_EQ(table.cell(0, 0), QStringLiteral("d2"));
    EXPECT_EQ(table.cell(0, ReportTable::CaptionColumn), QStringLiteral("Z9 -  (7)"));
    EXPECT_TRUE(table.heading(0));
    EXPECT_EQ(shownRows(table),
        (QStringList { QStringLiteral("# Z - J1||||"), QStringLiteral("# Total Sales||||"),
            QStringLiteral("1|NET|2|4|5.70") }));
    EXPECT_EQ(table.cell(2, 0), QStringLiteral("d1"));
}

TEST(ReportTable, PiecesOfAnySizeGiveTheTableOfTheWholeFile)
{
    // A fixed seed gives the same random bytes on every run.
    QByteArray garbage(2048, '\0');
    QRandomGenerator random(11);
    for (char& byte : garbage)
        byte = char(random.bounded(256));
    // The last line has no line end, so finish must complete it; the non-ASCII byte in the first
    // caption is also carried through.
    const QByteArray journal
        = "103;0;0;\"RECEIPT\";\"13-12-2026\";0001;0;0;0;0;0;0;0;\"Caf\xe9\";2;3.00\r\n"
          "103;0;0;\"RECEIPT\";\"13-12-2026\";0002;0;0;0;0;0;0;0;\"Tea\";1;2.00";
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "a Z report", zReport() },
        { "its binary twin", binaryForm(zReport()) },
        { "journal lines, the last without a line end", journal },
        { "random bytes", garbage },
    };
    for (const auto& c : cases) {
        const ReportTable whole = ReportTable::read(c.bytes);
        // Sizes 1, 2 and 3 split CRLF pairs, quotes and separators across feeds; 64 spans whole
        // lines.
        for (const qsizetype size : { 1, 2, 3, 7, 64 }) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(size));
            ReportTable pieces;
            {
                // Scoped so the reader is gone before the table it filled is inspected.
                ReportTableReader reader(pieces, nullptr);
                // The piece length is min(size, what is left), so 10 bytes in pieces of 7 arrive
                // as 7 then 3.
                for (qsizetype at = 0; at < c.bytes.size(); at += size)
                    reader.feed(
                        QByteArrayView(c.bytes).sliced(at, std::min(size, c.bytes.size() - at)));
                reader.finish();
            }
            ASSERT_EQ(pieces.rowCount(), whole.rowCount());
            // Cells are compared row by row, not only through the rendered text.
            for (int r = 0; r < whole.rowCount(); ++r)
                EXPECT_EQ(pieces.row(r).cells, whole.row(r).cells) << r;
            EXPECT_EQ(pieces.toText(), whole.toText());
        }
    }
}

TEST(ReportTable, AFileIsReadAsItComes)
{
    TestHome home;
    const QString text = home.file(QStringLiteral("UZ001.csv"));
    const QString binary = home.file(QStringLiteral("UZ001.vrb"));
    writeAll(text, zReport());
    writeAll(binary, binaryForm(zReport()));
    for (const QString& path : { text, binary }) {
        const Result<ReportTable> read = ReportTable::readFile(path);
        ASSERT_TRUE(read.ok()) << qPrintable(path);
        EXPECT_EQ(read->toText(), ReportTable::read(zReport()).toText());
    }
    const Result<ReportTable> missing = ReportTable::readFile(home.file(QStringLiteral("none")));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, ErrorKind::FileRead);

    const EndlessFiles endless(QStringLiteral(".csv"));
    // Each case runs under runBounded and must be refused with a Format error whose text names a
    // report file.
    for (const EndlessFiles::Case& c : endless.cases()) {
        SCOPED_TRACE(c.name);
        endless.runBounded([&] {
            const Result<ReportTable> refused = ReportTable::readFile(c.path);
            ASSERT_FALSE(refused.ok());
            EXPECT_EQ(refused.error().kind, ErrorKind::Format);
            EXPECT_TRUE(refused.error().text.contains(QStringLiteral("a report file")))
                << qPrintable(refused.error().text);
        });
    }
}

TEST(ReportRowStore, KeepsTheCellsOfEachRowAndTheirLengths)
{
    ReportRowStore store;
    ReportRow first;
    first.cells[3] = QStringLiteral("0");
    first.cells[5] = QString::fromUtf8("Caf\u00e9 \u20ac \U0001F600"); // 2-, 3- and 4-byte UTF-8
    first.section = 101;
    ReportRow second;
    second.cells[0] = QStringLiteral("only a control value");
    // Rows are put out of order and with a gap: putting row 4 makes the count 5, and rows never
    // put read back empty.
    store.put(4, second);
    store.put(1, first);
    ASSERT_EQ(store.count(), 5);
    EXPECT_EQ(store.row(1).cells, first.cells);
    EXPECT_EQ(store.section(1), 101);
    // Row 1, which has a section, is expected to be a heading; row 4, without one, is not.
    EXPECT_TRUE(store.heading(1));
    EXPECT_FALSE(store.heading(4));
    EXPECT_EQ(store.cell(1, 5), first.cells[5]);
    EXPECT_EQ(store.cell(0, 5), QString()); // never put: empty
    EXPECT_EQ(store.cell(9, 5), QString()); // outside
    EXPECT_FALSE(store.emptyFrom(1, 4));
    EXPECT_TRUE(store.emptyFrom(4, 4));
    // The length as a QString counts it: the character beyond the basic plane takes two.
    EXPECT_EQ(store.longestCells()[5], first.cells[5].size());
    // The 20-character control value is the longest text in column 0.
    EXPECT_EQ(store.longestCells()[0], 20);

    ReportRow replaced;
    replaced.cells[5] = QStringLiteral("short");
    store.put(1, replaced);
    EXPECT_EQ(store.row(1).cells, replaced.cells);
    // Replacing row 1 lowers column 5's longest to 5, so the lengths follow the current contents
    // rather than a running maximum.
    EXPECT_EQ(store.longestCells()[5], 5);
    store.truncate(2);
    EXPECT_EQ(store.count(), 2);
    // Truncating to 2 drops row 4, which held the only column 0 text, so that length falls to 0.
    EXPECT_EQ(store.longestCells()[0], 0);
}

struct FitCase {
    const char* name;
    QString text;
    int column;
    bool heading;
    QString shown;
};

TEST(ReportTable, TooWideValuesShowHashesAndCaptionsAreCut)
{
    const FitCase cases[] = {
        { "value fits", QStringLiteral("12.50"), 8, false, QStringLiteral("12.50") },
        { "value too wide", QStringLiteral("1234567.50"), 8, false, QStringLiteral("########") },
        { "caption too wide", QStringLiteral("SPARKLING WATER"), 5, false,
            QStringLiteral("SPARKLING") },
        { "heading too wide", QStringLiteral("Tendering Functions"), 4, true,
            QStringLiteral("Tendering") },
    };
    // fits accepts at most nine characters, so the expected results can be checked by length.
    const auto fits = [](const QString& text) { return text.size() <= 9; };
    // A value that doesn't fit becomes eight hashes; captions and headings are cut to nine
    // characters here, for example "SPARKLING WATER" to "SPARKLING".
    for (const FitCase& c : cases)
        EXPECT_EQ(ReportTable::fitted(c.text, c.column, c.heading, fits), c.shown) << c.name;
}

TEST(ReportTable, FieldsBeyondTheEighteenthAreNotPlaced)
{
    QByteArray line = "0;1;0;1;1;\"WIDE\"";
    // Fields 6 to 29 are appended, giving 30 fields in all, but the last placed column is 17.
    for (int n = 6; n < 30; ++n)
        line += ';' + QByteArray::number(n);
    const ReportTable table = ReportTable::read(line + "\r\n");
    // The expected rows are the titles, a heading and the data row, which is row 3.
    ASSERT_EQ(table.rowCount(), 4);
    EXPECT_EQ(table.cell(3, 17), QStringLiteral("17"));
    EXPECT_EQ(table.shownColumns().last(), 17);
}

TEST(ReportTable, BadInputGivesATableWithoutCrashing)
{
    QByteArray garbage(4096, '\0');
    QRandomGenerator random(7);
    for (char& byte : garbage)
        byte = char(random.bounded(256));
    // Empty input, random bytes, a 5 MiB caption with no closing quote, an unbalanced quote
    // running into the next line, stray separators and quotes, and 3000 bare line feeds.
    const QByteArray cases[] = {
        QByteArray(),
        garbage,
        "0;1;0;1;1;\"" + QByteArray(5 * 1024 * 1024, 'A') + "\r\n",
        "0;1;0;1;1;\"UNBALANCED;2;3\r\n0;1;0;3;2;\"X\";1;1;1\r\n",
        "\r\n\r\n;;;;;\n\"\"\"\n",
        QByteArray(3000, '\n'),
    };
    for (const QByteArray& bytes : cases) {
        const ReportTable table = ReportTable::read(bytes);
        // Every input must give at least the title rows and some text.
        EXPECT_GE(table.rowCount(), ReportTable::FixedRows);
        EXPECT_FALSE(table.toText().isEmpty());
    }
    // An empty file has only its titles.
    EXPECT_EQ(ReportTable::read(QByteArray()).rowCount(), ReportTable::FixedRows);
}

TEST(ReportTable, TextFormAlignsNumbersAndKeepsCaptionsLeft)
{
    const QStringList lines = ReportTable::read(zReport()).toText().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.at(0), QStringLiteral("Z REPORT 001  - -  13-12-2026 10:30"));
    EXPECT_EQ(lines.at(1), QStringLiteral("Z 0004 - CLERK 000  SALESPERSON 000"));
    const QString netSales = lines.at(5);
    EXPECT_TRUE(netSales.contains(QStringLiteral(" 1 NET SALES "))) << netSales.toStdString();
    EXPECT_TRUE(netSales.endsWith(QStringLiteral(" 5.70"))) << netSales.toStdString();
}

} // namespace
