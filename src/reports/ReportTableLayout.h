#pragma once

#include "reports/ReportTable.h"

#include <QList>
#include <QString>

#include <map>

namespace tillwise::store {
class TextRecord;
}

namespace tillwise::reports {

/// Places the fields of a report's lines into a table, line by line: sections get their
/// headings, counters their columns, head lines the title row.
///
/// A line writes to the current row and to the head row of its report only, so just these
/// rows are kept open with all their cells; the others go into the table's compact store
/// as soon as the lines have moved past them (and come back out in the rare case a line
/// writes to one again).
class ReportTableLayout final {
public:
    ReportTableLayout(ReportTable& table, const store::TextRecord* texts);

    /// The fields of one line; fields beyond the table's columns are not looked at.
    void line(const QList<QString>& fields);
    /// Puts the open rows into the store, drops empty rows at the end and sets the widths.
    void finish();

private:
    ReportTable::Row& row(int r);
    void closeRows();
    void set(int r, int column, const QString& text);
    const QString& get(int r, int column) { return row(r).cells[std::size_t(column)]; }
    void fitWidth(int column, const QString& text);
    void widen(int column, int units);
    void addHeading(const QString& title);
    void advance() { ++m_r; }

    void field(int n, const QString& text);
    void listField(int n, const QString& text);
    void journalField(int n, const QString& text);
    void ordinaryField(int n, const QString& text);
    void sectionField(const QString& text);
    void beginReport();
    void codeField(int n, const QString& text);

    ReportTable& m_table;
    const store::TextRecord* m_texts;
    std::map<int, ReportTable::Row> m_open; ///< the rows a line may still write to
    int m_r = ReportTable::FixedRows;
    int m_h = 0;
    int m_kind = 0; ///< K: decides whether the line ends its row
    int m_lineKind = 0; ///< the kind of field 0
    int m_group = 0;
    int m_section = 0;
    int m_previousSection = 0;
    int m_previousGroup = 0;
    bool m_hasPrevious = false;
    int m_code = 0;
    int m_previousCode = -1;
    bool m_codeLine = false;
    bool m_reportBegun = false;
    qint64 m_listValue = 0;
    bool m_hasListValue = false;
    qint64 m_journalValue = 0;
    bool m_hasJournalValue = false;
};

} // namespace tillwise::reports
