#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <deque>
#include <vector>

namespace tillwise::reports {

/// One row of a report table with its cells as text: the form a row is laid out and shown
/// in. Column 3 "0" marks a heading row.
struct ReportRow {
    static constexpr int Columns = 18;
    static constexpr int MarkerColumn = 3;

    std::array<QString, Columns> cells;
    int section = 0; ///< the section of the line that filled the row
    bool heading() const { return cells[MarkerColumn] == QLatin1String("0"); }
};

/// The rows of a report table kept small: the cells that hold text, as UTF-8, one row after
/// the other in large blocks, and for each row where its cells begin. A report of many
/// megabytes takes about its own size, where rows of 18 strings each would take many times
/// that; a cell is decoded when it is asked for.
class ReportRowStore final {
public:
    int count() const { return int(m_entries.size()); }
    /// Keeps `row` as row `r`, in place of what was there; rows up to `r` that were never
    /// put are empty.
    void put(int r, const ReportRow& row);
    /// Row `r` decoded; an empty row outside the store.
    ReportRow row(int r) const;
    QString cell(int r, int column) const;
    int section(int r) const;
    bool heading(int r) const;
    /// Whether no cell of row `r` from `column` on holds text.
    bool emptyFrom(int r, int column) const;
    /// Drops the rows from `count` on.
    void truncate(int count);
    /// For each column the longest text of all rows, in characters as a QString counts them.
    std::array<qsizetype, ReportRow::Columns> longestCells() const;

private:
    struct Entry {
        qint32 block = -1; ///< -1: no cell holds text
        qint32 offset = 0;
        qint32 section = 0;
        bool heading = false;
    };
    /// A cell as kept: its column and its UTF-8 bytes.
    struct Cell {
        int column;
        const char* data;
        qsizetype size;
    };
    template <typename Visit> void forEachCell(const Entry& entry, Visit visit) const;

    std::deque<Entry> m_entries;
    std::vector<QByteArray> m_blocks;
    QByteArray m_scratch;
};

} // namespace tillwise::reports
