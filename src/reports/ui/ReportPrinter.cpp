/*
 * Lays a ReportTable out as pages of positioned items in device pixels, then paints those items.
 * print() sets the orientation first, because landscape() and the page rectangle feed layout().
 * layout() takes the body point size from bodyPoints(), the rows per page from rowsPerPage() and
 * the column widths, all measured with fonts bound to the same device. paint() only draws each
 * Item, filling rules black. layout() needs only a paint device and a page rectangle, so pages can
 * be computed without printing.
 */
#include "reports/ui/ReportPrinter.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "reports/ReportPageText.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

using namespace tillwise::base;

namespace tillwise::reports {

namespace {
constexpr int kLandscapeColumns = 7;
constexpr double kTitlePoints = 16;
constexpr double kBodyPoints = 10;
constexpr double kSmallPoints = 8;
constexpr double kRulePixels = 4;
// Lines of a page taken by the head and the foot.
constexpr int kHeadLines = 8;
// The unit is this sample's advance divided by its 16 digits. For example, an advance of 800 px
// gives a unit of 50 px.
const QString kUnitSample = QStringLiteral("1234567890123456");
} // namespace

ReportPrinter::ReportPrinter(const ReportTable& table, QString path, QString fontFamily)
    : m_table(table)
    , m_path(std::move(path))
    , m_fontFamily(std::move(fontFamily))
{
}

bool ReportPrinter::landscape() const
{
    return m_table.shownColumns().size() > kLandscapeColumns;
}

QFont ReportPrinter::font(const QPaintDevice& device, double points, bool bold) const
{
    QFont f(m_fontFamily);
    f.setPointSizeF(points);
    f.setBold(bold);
    // Binding the font to the device gives metrics in that device's pixels rather than the
    // screen's.
    return QFont(f, &device);
}

QRectF ReportPrinter::textArea(const QPaintDevice& device, const QRectF& page) const
{
    // Pixels per centimetre from the horizontal DPI, used on all four sides. At 1200 dpi this is
    // about 472 px.
    const double margin = device.logicalDpiX() / 2.54; // one centimetre
    return page.adjusted(margin, margin, -margin, -margin);
}

double ReportPrinter::bodyPoints(const QPaintDevice& device, const QRectF& page) const
{
    // In landscape a table wider than the page drops to 8 points.
    if (!landscape())
        return kBodyPoints;
    // The body size is estimated from the 10-point unit. Each column gets its width plus one unit,
    // and the number column plus two.
    const double unit
        = QFontMetricsF(font(device, kBodyPoints)).horizontalAdvance(kUnitSample) / 16;
    double total = 0;
    for (const int column : m_table.shownColumns())
        total += (m_table.width(column) + (column == ReportTable::NumberColumn ? 2 : 1)) * unit;
    // For example, a unit of 50 px with a caption column 30 wide and a number column 10 wide gives
    // (31+12)*50 = 2150 px. If that is wider than the text area, the page uses 8 points.
    return total > textArea(device, page).width() ? kSmallPoints : kBodyPoints;
}

int ReportPrinter::rowsPerPage(const QPaintDevice& device, const QRectF& page) const
{
    const double line = QFontMetricsF(font(device, bodyPoints(device, page))).lineSpacing();
    // At least one row is always returned. For example, a 6000 px area with 120 px lines gives 50
    // lines, less 8, so 42 rows.
    return std::max(1, int(textArea(device, page).height() / line) - kHeadLines);
}

QList<ReportPrinter::Page> ReportPrinter::layout(
    const QPaintDevice& device, const QRectF& page) const
{
    const QRectF area = textArea(device, page);
    const QList<int> columns = m_table.shownColumns();

    // Column widths: the grid's units plus one (the number column two), in units of the
    // printer font; at 8 points one more (the number column three more).
    const double points = bodyPoints(device, page);
    const bool small = points == kSmallPoints;
    const double unit = QFontMetricsF(font(device, points)).horizontalAdvance(kUnitSample) / 16;
    QList<double> columnWidths;
    for (const int column : columns) {
        const bool number = column == ReportTable::NumberColumn;
        // At 8 points the number column gets 5 extra units instead of 2, and the other columns get
        // 2 instead of 1.
        const int more = number ? (small ? 5 : 2) : (small ? 2 : 1);
        columnWidths << (m_table.width(column) + more) * unit;
    }

    const QFont body = font(device, points);
    const QFont bold = font(device, points, true);
    const QFont title = font(device, kTitlePoints, true);
    const double line = QFontMetricsF(body).lineSpacing();
    const double titleLine = QFontMetricsF(title).lineSpacing();
    const int perPage = rowsPerPage(device, page);
    // Rows below FixedRows are data rows. A table shorter than that counts as none.
    const int dataRows = std::max(0, m_table.rowCount() - ReportTable::FixedRows);
    const int pages = ReportPageText::pageCount(dataRows, perPage);

    // Returns a predicate that checks a text's advance against a width. ReportTable::fitted uses
    // it to decide what fits.
    auto fitsIn = [](const QFont& f, double width) {
        const QFontMetricsF metrics(f);
        return [metrics, width](
                   const QString& text) { return metrics.horizontalAdvance(text) <= width; };
    };
    auto rowItems = [&](Page& out, int r, double y) {
        const ReportTable::Row row = m_table.row(r);
        // Row 1 holds the column titles and is drawn bold even when it is not a heading row.
        const bool heading = row.heading() || r == 1;
        const QFont& f = heading ? bold : body;
        // A journal heading below the fixed rows spans the whole width. It is built from cells 4,
        // 5 and 6, with ten spaces between the first two.
        if (row.heading() && m_table.hasJournalHeading() && r >= ReportTable::FixedRows) {
            const QString text = row.cells[4] + QString(10, QLatin1Char(' ')) + row.cells[5]
                + QLatin1Char(' ') + row.cells[6];
            out << Item { QRectF(area.left(), y, area.width(), line), text, f };
            return;
        }
        double x = area.left();
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const int column = columns.at(i);
            const double width = columnWidths.at(i);
            // Cells are first cut to 4 * MaxWidth characters, the same limit the grid's model
            // uses.
            const QString text = ReportTable::fitted(
                row.cells[std::size_t(column)].left(4 * ReportTable::MaxWidth), column, heading,
                fitsIn(f, width - unit / 2));
            // Non-caption columns are right-aligned. In heading rows only columns 7 and 8 are
            // right-aligned.
            const bool right = column != ReportTable::CaptionColumn
                && (!row.heading() || column == 7 || column == 8);
            // Each box is half a unit narrower than its column, which leaves a gap before the next
            // column.
            out << Item { QRectF(x, y, width - unit / 2, line), text, f,
                (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter };
            x += width;
        }
    };

    const QString titleText = m_table.hasJournalHeading()
        ? m_table.cell(0, ReportTable::NumberColumn)
        : m_table.cell(0, ReportTable::NumberColumn) + QStringLiteral("  - -  ")
            + m_table.cell(0, 0);
    const QString subtitle
        = m_table.cell(0, ReportTable::CaptionColumn) + QStringLiteral("  ") + m_table.cell(0, 6);
    // A fallback pattern is used when the UI text is missing.
    const QString pattern = uiTextOr(TextId::PageOfPages, "Page 1 of 1");

    QList<Page> out;
    for (int p = 0; p < pages; ++p) {
        Page page;
        double y = area.top();
        page << Item { QRectF(area.left(), y, area.width(), titleLine), titleText, title };
        y += 2 * titleLine;
        page << Item { QRectF(area.left(), y, area.width(), line), subtitle, body };
        // The page text shares the subtitle's line, right-aligned.
        page << Item { QRectF(area.left(), y, area.width(), line),
            ReportPageText::make(pattern, p + 1, pages), body, Qt::AlignRight | Qt::AlignVCenter };
        y += line + kRulePixels;
        page << Item { QRectF(area.left(), y, area.width(), kRulePixels), {}, body, {}, true };
        y += 2 * kRulePixels;
        // The column titles are repeated on every page, between the two rules.
        rowItems(page, 1, y);
        y += line;
        page << Item { QRectF(area.left(), y, area.width(), 1), {}, body, {}, true };
        y += kRulePixels;
        // For example, with 42 rows per page, the second page (p = 1) starts at FixedRows + 42.
        const int first = ReportTable::FixedRows + p * perPage;
        const int last = std::min(m_table.rowCount(), first + perPage);
        for (int r = first; r < last; ++r, y += line)
            rowItems(page, r, y);
        // The file path is drawn on the last line of the text area.
        page << Item { QRectF(area.left(), area.bottom() - line, area.width(), line), m_path,
            body };
        out << page;
    }
    return out;
}

void ReportPrinter::paint(QPainter& painter, const Page& page)
{
    for (const Item& item : page) {
        if (item.rule) {
            painter.fillRect(item.box, Qt::black);
            continue;
        }
        painter.setFont(item.font);
        // TextSingleLine keeps line breaks in a cell from wrapping onto a second line.
        painter.drawText(item.box, int(item.alignment) | Qt::TextSingleLine, item.text);
    }
}

int ReportPrinter::print(QPrinter& printer) const
{
    // The orientation must be set before reading the page rectangle, which depends on it. A full
    // page puts the origin at the paper corner, so the only margin is textArea's centimetre.
    printer.setPageOrientation(landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setFullPage(true);
    const QRectF page = printer.pageLayout().fullRectPixels(printer.resolution());
    const QList<Page> pages = layout(printer, page);
    QPainter painter;
    // When the painter cannot start on the printer, nothing is printed and 0 is returned.
    if (!painter.begin(&printer))
        return 0;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // A new page is started before every page except the first.
        if (i > 0)
            printer.newPage();
        paint(painter, pages.at(i));
    }
    painter.end();
    return int(pages.size());
}

} // namespace tillwise::reports
