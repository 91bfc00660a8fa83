/*
 * Builds report viewers straight from bytes and checks the grid they show, how narrow cells are
 * drawn, font changes, deletion, refusal of unreadable files and paged printing. sampleReport
 * makes a small semicolon-separated report, and binaryForm turns the same lines into the binary
 * layout, so one report can be shown both ways. gridTexts flattens every visible cell row by row,
 * which lets two viewers be compared cell for cell. The printing test sizes its report from
 * ReportPrinter::rowsPerPage measured on the same printer, so the expected page count follows from
 * that measurement.
 */
#include "reports/ui/ReportViewer.h"
#include "reports/ui/ReportPrinter.h"

#include "reports/ReportFiles.h"

#include "EndlessFiles.h"
#include "ScriptedPrompter.h"
#include "TestApp.h"
#include "TestContext.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QFileInfo>
#include <QFontComboBox>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::reports;

namespace {

// Four header lines (title, Z report heading, clerk line and NET SALES) are followed by one line
// per article. Article n gets count n and amount n.50, and every line ends in CR LF.
QByteArray sampleReport(int articles = 3)
{
    QByteArray report = "0;0;0;0;0;\"REPORT\";0\r\n"
                        "0;0;0;0;1;\"Z REPORT 001\";\"Z\";\"13-12-2026 10:30\"\r\n"
                        "0;0;0;0;6;\"CLERK 000\";\"SALESPERSON 000\"\r\n"
                        "0;1;0;1;1;\"NET SALES\";2;4;5.70\r\n";
    for (int n = 1; n <= articles; ++n)
        report += "0;1;0;4;" + QByteArray::number(n) + ";\"ARTICLE " + QByteArray::number(n)
            + "\";1;" + QByteArray::number(n) + ';' + QByteArray::number(n) + ".50\r\n";
    return report;
}

// Splitting on LF leaves each line with its CR, which chopped(1) removes. The empty piece after
// the last LF is skipped, so the output holds one binary line per report line.
QByteArray binaryForm(const QByteArray& text)
{
    QByteArray out;
    for (const QByteArray& line : text.split('\n')) {
        if (!line.isEmpty())
            out += ReportFiles::binaryLine(line.chopped(1));
    }
    return out;
}

QString gridText(const ReportViewer& viewer, int row, int column)
{
    const QAbstractItemModel* model = viewer.grid()->model();
    return model->data(model->index(row, column)).toString();
}

// Hidden columns are skipped, so only what a user can see is compared.
QStringList gridTexts(const ReportViewer& viewer)
{
    QStringList texts;
    const QTableView* grid = viewer.grid();
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (!grid->isColumnHidden(c))
                texts << gridText(viewer, r, c);
        }
    }
    return texts;
}

class ReportViewerTest : public ::testing::Test {
protected:
    TestHome home;
    ScriptedPrompter prompter;
};

TEST_F(ReportViewerTest, BinaryAndTextTwinsShowTheSameGrid)
{
    ReportViewer text(testApp(), QStringLiteral("UZ001.csv"), sampleReport(), QString());
    ReportViewer binary(
        testApp(), QStringLiteral("UZ001.vrb"), binaryForm(sampleReport()), QString());
    EXPECT_EQ(gridTexts(binary), gridTexts(text));
    EXPECT_TRUE(gridTexts(text).contains(QStringLiteral("ARTICLE 3")));
    EXPECT_TRUE(text.windowTitle().endsWith(QStringLiteral(": UZ001.csv")));
    // Columns 0..3 hold control values and stay hidden.
    for (int column = 0; column < ReportTable::FirstShown; ++column)
        EXPECT_TRUE(text.grid()->isColumnHidden(column)) << column;
}

