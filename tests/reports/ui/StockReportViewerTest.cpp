/*
 * Checks the text view of stock reports. StockReportViewer lays a semicolon-separated report out
 * as text blocks, recognises the report kind when given Unknown, and bolds the title, column
 * heading and total lines for an inventory list. boldBlock finds a line by its start and reads the
 * weight of its first fragment. The file also checks printing to PDF, the read error for a missing
 * file, and the result codes of the dialog shown after store management.
 */
#include "reports/ui/StockReportViewer.h"
#include "reports/ui/StoreManagementDoneDialog.h"

#include "ScriptedPrompter.h"
#include "TestApp.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QPrinter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace tillwise::reports;

namespace {

// The report holds a title, the application name with a date, the register, the column heading,
// one article and a total with a comma decimal, each line ending in CR LF.
const QByteArray kInventory = "\"Inventory Report\";\r\n"
                              "\"DEMO.VAP\";\"13-12-2026\";\r\n"
                              "\"Register 1\";\r\n"
                              "\"PLU\";\"Caption\";\"Stock\";\r\n"
                              "1;\"Cola\";120;\r\n"
                              "\"Total\";;127,5;\r\n";

// Whether the block that begins with `start` is drawn bold; nullopt when there is none.
std::optional<bool> boldBlock(const StockReportViewer& viewer, const QString& start)
{
    for (QTextBlock block = viewer.view()->document()->begin(); block.isValid();
         block = block.next()) {
        if (block.text().startsWith(start))
            return block.begin().fragment().charFormat().font().bold();
    }
    return std::nullopt;
}

TEST(StockReportViewer, InventoryListShowsTitleCaptionsAndTotalBold)
{
    TestHome home;
    // Given Unknown, the viewer recognises an inventory list. The article line is padded with
    // spaces before its tab, and the file line stays plain.
    const StockReportViewer viewer(testApp(), kInventory, StockReportText::Unknown, QString());
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Store Report"));
    EXPECT_EQ(viewer.text().kind(), StockReportText::InventoryList);
    EXPECT_EQ(boldBlock(viewer, QStringLiteral("Inventory Report")), true);
    EXPECT_EQ(boldBlock(viewer, QStringLiteral("PLU")), true);
    EXPECT_EQ(boldBlock(viewer, QStringLiteral("1    \tCola")), false);
    EXPECT_EQ(boldBlock(viewer, QStringLiteral("Total")), true);
    EXPECT_EQ(boldBlock(viewer, QStringLiteral("DEMO.VAP")), false);
    EXPECT_TRUE(viewer.view()->isReadOnly());
    EXPECT_EQ(viewer.view()->lineWrapMode(), QTextEdit::NoWrap);
}

TEST(StockReportViewer, KindGivenByTheCallerIsKeptAndPrintingWritesAPdf)
{
    TestHome home;
    // A kind passed by the caller wins over the content, so as an order list the total line is not
    // bold.
    const StockReportViewer viewer(testApp(), kInventory, StockReportText::OrderList, QString());
    EXPECT_EQ(boldBlock(viewer, QStringLiteral("Total")), false);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(home.file(QStringLiteral("stock.pdf")));
    viewer.printTo(printer);
    EXPECT_TRUE(readAll(home.file(QStringLiteral("stock.pdf"))).startsWith("%PDF"));
}

TEST(StockReportViewer, MissingFileShowsAReadError)
{
    TestHome home;
    ScriptedPrompter prompter;
    bool shown = false;
    // A missing file leads to a read error prompt, no viewer and an empty font name.
    const QString font = StockReportViewer::open(testApp(), home.file(QStringLiteral("none.csv")),
        StockReportText::Unknown, QString(), nullptr, [&shown](StockReportViewer&) {
            shown = true;
            return 0;
        });
    EXPECT_FALSE(shown);
    EXPECT_TRUE(font.isEmpty());
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("File Read Error"));
}

TEST(StoreManagementDoneDialog, OpenPluFileHasAResultOfItsOwn)
{
    TestHome home;
    StoreManagementDoneDialog dialog(testApp());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Store Management"));
    // Open PLU file ends the dialog with a result value of its own, distinct from the Accepted
    // result that OK gives.
    dialog.findChild<QPushButton*>(QStringLiteral("B_openplu_1461"))->click();
    EXPECT_EQ(dialog.result(), StoreManagementDoneDialog::OpenPluFile);
    StoreManagementDoneDialog ok(testApp());
    ok.findChild<QPushButton*>(QStringLiteral("B_ok_52"))->click();
    EXPECT_EQ(ok.result(), int(QDialog::Accepted));
}

} // namespace
