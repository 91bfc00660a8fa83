/*
 * Tests StockKeeping on a FileEditor opened over a small PLU file. It covers booking stock while
 * keeping an average piece cost, colouring rows by quantity and minimum, and writing inventory and
 * order reports as semicolon-separated text. The fixture writes two departments and five PLU
 * records, fills them through the editor, saves and reopens. Every test therefore starts from what
 * was read back from disk. Costs follow the editor's comma setting, while amounts come out with a
 * point.
 */
#include "files/StockKeeping.h"
#include "files/DefaultRecords.h"
#include "files/FieldCodes.h"
#include "files/FileEditor.h"
#include "files/RecordLayout.h"
#include "files/RegisterFile.h"

#include "ScriptedPrompter.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::files;
namespace Code = FieldCodes;
namespace Stock = StockKeeping;

namespace {

class StockKeepingTest : public ::testing::Test {
protected:
    TestHome home;
    ScriptedPrompter prompter;
    QString app = home.file("SHOP.VAP");
    RecordContext ctx;
    CellRules::Settings settings; // two decimals, ","
    FileEditor editor;
    int caption = -1, dept = -1, cost = -1, quantity = -1, amount = -1, minimum = -1;

    // Five PLUs by record number in stock mode; record 4 is linked to PLU 2.
    void SetUp() override
    {
        // Two department records give the captions that departmentList turns into "Bakery=1" and
        // "Drinks=2".
        ctx.records[3] = 2;
        ctx.captionSize[3] = 12;
        ctx.records[4] = 5;
        ctx.captionSize[4] = 12;
        ctx.pluPriceLevels = 1;
        ctx.pluPriceSize = 4;
        ctx.pluCostSize = 4;
        ctx.pluInventoryQuantitySize = 4;
        ctx.pluInventoryAmountSize = 4;
        ctx.pluInventoryMinimumSize = 4;
        ctx.pluFlags = 0x400;
        QByteArray bytes;
        for (qint64 r = 1; r <= 5; ++r) {
            QByteArray rec = DefaultRecords::record(4, r, ctx);
            // Record 4's quantity bytes are overwritten so the editor shows "2A", the linked form.
            // Its stock is left unset below, so these bytes survive.
            if (r == 4) {
                const int at = RecordLayout::field(4, Code::InvQty)->offset;
                rec[at] = 0;
                rec[at + 1] = char(0x2A); // PLU 2, linked
                for (int i = 2; i <= 8; ++i)
                    rec[at + i] = 0;
            }
            bytes += rec;
        }
        writeAll(RegisterFile::pathFor(app, 4), bytes);
        QByteArray depts;
        for (qint64 r = 1; r <= 2; ++r)
            depts += DefaultRecords::record(3, r, ctx);
        writeAll(RegisterFile::pathFor(app, 3), depts);
        {
            FileEditor d;
            ASSERT_TRUE(d.open(app, 3, ctx, settings));
            d.setCell(0, d.columnOf(Code::Caption), "Bakery");
            d.setCell(1, d.columnOf(Code::Caption), "Drinks");
            ASSERT_TRUE(d.save());
        }
        ASSERT_TRUE(editor.open(app, 4, ctx, settings));
        ASSERT_TRUE(Stock::stockMode(editor));
        caption = editor.columnOf(Code::Caption);
        dept = editor.columnOf(Code::Dept);
        cost = editor.columnOf(Code::Cost);
        quantity = editor.columnOf(Code::InvQty);
        amount = editor.columnOf(Code::InvAmt);
        minimum = editor.columnOf(Code::InvMin);
        ASSERT_GE(minimum, 0);
        const char* names[] = { "Rolls", "Cola", "Water", "Cola can", "Cake" };
        const char* depts1[] = { "1", "2", "2", "2", "1" };
        const char* costs[] = { "1,00", "0,50", "0,30", "0,00", "2,00" };
        const char* stock[] = { "10", "-3", "0", nullptr, "4" };
        const char* minimums[] = { "", "", "", "", "5" };
        for (int r = 0; r < 5; ++r) {
            editor.putText(r, caption, names[r]);
            editor.putText(r, dept, depts1[r]);
            editor.putText(r, cost, costs[r]);
            if (stock[r])
                editor.putText(r, quantity, stock[r]);
            editor.putText(r, minimum, minimums[r]);
            // Recomputes the row's amount from quantity and cost, e.g. 10 × 1,00 = 10.00 for
            // Rolls.
            Stock::updateValue(editor, r, false);
        }
        ASSERT_TRUE(editor.save());
        editor.close();
        // Reopening makes the tests read the saved values, not the editor's in-memory edits.
        ASSERT_TRUE(editor.open(app, 4, ctx, settings));
    }
    QByteArray marker(int r) const { return FileEditor::markerText(editor.row(r).marker); }
};

} // namespace