TEST_F(ReportViewerTest, NarrowCellsShowHashesForNumbersAndCutCaptions)
{
    // Row 3 is NET SALES, and its ninth field, 5.70, sits in column 8. At 12 pixels the number
    // turns into hashes, while the caption at 40 pixels is cut to a shorter prefix instead.
    ReportViewer viewer(testApp(), QStringLiteral("UZ001.csv"), sampleReport(), QString());
    const int row = 3; // NET SALES, under its heading
    ASSERT_EQ(gridText(viewer, row, ReportTable::CaptionColumn), QStringLiteral("NET SALES"));
    EXPECT_EQ(viewer.shownText(row, 8), QStringLiteral("5.70"));
    EXPECT_EQ(viewer.shownText(row, ReportTable::CaptionColumn), QStringLiteral("NET SALES"));
    viewer.grid()->setColumnWidth(8, 12);
    viewer.grid()->setColumnWidth(ReportTable::CaptionColumn, 40);
    EXPECT_EQ(viewer.shownText(row, 8), QStringLiteral("########"));
    const QString caption = viewer.shownText(row, ReportTable::CaptionColumn);
    EXPECT_FALSE(caption.isEmpty());
    EXPECT_TRUE(QStringLiteral("NET SALES").startsWith(caption));
    EXPECT_LT(caption.size(), 9);
}

TEST_F(ReportViewerTest, ChoosingAFontLaysTheTableOutAgain)
{
    ReportViewer viewer(testApp(), QStringLiteral("UZ001.csv"), sampleReport(), QString());
    auto* fonts = viewer.findChild<QFontComboBox*>(QStringLiteral("ComboBox_FontType"));
    ASSERT_NE(fonts, nullptr);
    ASSERT_GT(fonts->count(), 1);
    const QStringList before = gridTexts(viewer);
    // Picks an entry other than the current one, so the font really changes; the cell texts must
    // stay the same.
    fonts->setCurrentIndex(fonts->currentIndex() == 0 ? 1 : 0);
    EXPECT_EQ(viewer.grid()->font().family(), fonts->currentFont().family());
    EXPECT_EQ(viewer.fontName(), fonts->currentFont().family());
    EXPECT_EQ(gridTexts(viewer), before);
}

TEST_F(ReportViewerTest, DeleteAsksAndRemovesTheFile)
{
    const QString path = home.file(QStringLiteral("UX001.csv"));
    writeAll(path, sampleReport());
    ReportViewer viewer(testApp(), path, sampleReport(), QString());
    // Cancel must leave the file in place, with the prompt showing the caption and the full path.
    // Ok then deletes the file and marks the viewer deleted.
    prompter.script({ Prompter::Answer::Cancel });
    viewer.findChild<QPushButton*>(QStringLiteral("B_delete_4"))->click();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("Delete Report"));
    EXPECT_EQ(prompter.lastText(), path);
    prompter.script({ Prompter::Answer::Ok });
    viewer.findChild<QPushButton*>(QStringLiteral("B_delete_4"))->click();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(viewer.deleted());
}

TEST_F(ReportViewerTest, MissingFileShowsAReadErrorAndNoViewer)
{
    const QString path = home.file(QStringLiteral("none.csv"));
    bool shown = false;
    // For a missing file the show callback never runs and the returned font name is empty.
    const QString font = ReportViewer::open(
        testStore(), path, QStringLiteral("DejaVu Sans"), nullptr, [&shown](ReportViewer&) {
            shown = true;
            return 0;
        });
    EXPECT_FALSE(shown);
    EXPECT_TRUE(font.isEmpty());
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("File Read Error"));
    EXPECT_TRUE(prompter.lastText().contains(path));
}

TEST_F(ReportViewerTest, EndlessOrHugeFilesShowWhyAndNoViewer)
{
    const EndlessFiles endless(QStringLiteral(".csv"));
    // SCOPED_TRACE labels any failure with the case name. Every case must be refused with a
    // message that starts with its path and names the expected kind of file.
    for (const EndlessFiles::Case& c : endless.cases()) {
        SCOPED_TRACE(c.name);
        bool shown = false;
        ReportViewer::open(testStore(), c.path, QString(), nullptr, [&shown](ReportViewer&) {
            shown = true;
            return 0;
        });
        EXPECT_FALSE(shown);
        EXPECT_EQ(prompter.lastCaption(), QStringLiteral("File Read Error"));
        EXPECT_TRUE(prompter.lastText().startsWith(c.path)) << qPrintable(prompter.lastText());
        EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("a report file")));
    }
}

