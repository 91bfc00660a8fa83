#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QPrinter;

namespace tillwise::files {

/// Prints the file editor's grid: per page a bold heading with the file name, the
/// application path and the page number, a line, the caption row and the data rows;
/// 10 pt, or 8 pt when the columns do not fit the page width.
class GridPrinter final {
public:
    struct Column {
        QString caption;
        int width = 2; ///< in characters, at least 2
    };

    GridPrinter(QString fileName, QString applicationPath);

    void setColumns(std::vector<Column> columns) { m_columns = std::move(columns); }
    void addRow(QStringList cells) { m_rows.push_back(std::move(cells)); }

    /// Prints on `printer`; the job title is the application path. Returns the page count.
    int print(QPrinter& printer) const;

private:
    QString m_fileName;
    QString m_applicationPath;
    std::vector<Column> m_columns;
    std::vector<QStringList> m_rows;
};

} // namespace tillwise::files
