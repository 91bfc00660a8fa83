/*
 * Paints the cells of a report table view from a ReportTable: cellFont picks the font from the
 * row's section and heading flag, shownText cuts the cell text with ReportTable::fitted to the
 * pixel width left, and paint draws each cell's background, text and grid lines.
 */
#include "reports/ui/ReportCellDelegate.h"

#include "reports/ReportTable.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

namespace tillwise::reports {

namespace {
constexpr int kCellPoints = 10;
constexpr int kJournalPoints = 9;
} // namespace

ReportCellDelegate::ReportCellDelegate(const ReportTable& table, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_table(table)
{
}

QFont ReportCellDelegate::cellFont(int row, int column, const QFont& base) const
{
    // Only the caption column of journal rows uses the system fixed-width font, at 9 points; every
    // other cell uses the base font at 10 points.
    const bool journal = m_table.section(row) == ReportTable::JournalSection
        && column == ReportTable::CaptionColumn;
    QFont font = journal ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : base;
    font.setPointSize(journal ? kJournalPoints : kCellPoints);
    font.setBold(m_table.heading(row));
    return font;
}

QString ReportCellDelegate::shownText(int row, int column, const QFont& font, int width) const
{
    // Rows past the end of the table show nothing.
    if (row >= m_table.rowCount())
        return {};
    const bool heading = row < ReportTable::FixedRows || m_table.heading(row);
    const QFontMetrics metrics(cellFont(row, column, font));
    // No cell is wide enough for more than a few characters per unit of its widest width.
    const QString text = m_table.cell(row, column).left(4 * ReportTable::MaxWidth);
    // The predicate tells fitted whether a candidate fits into `width` pixels in the cell's own
    // font.
    return ReportTable::fitted(text, column, heading,
        [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; });
}

void ReportCellDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const int column = index.column();
    // Saving and restoring keeps the font and pen set here from carrying over to other cells.
    painter->save();
    const QColor background
        = row < ReportTable::FixedRows ? option.palette.color(QPalette::Window) : QColor(Qt::white);
    painter->fillRect(option.rect, background);
    // Columns before FirstShown get only the background and the grid lines.
    if (column >= ReportTable::FirstShown) {
        const QFont font = cellFont(row, column, option.font);
        const QFontMetrics metrics(font);
        // unit is the advance of sixteen digits divided by 13; the number column keeps one unit
        // free at its right edge, other columns 2 pixels.
        const int unit = metrics.horizontalAdvance(QStringLiteral("1234567890123456")) / 13;
        const int free = column == ReportTable::NumberColumn ? unit : 2;
        const QRect box = option.rect.adjusted(2, 0, -free, 0);
        const bool heading = m_table.heading(row);
        // Row 0 and the caption column are left-aligned; other cells are right-aligned, except in
        // heading rows, where only columns 7 and 8 are.
        const bool right = column != ReportTable::CaptionColumn && row != 0
            && (!heading || column == 7 || column == 8);
        painter->setFont(font);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(box, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
            shownText(row, column, option.font, box.width()));
    }
    // A light gray line on each cell's bottom and right edges forms the grid.
    painter->setPen(QColor(Qt::lightGray));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
}

} // namespace tillwise::reports
