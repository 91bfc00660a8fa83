/*
 * Tests the stock panel of a FileEditorWindow opened on file 4. SetUp writes and saves three
 * records, the first named Rolls with cost 1,00 and quantity 10 and the second with quantity −3.
 * The fixture's services fix the clock, echo and record the proposed report file name, and collect
 * each report path shown. The panel is checked for appearing on the stock column, for booking a
 * delivery into the grid, for marking negative stock red, for passing a typed minimum to its cell,
 * and for writing order and store reports.
 */
#include "files/ui/StockPanel.h"
#include "files/DefaultRecords.h"
#include "files/FieldCodes.h"
#include "files/RegisterFile.h"
#include "files/ui/FileEditModel.h"
#include "files/ui/FileEditorWindow.h"

#include "ScriptedPrompter.h"
#include "TestApp.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::files;
namespace Code = FieldCodes;

namespace {

class StockPanelTest : public ::testing::Test {
protected:
    TestHome home;
    ScriptedPrompter prompter;
    QString app = home.file("SHOP.VAP");
    RecordContext ctx;
    QString askedFor;
    QStringList shown;

    void SetUp() override
    {
        ctx.records[4] = 3;
        ctx.captionSize[4] = 12;
        ctx.pluPriceLevels = 1;
        ctx.pluPriceSize = 4;
        ctx.pluCostSize = 4;
        ctx.pluInventoryQuantitySize = 4;
        ctx.pluInventoryAmountSize = 4;
        ctx.pluInventoryMinimumSize = 4;
        ctx.pluFlags = 0x400;
        QByteArray bytes;
        for (qint64 r = 1; r <= 3; ++r)
            bytes += DefaultRecords::record(4, r, ctx);
        writeAll(RegisterFile::pathFor(app, 4), bytes);
        FileEditor editor;
        ASSERT_TRUE(editor.open(app, 4, ctx, {}));
        // These values are saved through a separate editor before any window opens, so the window
        // reads them from the file.
        editor.putText(0, editor.columnOf(Code::Caption), "Rolls");
        editor.putText(0, editor.columnOf(Code::Cost), "1,00");
        editor.putText(0, editor.columnOf(Code::InvQty), "10");
        editor.putText(1, editor.columnOf(Code::InvQty), "-3");
        ASSERT_TRUE(editor.save());
    }
    FileEditorWindow::Services services()
    {
        FileEditorWindow::Services s;
        s.applicationPath = app;
        s.context = ctx;
        s.departments = { "ALL", "Bakery=1" };
        // Accepts the proposed name unchanged and keeps it, so the test can check the name the
        // panel chose.
        s.stock.askReportFile = [this](const QString& proposed) {
            askedFor = proposed;
            return proposed;
        };
        s.stock.showReport = [this](const QString& path) { shown << path; };
        // A fixed clock gives the report file names a known timestamp.
        s.stock.now = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4)); };
        return s;
    }
    static QModelIndex cell(FileEditorWindow& w, int row, int code)
    {
        return w.model()->index(row, FileEditModel::FirstField + w.editor().columnOf(code));
    }
};

} // namespace

