/*
 * Tests StockReportText, which turns a stock report's semicolon-separated lines into tab-separated
 * lines, each tagged with a part and with bold and blank-before flags, and measures column widths
 * for tab stops. kInventory is a sample inventory list with a title, head lines, column names, two
 * items and a total line. The tests expect the kind to come from the first line and the total line
 * to be bold only in an inventory list. They also expect widths to follow the widest text in each
 * column and text past 255 characters to be lost.
 */
#include "reports/StockReportText.h"

#include <gtest/gtest.h>

using namespace tillwise::reports;
using Part = StockReportText::Part;

namespace {

const QByteArray kInventory = "\"Inventory Report\";\r\n"
                              "\"DEMO.VAP\";\"13-12-2026\";\r\n"
                              "\"Register 1\";\r\n"
                              "\"PLU\";\"Caption\";\"Stock\";\r\n"
                              "1;\"Cola\";120;\r\n"
                              "22;\"Sparkling water\";7,5;\r\n"
                              "\"Total\";;127,5;\r\n";

TEST(StockReportText, LinesAreConvertedAndPadded)
{
    // The quotes around fields are removed and each ";" becomes a tab, including the trailing one.
    EXPECT_EQ(StockReportText::convert(QStringLiteral("1;\"Cola\";120;")),
        QStringLiteral("1\tCola\t120\t"));
    // A quote inside a field, not next to a ";", is kept.
    EXPECT_EQ(StockReportText::convert(QStringLiteral("\"Say \"hi\" now\";2")),
        QStringLiteral("Say \"hi\" now\t2"));
    // Expected: "1" and "120" padded to five characters, "Cola" left as it is, and the fourth
    // field dropped.
    EXPECT_EQ(StockReportText::format(QStringLiteral("1\tCola\t120\tdropped")),
        QStringLiteral("1    \tCola\t120  \t"));
}

TEST(StockReportText, KindComesFromTheFirstLineAndTheTotalLineIsBold)
{
    const StockReportText text = StockReportText::make(kInventory);
    EXPECT_EQ(text.kind(), StockReportText::InventoryList);
    const QList<StockReportText::Line>& lines = text.lines();
    ASSERT_EQ(lines.size(), 8); // the final line feed gives a last, empty line
    EXPECT_EQ(lines.at(0).part, Part::Title);
    EXPECT_TRUE(lines.at(0).bold);
    EXPECT_TRUE(lines.at(1).blankBefore);
    EXPECT_EQ(lines.at(2).part, Part::Head);
    EXPECT_TRUE(lines.at(3).bold);
    EXPECT_TRUE(lines.at(3).blankBefore);
    EXPECT_FALSE(lines.at(4).bold);
    EXPECT_TRUE(lines.at(6).bold);
    EXPECT_TRUE(lines.at(6).blankBefore);
    // The empty second field of the total line is padded to five spaces.
    EXPECT_EQ(lines.at(6).text, QStringLiteral("Total\t     \t127,5\t"));

    EXPECT_EQ(
        StockReportText::make("\"Order Report\";\r\nx\r\n").kind(), StockReportText::OrderList);
    // A line in the register's report format matches neither kind.
    const StockReportText store = StockReportText::make("0;0;0;0;0;\"STORE REPORT\";0\r\n");
    EXPECT_EQ(store.kind(), StockReportText::Unknown);
    // Only an inventory list has a bold total line.
    const StockReportText order
        = StockReportText::make(QByteArray(kInventory).replace("Inventory Report", "Order Report"));
    EXPECT_FALSE(order.lines().at(6).bold);
}

TEST(StockReportText, TabStopsFollowTheWidestTextOfEachColumn)
{
    const StockReportText text = StockReportText::make(kInventory);
    auto chars = [](const QString& field) { return int(field.size()); };
    const QList<int> body = text.columnWidths(Part::Body, chars);
    // Body widths come from "Total" (5), "Sparkling water" (15) and "127,5" (5).
    EXPECT_EQ(body.mid(0, 3), (QList<int> { 5, 15, 5 }));
    EXPECT_EQ(StockReportText::tabStops(body).mid(0, 3), (QList<int> { 20, 45, 60 }));
    // In the head, "Register 1" and "13-12-2026" are both 10 characters wide.
    const QList<int> head = text.columnWidths(Part::Head, chars);
    EXPECT_EQ(head.mid(0, 2), (QList<int> { 10, 10 }));
}

TEST(StockReportText, EmptyAndOverlongInputs)
{
    EXPECT_EQ(StockReportText::make(QByteArray()).lines().size(), 1);
    // A line is read up to 255 characters: the field separator beyond is lost.
    const StockReportText longLine = StockReportText::make(QByteArray(300, 'A') + ";B;");
    EXPECT_TRUE(longLine.lines().first().text.isEmpty());
    const StockReportText shortLine = StockReportText::make(QByteArray(200, 'A') + ";B;");
    // At 200 characters the separator survives, and "B" is padded to five.
    EXPECT_EQ(shortLine.lines().first().text,
        QString(200, QLatin1Char('A')) + QStringLiteral("\tB    \t"));
}

} // namespace
