#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

namespace tillwise::store {
class TextRecord;
}

namespace tillwise::reports {

/// A report file laid out as the report viewer shows it: a table of 18 columns whose rows
/// are the report's sections (heading rows) with their counters. Row 0 holds the report's
/// title, row 1 the column titles; columns 0..3 hold control values and stay hidden
/// (column 3 "0" marks a heading row). Column widths are counted in character units.
///
/// Reading never fails: bytes that make no sense end up as text in some cell or nowhere.
class ReportTable final {
public:
    static constexpr int Columns = 18;
    /// The first column that is shown.
    static constexpr int FirstShown = 4;
    static constexpr int NumberColumn = 4;
    static constexpr int CaptionColumn = 5;
    static constexpr int MarkerColumn = 3;
    /// Rows 0 and 1: the title row and the column titles.
    static constexpr int FixedRows = 2;
    /// The section of the electronic journal, whose captions use a fixed-pitch font.
    static constexpr int JournalSection = 101;

    struct Row {
        std::array<QString, Columns> cells;
        int section = 0; ///< the section of the line that filled the row
        bool heading() const { return cells[MarkerColumn] == QLatin1String("0"); }
    };

    /// Lays out the bytes of a report file in either form (the binary form is recognised
    /// by its first byte). `texts` names the sections (null: the built-in names).
    static ReportTable read(const QByteArray& bytes, const store::TextRecord* texts = nullptr);

    const QList<Row>& rows() const { return m_rows; }
    const QString& cell(int row, int column) const;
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

private:
    friend class ReportTableReader;
    QList<Row> m_rows;
    std::array<int, Columns> m_widths {};
    bool m_journalHeading = false;
};

} // namespace tillwise::reports
