/*
 * Tests shelf labels from the barcode up to whole print jobs. Code 39 bars from
 * ShelfLabels::code39 are compared with dark and light pixel runs measured along one row of an
 * image rendered at 300 dpi. The layout positions in millimetres and the price shift are checked.
 * Printing to PDF is tested, with a second job refused while one is running and extra copies
 * spilling onto further pages. The repetition dialog and the labels built from an editor's rows
 * are tested last, where a stock snapshot taken earlier decides how many copies a row gets.
 */
#include "files/ui/LabelPrinter.h"
#include "files/DefaultRecords.h"
#include "files/FieldCodes.h"
#include "files/FileEditor.h"
#include "files/RegisterFile.h"
#include "files/ui/LabelRepeatDialog.h"

#include "ScriptedPrompter.h"
#include "TestApp.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::files;
namespace Code = FieldCodes;

namespace {

constexpr int kDpi = 300;

ShelfLabels::Label sample(const char* number)
{
    // Every sample label has the same texts and price; only the number differs.
    return { "Cola 0,33", "Can", "1,20", number, 1 };
}

// The widths of the dark and light runs along row y, from the first dark pixel right of x0.
std::vector<int> runs(const QImage& image, int x0, int y)
{
    std::vector<int> out;
    int x = x0;
    // Light pixels are skipped first; if the row has no dark pixel right of x0, the result is
    // empty.
    while (x < image.width() && qGray(image.pixel(x, y)) > 128)
        ++x;
    while (x < image.width()) {
        // A pixel is dark when its grey level is 128 or less.
        const bool dark = qGray(image.pixel(x, y)) <= 128;
        int length = 0;
        while (x < image.width() && (qGray(image.pixel(x, y)) <= 128) == dark)
            ++x, ++length;
        // A light run that reaches the image edge is dropped, so the list ends with a bar.
        if (!dark && x >= image.width())
            break;
        out.push_back(length);
    }
    return out;
}

QImage rendered(
    const std::vector<ShelfLabels::Label>& labels, const ShelfLabels::Settings& settings)
{
    QImage image(1400, 1000, QImage::Format_RGB32);
    // The DPI is set on the image so that painter metrics match kDpi: 300 dpi is about 11811 dots
    // per metre.
    image.setDotsPerMeterX(int(kDpi / 0.0254));
    image.setDotsPerMeterY(int(kDpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    // The empty new-page callback renders everything onto this single image.
    ShelfLabels::draw(painter, kDpi, image.size(), labels, settings, {});
    return image;
}

} // namespace

TEST(LabelPrinter, BarsAreTheWidthsOfTheBarcodeLibrary)
{
    const auto bars = ShelfLabels::code39("12345");
    ASSERT_TRUE(bars);
    // Start and stop characters around five digits, nine elements each, with the gaps.
    EXPECT_EQ(bars->size(), size_t(7 * 10 - 1));
    EXPECT_EQ(std::count(bars->begin(), bars->end(), 3), 7 * 3); // three wide per character
    // An empty text yields no bars.
    EXPECT_FALSE(ShelfLabels::code39(""));

    struct Case {
        int scale;
        bool extraCaption;
    };
    for (const Case c : { Case { 100, false }, Case { 150, true } }) {
        ShelfLabels::Settings settings;
        settings.scalePercent = c.scale;
        settings.extraCaption = c.extraCaption;
        const QImage image = rendered({ sample("12345") }, settings);
        const ShelfLabels::Layout l = ShelfLabels::layout(settings);
        // The scanline runs through the middle of the bar height, converted from millimetres to
        // pixels as mm × dpi / 25.4.
        const int y = int((l.barcode.y() + l.barHeight / 2) * kDpi / 25.4);
        // x0 starts two pixels left of the barcode, so the run search begins on white.
        const int x0 = int(l.barcode.x() * kDpi / 25.4) - 2;
        const double unit = ShelfLabels::barUnit(kDpi, l.scale);
        std::vector<int> expected;
        for (const int w : *bars)
            expected.push_back(std::max(1, int(std::lround(w * unit / 10))));
        EXPECT_EQ(runs(image, x0, y), expected) << c.scale;
    }
    // Dots per unit: 27 per 300 dpi, 10 below 300 dpi.
    EXPECT_DOUBLE_EQ(ShelfLabels::barUnit(600, 1.0), 54.0);
    EXPECT_DOUBLE_EQ(ShelfLabels::barUnit(200, 0.5), 5.0);
}

TEST(LabelPrinter, LayoutInMillimetres)
{
    ShelfLabels::Settings settings;
    settings.scalePercent = 50;
    settings.widthAdjust = 5;
    settings.heightAdjust = -10;
    ShelfLabels::Layout l = ShelfLabels::layout(settings);
    // With 50 % scale, +5 width and −10 height adjustment, the label comes out 39.5 mm by 9 mm.
    EXPECT_DOUBLE_EQ(l.width, 39.5);
    EXPECT_DOUBLE_EQ(l.height, 9.0);
    EXPECT_EQ(l.price, QPointF(26.5, 14));
    EXPECT_EQ(l.barcode, QPointF(4.5, 18));
    settings.extraCaption = true;
    l = ShelfLabels::layout(settings);
    // Turning on the extra caption adds its position and moves the number to y 23.5.
    EXPECT_EQ(l.extraCaption, QPointF(4.5, 12.5));
    EXPECT_EQ(l.number, QPointF(4.5, 23.5));
    // A five-character price shifts by 2.75 mm; the three-character "1,5" is not shifted.
    EXPECT_DOUBLE_EQ(ShelfLabels::priceShift("12,50"), 2.75);
    EXPECT_DOUBLE_EQ(ShelfLabels::priceShift("1,5"), 0.0);
}

TEST(LabelPrinter, ThreeLabelsWithExtraCaptionToPdfAndBusyPrinter)
{
    TestHome home;
    ScriptedPrompter prompter;
    const QString pdf = home.file("labels.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ShelfLabels::Settings settings;
    settings.extraCaption = true;
    std::vector<ShelfLabels::Label> labels = { sample("1"), sample("2"), sample("00000123") };
    ASSERT_TRUE(LabelPrinter::print(printer, labels, settings));
    const QByteArray bytes = readAll(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Both line endings after the page type are counted; three labels fit on one page.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 1);

    // While a label job runs a second one is refused; more labels than a page holds go on.
    labels[0].copies = 40;
    Status nested = Status::success();
    QImage page(300, 300, QImage::Format_RGB32);
    QPainter painter(&page);
    int pages = 1;
    ShelfLabels::draw(painter, 72, page.size(), labels, settings, [&] {
        ++pages;
        return true;
    });
    EXPECT_GT(pages, 10);
    QPrinter busy(QPrinter::HighResolution);
    busy.setOutputFormat(QPrinter::PdfFormat);
    busy.setOutputFileName(home.file("busy.pdf"));
    // A print whose page break starts another print.
    struct Reentrant : QPrinter {
        using QPrinter::QPrinter;
        std::function<void()> onNewPage;
        bool newPage() override
        {
            if (onNewPage)
                onNewPage();
            return QPrinter::newPage();
        }
    } outer(QPrinter::HighResolution);
    outer.setOutputFormat(QPrinter::PdfFormat);
    outer.setOutputFileName(home.file("outer.pdf"));
    // The nested job targets a different printer, yet it is still refused because a label job is
    // already running.
    outer.onNewPage = [&] { nested = LabelPrinter::print(busy, { sample("9") }, settings); };
    ASSERT_TRUE(LabelPrinter::print(outer, labels, settings));
    ASSERT_FALSE(nested);
    EXPECT_EQ(nested.error().text, QStringLiteral("Printer already printing"));
}

TEST(LabelRepeatDialog, InventoryRepeatTakesOverTheRepetitions)
{
    TestHome home;
    ShelfLabels::Settings settings;
    settings.repetitions = 3;
    settings.scalePercent = 80;
    // With false as the third argument, the extra caption checkbox stays hidden.
    LabelRepeatDialog dialog(testApp(), settings, false);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Repetitions and scaling of one label"));
    EXPECT_FALSE(dialog.extraCaption()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.repetitions()->minimum(), 1);
    EXPECT_EQ(dialog.scale()->minimum(), 25);
    EXPECT_EQ(dialog.scale()->singleStep(), 5);
    EXPECT_TRUE(dialog.repetitions()->isEnabled());
    // Checking inventory repeat disables the repetitions box, but settings() still returns its
    // value of 3.
    dialog.inventoryRepeat()->setChecked(true);
    EXPECT_FALSE(dialog.repetitions()->isEnabled());
    const ShelfLabels::Settings back = dialog.settings();
    EXPECT_EQ(back.repetitions, 3);
    EXPECT_EQ(back.scalePercent, 80);
    EXPECT_TRUE(back.inventoryRepeat);
}

TEST(ShelfLabelRows, ChangedRowsAndStockDifferences)
{
    TestHome home;
    ScriptedPrompter prompter;
    const QString app = home.file("SHOP.VAP");
    RecordContext ctx;
    ctx.records[4] = 3;
    ctx.captionSize[4] = 12;
    ctx.pluPriceLevels = 1;
    ctx.pluPriceSize = 4;
    ctx.pluInventoryQuantitySize = 4;
    QByteArray bytes;
    for (qint64 r = 1; r <= 3; ++r)
        bytes += DefaultRecords::record(4, r, ctx);
    writeAll(RegisterFile::pathFor(app, 4), bytes);
    FileEditor editor;
    ASSERT_TRUE(editor.open(app, 4, ctx, {}));
    const int quantity = editor.columnOf(Code::InvQty);
    editor.putText(0, quantity, "2");
    editor.putText(2, quantity, "7");
    // The snapshot holds the quantities 2, default and 7. The edits below are measured against it.
    const std::vector<QByteArray> opened = ShelfLabels::stockSnapshot(editor);
    editor.putText(0, quantity, "5"); // +3
    editor.putText(2, quantity, "1"); // less: the set repetitions

    ShelfLabels::Settings settings;
    settings.repetitions = 2;
    // Without the changed-only flag and without inventory repeat, every row gives a label with the
    // set repetitions as its copy count.
    std::vector<ShelfLabels::Label> all = ShelfLabels::labels(editor, {}, false, settings, opened);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].number, "2");
    EXPECT_EQ(all[1].price, "0,02");
    EXPECT_EQ(all[1].copies, 2);
    settings.inventoryRepeat = true;
    // With changed-only and inventory repeat, row 1 rose from 2 to 5 and gets 3 copies. Row 3 fell
    // from 7 to 1 and falls back to the 2 set repetitions.
    const auto changed = ShelfLabels::labels(editor, {}, true, settings, opened);
    ASSERT_EQ(changed.size(), 2u); // rows 1 and 3 are marked "*"
    EXPECT_EQ(changed[0].copies, 3);
    EXPECT_EQ(changed[1].copies, 2);
    // Passing row index 1 restricts the labels to that single row.
    EXPECT_EQ(ShelfLabels::labels(editor, { 1 }, false, settings, opened).size(), 1u);
}
