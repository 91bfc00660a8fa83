/*
 * Lays a grid of captioned text columns out over printed pages. Callers set the columns and add
 * rows, then print picks the font size from the total column width, places each column at a fixed
 * character offset and fills pages row by row under a repeated heading and caption row.
 */
#include "files/ui/GridPrinter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

namespace tillwise::files {

GridPrinter::GridPrinter(QString fileName, QString applicationPath)
    : m_fileName(std::move(fileName))
    , m_applicationPath(std::move(applicationPath))
{
}

int GridPrinter::print(QPrinter& printer) const
{
    printer.setDocName(m_applicationPath);
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    const double dpiX = printer.logicalDpiX();
    const double dpiY = printer.logicalDpiY();
    // The paper less one inch on width and height, half an inch from the top.
    const QRectF paper = printer.pageLayout().fullRectPixels(printer.resolution());
    const QRectF paint = printer.pageLayout().paintRectPixels(printer.resolution());
    // Painter coordinates start at the paint rectangle's corner, so its offset from the paper edge
    // is subtracted. With 600 dpi and a 150 px hardware margin, the left edge is 300 − 150 = 150.
    const QRectF area(dpiX / 2.0 - paint.left(), dpiY / 2.0 - paint.top(), paper.width() - dpiX,
        paper.height() - dpiY);

    QFont font(QStringLiteral("Arial"));
    auto charWidth = [&](int points) {
        font.setPointSize(points);
        return QFontMetricsF(font, &printer).horizontalAdvance(QStringLiteral("1234567890123456"))
            / 16.0;
    };
    int totalChars = 0;
    for (const Column& c : m_columns)
        totalChars += std::max(c.width, 2) + 1;
    int points = 10;
    if (charWidth(10) * totalChars > area.width())
        points = 8;
    const double cw = charWidth(points);
    font.setPointSize(points);
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF metrics(font, &printer);
    const double line = metrics.lineSpacing();

    std::vector<double> lefts;
    double x = area.left();
    for (const Column& c : m_columns) {
        lefts.push_back(x);
        x += (std::max(c.width, 2) + 1) * cw;
    }
    auto drawRow = [&](double y, const QStringList& cells) {
        for (size_t i = 0; i < m_columns.size() && i < size_t(cells.size()); ++i) {
            const double width = std::max(m_columns[i].width, 2) * cw;
            QString cut = cells[qsizetype(i)];
            // Trailing characters are chopped until the text fits the column's own width, which
            // keeps the gap character free. Cells beyond the column count are ignored, and missing
            // cells stay blank.
            while (!cut.isEmpty() && metrics.horizontalAdvance(cut) > width)
                cut.chop(1);
            painter.drawText(QPointF(lefts[i], y + metrics.ascent()), cut);
        }
    };

    int page = 0;
    size_t next = 0;
    QStringList captions;
    for (const Column& c : m_columns)
        captions << c.caption;
    // The do-while always prints at least one page with its heading and captions, even when there
    // are no rows.
    do {
        if (page > 0)
            printer.newPage();
        ++page;
        double y = area.top();
        painter.setFont(bold);
        const QFontMetricsF boldMetrics(bold, &printer);
        painter.drawText(QPointF(area.left(), y + boldMetrics.ascent()),
            m_fileName + QStringLiteral("    ") + m_applicationPath);
        const QString number = QString::number(page);
        painter.drawText(
            QPointF(area.right() - boldMetrics.horizontalAdvance(number), y + boldMetrics.ascent()),
            number);
        y += boldMetrics.lineSpacing() * 1.5;
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        y += line / 2;
        painter.setFont(font);
        drawRow(y, captions);
        y += line;
        // A row is placed only if its whole line fits above the area's bottom; otherwise it starts
        // the next page.
        while (next < m_rows.size() && y + line <= area.bottom()) {
            drawRow(y, m_rows[next++]);
            y += line;
        }
    } while (next < m_rows.size());
    painter.end();
    return page;
}

} // namespace tillwise::files