TEST_F(StockPanelTest, ShownOnTheStockColumnAndBooksIntoTheGrid)
{
    FileEditorWindow w(testApp(), 4, services());
    ASSERT_TRUE(w.openStatus().ok());
    StockPanel* panel = w.stockPanel();
    ASSERT_NE(panel, nullptr);
    w.show();
    w.grid()->setCurrentIndex(cell(w, 0, Code::Caption));
    // The panel stays hidden on the caption column and shows once the current cell is on the stock
    // quantity.
    EXPECT_FALSE(panel->isVisible());
    w.grid()->setCurrentIndex(cell(w, 0, Code::InvQty));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->title(), QStringLiteral("Store Management"));
    EXPECT_EQ(panel->findChild<QLabel*>("L_StoreName")->text(), QStringLiteral("Rolls"));
    EXPECT_EQ(panel->findChild<QLineEdit*>("Edit_CostValue")->text(), QStringLiteral("1,00"));
    EXPECT_EQ(panel->findChild<QLabel*>("L_SAAmount")->text(), QStringLiteral("10"));

    panel->findChild<QLineEdit*>("Edit_StoreCalc")->setText(QStringLiteral("10"));
    panel->findChild<QLineEdit*>("Edit_StoreAddCost")->setText(QStringLiteral("2,00"));
    // Booking 10 at 2,00 onto 10 at 1,00 gives a quantity of 20 and an average cost of (10 × 1,00
    // + 10 × 2,00) / 20 = 1,50. The amount becomes 20 × 1,50 = 30.00.
    panel->findChild<QPushButton*>("BitBtn_add")->click();
    EXPECT_EQ(cell(w, 0, Code::InvQty).data().toString(), QStringLiteral("20"));
    EXPECT_EQ(cell(w, 0, Code::Cost).data().toString(), QStringLiteral("1,50"));
    EXPECT_EQ(cell(w, 0, Code::InvAmt).data().toString(), QStringLiteral("30.00"));
    EXPECT_EQ(w.model()->index(0, FileEditModel::MarkerColumn).data().toString(), "*");
    EXPECT_EQ(panel->findChild<QLineEdit*>("Edit_CostValue")->text(), QStringLiteral("1,50"));

    // Negative stock: red in the grid and in the panel.
    EXPECT_EQ(cell(w, 1, Code::InvQty).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(cell(w, 0, Code::InvQty).data(Qt::ForegroundRole).isValid());
    w.grid()->setCurrentIndex(cell(w, 1, Code::InvQty));
    auto* stock = panel->findChild<QLabel*>("L_SAAmount");
    // Selecting the negative row shows its stock in bold red in the panel.
    EXPECT_EQ(stock->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(stock->font().bold());

    // A minimum typed into the panel reaches the cell.
    auto* minimum = panel->findChild<QLineEdit*>("Edit_StoreMinValue");
    minimum->setText(QStringLiteral("4"));
    // setText does not emit editingFinished, so it is emitted by hand to commit the minimum, which
    // the cell shows as 4.00.
    Q_EMIT minimum->editingFinished();
    EXPECT_EQ(cell(w, 1, Code::InvMin).data().toString(), QStringLiteral("4.00"));
}

TEST_F(StockPanelTest, ReportsAreWrittenAndShown)
{
    FileEditorWindow w(testApp(), 4, services());
    StockPanel* panel = w.stockPanel();
    ASSERT_NE(panel, nullptr);
    auto* range = panel->findChild<QRadioButton*>("RB_Range_1254");
    EXPECT_FALSE(panel->findChild<QLineEdit*>("Edit_From")->isEnabled());
    // The From field is enabled only when the range option is checked. To is preset to the record
    // count, 3, and the department combo lists both entries from the services.
    range->setChecked(true);
    EXPECT_TRUE(panel->findChild<QLineEdit*>("Edit_From")->isEnabled());
    EXPECT_EQ(panel->findChild<QLineEdit*>("Edit_To")->text(), QStringLiteral("3"));
    EXPECT_EQ(panel->findChild<QComboBox*>("CB_DepartmentSelection")->count(), 2);

    // The order report is offered under a timestamped name, written, and shown once.
    panel->findChild<QPushButton*>("B_SM_ORep_1258")->click();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(askedFor.endsWith(QStringLiteral("/OrderReport_20260102_0304.csv")));
    const QByteArray order = readAll(shown.first());
    EXPECT_TRUE(order.startsWith("\"Order Report\";\n\"Date:\";02-01-2026;\n"));
    // Its last line holds record 2 with stock −3.
    EXPECT_TRUE(order.endsWith("\n\n2;\"PLU2\";\"1\";0,00;-3;;;\n")) << order.data();

    // The store report is written and shown under its own timestamped name.
    panel->findChild<QPushButton*>("B_SM_LRep_1257")->click();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.last().endsWith(QStringLiteral("/StoreReport_20260102_0304.csv")));
}
