#pragma once

#include "common/Result.h"
#include "reports/ReportRows.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

class QTextStream;

namespace tillwise::store {
class TextRecord;
}

namespace tillwise::reports {

/// A report file laid out as the report viewer shows it: a table of 18 columns whose rows
/// are the report's sections (heading rows) with their counters. Row 0 holds the report's
/// title, row 1 the column titles; columns 0..3 hold control values and stay hidden
/// (column 3 "0" marks a heading row). Column widths are counted in character units.
///
/// Laying bytes out never fails: bytes that make no sense end up as text in some cell or
/// nowhere. A file is read in one pass, as it comes, into rows kept about as small as the
/// file (see ReportRowStore); a cell is decoded when it is asked for.
class ReportTable final {
public:
    static constexpr int Columns = ReportRow::Columns;
    /// The first column that is shown.
    static constexpr int FirstShown = 4;
    static constexpr int NumberColumn = 4;
    static constexpr int CaptionColumn = 5;
    static constexpr int MarkerColumn = ReportRow::MarkerColumn;
    /// Rows 0 and 1: the title row and the column titles.
    static constexpr int FixedRows = 2;
    /// The section of the electronic journal, whose captions use a fixed-pitch font.
    static constexpr int JournalSection = 101;

    using Row = ReportRow;

    /// Lays out the bytes of a report file in either form (the binary form is recognised
    /// by its first byte). `texts` names the sections (null: the built-in names).
    static ReportTable read(const QByteArray& bytes, const store::TextRecord* texts = nullptr);
    /// Lays out the report file at `path` as it is read, in pieces: a file that cannot be
    /// read, no regular file or one larger than a report file may be
    /// (base::ReadLimits::ReportFile) gives the error of base::BoundedFile.
    static Result<ReportTable> readFile(
        const QString& path, const store::TextRecord* texts = nullptr);

    int rowCount() const { return m_rows.count(); }
    /// Row `row` with every cell; an empty row outside the table.
    Row row(int row) const { return m_rows.row(row); }
    /// The text of a cell; empty outside the table.
    QString cell(int row, int column) const;
    /// The section of the line that filled the row.
    int section(int row) const { return m_rows.section(row); }
    /// A heading row (column 3 "0").
    bool heading(int row) const { return m_rows.heading(row); }
    /// The widest a column gets, in character units: longer texts are cut when shown.
    static constexpr int MaxWidth = 250;
    /// Width of a column in character units; 0 = hidden.
    int width(int column) const { return m_widths[std::size_t(column)]; }
    /// The file had a "Report Journal" heading ("B" or "M" journal lines).
    bool hasJournalHeading() const { return m_journalHeading; }
    /// The columns with a width, from column 4 on.
    QList<int> shownColumns() const;

    /// What a cell shows in `available` units of width, `fits` telling whether a text fits:
    /// a number too wide shows "########" in a data row, a caption (column 5) or a heading
    /// is cut from its end.
    template <typename Fits>
    static QString fitted(const QString& text, int column, bool heading, Fits fits)
    {
        if (fits(text))
            return text;
        if (!heading && column != CaptionColumn)
            return QStringLiteral("########");
        // The longest beginning that fits, found by halving (a line can be megabytes long).
        qsizetype low = 0;
        qsizetype high = text.size();
        while (low < high) {
            const qsizetype middle = (low + high + 1) / 2;
            if (fits(text.left(middle)))
                low = middle;
            else
                high = middle - 1;
        }
        return text.left(low);
    }

    /// The table as plain text: the title, the column titles and every row, each shown
    /// column padded to its width (numbers right-aligned), one line per row.
    QString toText() const;
    /// The same text written to `out` row by row, for tables too large to hold as one text.
    void writeText(QTextStream& out) const;

private:
    friend class ReportTableLayout;
    ReportRowStore m_rows;
    std::array<int, Columns> m_widths {};
    bool m_journalHeading = false;
};

} // namespace tillwise::reports
