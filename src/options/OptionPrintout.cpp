/*
 * Lays out and paints the printed table of parameters or options. print sets the device to
 * portrait without margins and derives the rows per column pair from the page height. It then
 * paints each page in turn; a page holds up to twice that many entries, running down the left pair
 * and continuing down the right. Names come from OptionCatalogue and values from the OptionValues
 * copy taken at construction, while captions and the page text come from the UI text table.
 */
#include "options/OptionPrintout.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"

#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

using namespace tillwise::base;

namespace tillwise::options {

namespace {

constexpr int BasePointSize = 10;
constexpr int TitlePointSize = 16;
// Lines of the printable height that linesPerPage keeps free of entries.
constexpr int LinesAroundEntries = 8;
// Widths in characters: name column, value column, the gap after each column and the gap
// between the two pairs.
constexpr int NameChars = 39;
constexpr int ValueChars = 3;
constexpr int GapChars = 1;
constexpr int PairGapChars = 10;

QFont fontOf(int pointSize)
{
    QFont font;
    font.setPointSize(pointSize);
    return font;
}

// The page in device pixels: printable area one inch smaller than the paper, half an inch
// from its top and left edges.
struct PageArea {
    int inch = 0;
    QRect printable;
};

PageArea pageArea(const QPaintDevice& device)
{
    PageArea area;
    // The vertical dpi serves as the inch in both directions. A 4960x7016 device at 600 dpi gives
    // a printable QRect(300, 300, 4360, 6416).
    area.inch = device.logicalDpiY();
    const int half = area.inch / 2;
    area.printable = QRect(half, half, device.width() - area.inch, device.height() - area.inch);
    return area;
}

} // namespace

OptionPrintout::OptionPrintout(OptionKind kind, const OptionValues& values,
    const QString& applicationPath, const QDateTime& printedAt)
    : m_kind(kind)
    , m_values(values)
    , m_path(applicationPath)
    , m_printedAt(printedAt)
{
}

QString OptionPrintout::title() const
{
    return uiCaption(m_kind == OptionKind::Parameter ? TextId::Parameters : TextId::Options);
}

QString OptionPrintout::jobTitle() const
{
    return uiCaption(TextId::ProgramTitle) + QStringLiteral(" - ") + title();
}

QString OptionPrintout::valueText(int n) const
{
    if (m_kind == OptionKind::Parameter)
        return QString::number(m_values.parameter(n));
    return m_values.option(n) ? QStringLiteral("(X)") : QString();
}

int OptionPrintout::linesPerPage(const QPaintDevice& device)
{
    // QFontMetrics takes a non-const device pointer; measuring on the device gives line heights in
    // its own pixels.
    const QFontMetrics metrics(fontOf(BasePointSize), const_cast<QPaintDevice*>(&device));
    const int lines = pageArea(device).printable.height() / metrics.height() - LinesAroundEntries;
    // Never below 1, so a very short page still prints one row per pair and pageCount never
    // divides by zero.
    return std::max(lines, 1);
}

int OptionPrintout::pageCount(int lines) const
{
    const int perPage = 2 * std::max(lines, 1);
    // With 50 lines a page holds 100 entries, so 1024 options take 11 pages and 256 parameters
    // take 3.
    return (OptionCatalogue::count(m_kind) + perPage - 1) / perPage;
}

QList<int> OptionPrintout::entriesOnPage(int page, int lines) const
{
    QList<int> numbers;
    // With 50 lines, page 1 holds 101..200; page 10 holds 1001..1024, because the last number is
    // capped at the count.
    const int first = page * 2 * lines + 1;
    const int last = std::min(first + 2 * lines - 1, OptionCatalogue::count(m_kind));
    for (int n = first; n <= last; ++n)
        numbers.append(n);
    return numbers;
}

QString OptionPrintout::pageText(int page, int count)
{
    const QString text = uiText(TextId::PageOfPages);
    // The digit '1' marks where the numbers go. "Page 1 of 1" with page 2 and count 3 becomes
    // "Page 2 of 3"; a text with a single '1' shows the page number only.
    const qsizetype first = text.indexOf(QLatin1Char('1'));
    if (first < 0)
        return text + QStringLiteral(" %1 (%2)").arg(page).arg(count);
    const qsizetype second = text.indexOf(QLatin1Char('1'), first + 1);
    QString result = text.left(first) + QString::number(page);
    if (second < 0)
        return result + text.mid(first + 1);
    return result + text.mid(first + 1, second - first - 1) + QString::number(count)
        + text.mid(second + 1);
}

bool OptionPrintout::print(QPagedPaintDevice& device) const
{
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(0, 0, 0, 0));
    const int lines = linesPerPage(device);
    const int pages = pageCount(lines);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // The painter's begin already opened the first page, so a new page is started only before each
    // later one.
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device.newPage();
        paintPage(painter, device, page, lines);
    }
    return painter.end();
}

