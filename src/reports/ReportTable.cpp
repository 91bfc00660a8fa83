/*
 * Builds a ReportTable by feeding bytes, either whole or read from a file in pieces, through a
 * ReportTableReader whose finish completes the layout. The finished table is then rendered as
 * plain text: a title block from row 0, then one padded line per row from row 1 on. Rows and
 * widths are only read here; the layout sets them.
 */
#include "reports/ReportTable.h"

#include "base/BoundedFile.h"
#include "base/ReadLimits.h"
#include "reports/ReportTableReader.h"

#include <QTextStream>

using namespace tillwise::base;

namespace tillwise::reports {

namespace {
// Pieces of a file laid out at a time.
constexpr qint64 kPieceSize = 1024 * 1024;
} // namespace

ReportTable ReportTable::read(const QByteArray& bytes, const store::TextRecord* texts)
{
    ReportTable table;
    ReportTableReader reader(table, texts);
    reader.feed(bytes);
    reader.finish();
    return table;
}

Result<ReportTable> ReportTable::readFile(const QString& path, const store::TextRecord* texts)
{
    ReportTable table;
    {
        // The reader lives in its own scope, so it and its layout are gone before the table is
        // returned.
        ReportTableReader reader(table, texts);
        const Status read = BoundedFile::readPieces(path, ReadLimits::ReportFile, kPieceSize,
            [&reader](QByteArrayView piece) { reader.feed(piece); });
        // On a read error the partly laid out table is dropped and finish is never called.
        if (!read)
            return read.error();
        reader.finish();
    }
    return table;
}

QString ReportTable::cell(int row, int column) const
{
    // Only the column is checked here; rows outside the table are left to the row store, which
    // gives an empty cell.
    if (column < 0 || column >= Columns)
        return {};
    return m_rows.cell(row, column);
}

QList<int> ReportTable::shownColumns() const
{
    QList<int> columns;
    // Columns 0..3 are never shown, whatever width they have.
    for (int column = FirstShown; column < Columns; ++column) {
        if (m_widths[std::size_t(column)] > 0)
            columns.append(column);
    }
    return columns;
}

QString ReportTable::toText() const
{
    QString out;
    QTextStream stream(&out);
    writeText(stream);
    stream.flush();
    return out;
}

void ReportTable::writeText(QTextStream& out) const
{
    const QList<int> columns = shownColumns();
    QString line;
    auto writeRow = [&](int r) {
        const Row row = this->row(r);
        line.clear();
        for (const int column : columns) {
            const int width = m_widths[std::size_t(column)];
            // Rows 0 and 1 and heading rows count as headings, so a text too long is cut rather
            // than shown as ########; fits compares its length in characters with the column
            // width.
            const QString text
                = fitted(row.cells[std::size_t(column)], column, row.heading() || r < FixedRows,
                    [width](const QString& t) { return t.size() <= width; });
            // Captions stay left; heading rows right-align only quantity and amount, the
            // title row all but number and caption.
            const bool left = column == CaptionColumn
                || (row.heading() && column != 7 && column != 8)
                || (r < FixedRows && column == NumberColumn);
            line += (left ? text.leftJustified(width) : text.rightJustified(width))
                + QLatin1Char(' ');
        }
        // Drops the padding of the last columns and the separator after the last one.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out << line << QLatin1Char('\n');
    };
    // Row 0 is not written as a table row: its number cell, followed by column 0 when that is set,
    // makes the title line, and its caption and column 6 make a subtitle line that is left out
    // when both are blank.
    QString title = cell(0, NumberColumn);
    if (!cell(0, 0).isEmpty())
        title += QStringLiteral("  - -  ") + cell(0, 0);
    out << title << QLatin1Char('\n');
    const QString subtitle = (cell(0, CaptionColumn) + QStringLiteral("  ") + cell(0, 6)).trimmed();
    if (!subtitle.isEmpty())
        out << subtitle << QLatin1Char('\n');
    out << QLatin1Char('\n');
    // Rows from 1 on, starting with the column titles, go through writeRow.
    for (int r = 1; r < rowCount(); ++r)
        writeRow(r);
}

} // namespace tillwise::reports