TEST_F(StockKeepingTest, BookingKeepsTheAveragePieceCost)
{
    EXPECT_EQ(editor.cellText(0, amount), "10.00");
    // Books 10 more pieces at 2,00 on top of 10 at 1,00: (10 × 1,00 + 10 × 2,00) / 20 = 1,50, and
    // the amount is 20 × 1,50 = 30.00. The row gets the changed marker.
    ASSERT_TRUE(Stock::book(editor, 0, "10", "2,00", false));
    EXPECT_EQ(editor.cellText(0, quantity), "20");
    EXPECT_EQ(editor.cellText(0, cost), "1,50");
    EXPECT_EQ(editor.cellText(0, amount), "30.00");
    EXPECT_EQ(marker(0), "*");

    // Nothing to add: nothing changes, not even the marker.
    EXPECT_FALSE(Stock::book(editor, 2, "0", "5,00", false));
    EXPECT_FALSE(Stock::book(editor, 2, "", "", false));
    EXPECT_EQ(marker(2), "");
    // A negative stock counts by its size; no cost keeps the cost.
    ASSERT_TRUE(Stock::book(editor, 1, "1", "1,30", false));
    EXPECT_EQ(editor.cellText(1, quantity), "-2");
    EXPECT_EQ(editor.cellText(1, cost), "0,70"); // (3 x 0.50 + 1 x 1.30) / 4
    // With the last argument true, the 1.5 is taken off: 4 − 1.5 = 2.5. The cost stays 2,00 and
    // the amount becomes 2.5 × 2,00 = 5.00.
    ASSERT_TRUE(Stock::book(editor, 4, "1.5", "9", true));
    EXPECT_EQ(editor.cellText(4, quantity), "2.5");
    EXPECT_EQ(editor.cellText(4, cost), "2,00");
    EXPECT_EQ(editor.cellText(4, amount), "5.00");
    // A linked article takes no booking.
    EXPECT_EQ(editor.cellText(3, quantity), "2A");
    // Booking on the linked row fails and leaves its amount as it was.
    EXPECT_FALSE(Stock::book(editor, 3, "5", "1", false));
    EXPECT_EQ(editor.cellText(3, amount), "1.00");
}

TEST(StockColour, ByQuantityAndMinimum)
{
    struct Case {
        QByteArray quantity, minimum;
        Stock::Colour colour;
    };
    // Negative stock is red, and so is stock at or below a set minimum. The linked "12A" form is
    // blue, and 0 with an empty or zero minimum stays normal.
    const Case cases[] = {
        { "-3", "0", Stock::Colour::Red }, { "0", "0", Stock::Colour::Normal },
        { "0", "", Stock::Colour::Normal }, { "5", "5", Stock::Colour::Red },
        { "5,5", "5", Stock::Colour::Normal }, { "12A", "50", Stock::Colour::Blue },
        { "x", "1", Stock::Colour::Red }, // unreadable counts as 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stock::colour(c.quantity, c.minimum), c.colour) << c.quantity.data();
}

TEST_F(StockKeepingTest, InventoryAndOrderListsAsWrittenByHand)
{
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5));
    const QByteArray head = "\"Date:\";07-03-2026;\n\"Time:\";09:05;\n"
                            "\"Number\";\"Caption\";\"Dept#\";\"Cost\";\"Inv Qty\";\"Inv Amt\";"
                            "\"Inv Min\";\n\n";
    // The linked row 4 is left out, and Water's 0 shows as an empty quantity. The totals add the
    // listed rows: 10 − 3 + 0 + 4 = 11,00 pieces and 10.00 − 1.50 + 0.00 + 8.00 = 16,50.
    EXPECT_EQ(Stock::inventoryReport(editor, {}, when),
        "\"Inventory Report\";\n" + head
            + "1;\"Rolls\";\"1\";1,00;10;10.00;;\n"
              "2;\"Cola\";\"2\";0,50;-3;-1.50;;\n"
              "3;\"Water\";\"2\";0,30;;0.00;;\n"
              "5;\"Cake\";\"1\";2,00;4;8.00;5;\n"
              ";\"Total\";;;11,00;16,50;;\n");
    // The order list: below the minimum or negative, not both 0, no linked article.
    EXPECT_EQ(Stock::orderReport(editor, {}, when),
        "\"Order Report\";\n" + head
            + "2;\"Cola\";\"2\";0,50;-3;-1.50;;\n"
              "5;\"Cake\";\"1\";2,00;4;8.00;5;\n");
    // Department 2, numbers 2..3.
    Stock::ReportChoice choice { true, 2, 3, 2, QStringLiteral("Drinks=2") };
    // Only Cola and Water fall in both ranges, so the totals are −3 + 0 = −3,00 and −1.50 + 0.00 =
    // −1,50.
    EXPECT_EQ(Stock::inventoryReport(editor, choice, when),
        "\"Inventory Report\";\n" + head
            + "2;\"Cola\";\"2\";0,50;-3;-1.50;;\n"
              "3;\"Water\";\"2\";0,30;;0.00;;\n"
              ";\"Total\";;;-3,00;-1,50;;\n");
    // Store and order reports differ in their prefix. A choice adds its text, and the timestamp
    // from `when` follows.
    EXPECT_EQ(Stock::reportFileName(false, choice, when), "StoreReport_Drinks=2_20260307_0905.csv");
    EXPECT_EQ(Stock::reportFileName(true, {}, when), "OrderReport_20260307_0905.csv");
    // departmentList puts "ALL" first, then each department as caption=number.
    EXPECT_EQ(Stock::departmentList(app, ctx), QStringList({ "ALL", "Bakery=1", "Drinks=2" }));
}
