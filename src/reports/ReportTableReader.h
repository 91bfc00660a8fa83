#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <memory>

namespace tillwise::store {
class TextRecord;
}

namespace tillwise::reports {

class ReportTable;
class ReportTableLayout;

/// Reads the bytes of a report file into a table as they come, in pieces of any size: the
/// binary form (known by the first byte) is turned back into text, the text split into
/// lines of ";" fields (";" inside double quotes belongs to the field, CR ends a field, LF
/// a line) and each line handed to the layout. Only the fields the table has columns for
/// are kept.
class ReportTableReader final {
public:
    ReportTableReader(ReportTable& table, const store::TextRecord* texts);
    ~ReportTableReader();
    ReportTableReader(const ReportTableReader&) = delete;
    ReportTableReader& operator=(const ReportTableReader&) = delete;

    void feed(QByteArrayView bytes);
    /// The last line, if it has no line break, and the table's widths.
    void finish();

private:
    void take(QByteArrayView text);
    void endField();
    void endLine();

    std::unique_ptr<ReportTableLayout> m_layout;
    bool m_started = false;
    bool m_binary = false;
    QByteArray m_shifted; ///< a piece of the binary form as text
    QList<QString> m_fields;
    qsizetype m_fieldCount = 0; ///< fields of the line, kept or not
    QByteArray m_current;
    bool m_quoted = false;
    bool m_lineOpen = false;
};

} // namespace tillwise::reports