void OptionPrintout::paintPage(QPainter& painter, QPaintDevice& device, int page, int lines) const
{
    const int pages = pageCount(lines);
    const PageArea area = pageArea(device);
    const QRect& box = area.printable;
    const QFont base = fontOf(BasePointSize);
    const QFont heading = fontOf(TitlePointSize);
    const QFontMetrics metrics(base, &device);
    const int lineHeight = metrics.height();
    // The character width of the table, narrowed when the two pairs would not fit the page.
    const int lineChars = 2 * (NameChars + ValueChars + 2 * GapChars) + PairGapChars;
    // The character width is the mean width of 16 digits, capped so the 98 characters of both
    // pairs, 2*(39+3+2)+10, fit the printable width.
    const int w = std::min(metrics.horizontalAdvance(QStringLiteral("1234567890123456")) / 16,
        box.width() / lineChars);
    const int nameWidth = NameChars * w;
    const int valueWidth = ValueChars * w;
    const int pairWidth = nameWidth + GapChars * w + valueWidth + GapChars * w;
    // The right pair starts after the left pair's name, gap, value and gap plus a further 10
    // characters.
    const int pairX[2] = { box.left(), box.left() + pairWidth + PairGapChars * w };
    const int pageRight = box.right() - area.inch / 5;
    const QPen thick(Qt::black, std::max(lineHeight / 6, 1));
    const QPen thin(Qt::black, std::max(lineHeight / 20, 1));

    int y = box.top();
    painter.setFont(heading);
    const int titleHeight = QFontMetrics(heading, &device).height();
    painter.drawText(QRect(box.left(), y, box.width(), titleHeight), Qt::AlignLeft, title());
    y += titleHeight;
    painter.setFont(base);
    painter.drawText(QRect(box.left(), y, box.width(), lineHeight), Qt::AlignLeft, m_path);
    // Shares the path's line, right-aligned to an edge a fifth of an inch inside the printable
    // area.
    painter.drawText(QRect(box.left(), y, pageRight - box.left(), lineHeight), Qt::AlignRight,
        pageText(page + 1, pages));
    y += lineHeight + lineHeight / 4;
    painter.setPen(thick);
    painter.drawLine(box.left(), y, box.right(), y);
    painter.setPen(Qt::black);
    y += lineHeight / 4;
    for (const int x : pairX)
        painter.drawText(
            QRect(x, y, nameWidth, lineHeight), Qt::AlignLeft, uiCaption(TextId::Number));
    y += lineHeight;

    const QList<int> numbers = entriesOnPage(page, lines);
    const Qt::Alignment valueAlign
        = m_kind == OptionKind::Parameter ? Qt::AlignRight : Qt::AlignLeft;
    for (int i = 0; i < numbers.size(); ++i) {
        const int n = numbers[i];
        // Indices below lines go in the left pair, the rest in the right pair: with 50 lines, i =
        // 57 is row 7 of the right pair.
        const int x = pairX[i / lines];
        const int rowY = y + (i % lines) * lineHeight;
        // Cut with an ellipsis so long names stop short of the value column.
        const QString name = metrics.elidedText(
            OptionCatalogue::displayName(m_kind, n), Qt::ElideRight, nameWidth);
        painter.drawText(QRect(x, rowY, nameWidth, lineHeight), Qt::AlignLeft, name);
        painter.drawText(QRect(x + nameWidth + GapChars * w, rowY, valueWidth, lineHeight),
            valueAlign, valueText(n));
    }
    // Advances by the full row count even on a short last page, so the closing rule and date sit
    // at the same height on every page.
    y += lines * lineHeight + lineHeight / 4;
    painter.setPen(thin);
    painter.drawLine(box.left(), y, box.right(), y);
    painter.setPen(Qt::black);
    y += lineHeight / 4;
    // The print time in the default locale's short date-time format.
    painter.drawText(QRect(box.left(), y, box.width(), lineHeight), Qt::AlignLeft,
        QLocale().toString(m_printedAt, QLocale::ShortFormat));
}

} // namespace tillwise::options