TEST_F(ReportViewerTest, LongReportPrintsPagesWithTheirPageText)
{
    const QString pdf = home.file(QStringLiteral("report.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setFullPage(true);

    // Enough rows for two whole pages and part of a third.
    const ReportTable probe = ReportTable::read(sampleReport());
    // perPage is measured on the three-article sample within the full page rectangle, at the
    // printer's resolution.
    const QRectF page = printer.pageLayout().fullRectPixels(printer.resolution());
    const int perPage
        = ReportPrinter(probe, QString(), QStringLiteral("DejaVu Sans")).rowsPerPage(printer, page);
    ASSERT_GT(perPage, 10);
    const QByteArray report = sampleReport(2 * perPage);
    const ReportTable table = ReportTable::read(report);
    ReportPrinter printerJob(
        table, QStringLiteral("/reports/UZ001.csv"), QStringLiteral("DejaVu Sans"));
    EXPECT_FALSE(printerJob.landscape());

    // layout returns each page as its list of items to draw. The footers carry the page count, the
    // heading joins the report caption and its date, and the last page shows the path and the
    // Amount caption.
    const QList<ReportPrinter::Page> pages = printerJob.layout(printer, page);
    ASSERT_EQ(pages.size(), 3);
    auto texts = [](const ReportPrinter::Page& p) {
        QStringList out;
        for (const ReportPrinter::Item& item : p)
            out << item.text;
        return out;
    };
    EXPECT_TRUE(texts(pages.at(1)).contains(QStringLiteral("Page 2 of 3")));
    EXPECT_TRUE(texts(pages.at(0)).contains(QStringLiteral("Page 1 of 3")));
    EXPECT_TRUE(texts(pages.at(1)).contains(QStringLiteral("Z REPORT 001  - -  13-12-2026 10:30")));
    EXPECT_TRUE(texts(pages.at(2)).contains(QStringLiteral("/reports/UZ001.csv")));
    EXPECT_TRUE(texts(pages.at(2)).contains(QStringLiteral("Amount")));

    ReportViewer viewer(
        testApp(), QStringLiteral("/reports/UZ001.csv"), report, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(viewer.printTo(printer), 3);
    const QByteArray written = readAll(pdf);
    ASSERT_TRUE(written.startsWith("%PDF"));
    // The pattern counts /Type /Page objects and skips the /Pages tree node, so the count equals
    // the number of printed pages.
    EXPECT_EQ(QString::fromLatin1(written).count(
                  QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)"))),
        3);
}

TEST_F(ReportViewerTest, BadFilesShowWhatTheyCan)
{
    // Fills 4096 bytes with a fixed pattern of varied byte values.
    QByteArray garbage(4096, '\0');
    for (qsizetype i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 131 + 7) % 256);
    // The cases are empty input, junk bytes, a 5 MiB caption, and a caption whose quote never
    // closes.
    const QByteArray cases[] = {
        QByteArray(),
        garbage,
        "0;1;0;1;1;\"" + QByteArray(5 * 1024 * 1024, 'A') + "\";1;2;3\r\n",
        "0;1;0;1;1;\"UNBALANCED;2;3\r\n0;1;0;3;2;\"X\";1;1;1\r\n",
    };
    // Each case must still give at least the fixed rows, keep every shown column within MaxWidth,
    // and return a shown caption for every row.
    for (const QByteArray& bytes : cases) {
        ReportViewer viewer(testApp(), QStringLiteral("bad.csv"), bytes, QString());
        ASSERT_GE(viewer.grid()->model()->rowCount(), ReportTable::FixedRows);
        for (int column = ReportTable::FirstShown; column < ReportTable::Columns; ++column)
            EXPECT_LE(viewer.table().width(column), ReportTable::MaxWidth);
        for (int r = 0; r < viewer.grid()->model()->rowCount(); ++r)
            (void)viewer.shownText(r, ReportTable::CaptionColumn);
    }
}

} // namespace
