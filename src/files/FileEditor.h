#pragma once

#include "common/Result.h"
#include "files/CellRules.h"
#include "files/EditorRecords.h"
#include "files/FileColumns.h"
#include "files/RecordContext.h"
#include "files/RecordLists.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace tillwise::files {

/// The editing core of one register file: one row per record, in an order that sorting
/// changes, with the row markers beside the records; cell edits by the rules of
/// `CellRules`, fill and clear, the lists inside records, the PLU articles addressed by code
/// through the code index, and saving what changed with its change-list entries. Rows are
/// decoded only when asked for. No widgets: the window, the CSV and stock code and the
/// command line share it.
class FileEditor final {
public:
    enum class Marker : quint8 { None, Changed, New, Deleted, Duplicate };
    /// "", "*", "+", "--", "=".
    static QByteArray markerText(Marker marker);

    struct Row {
        qint32 record = 0; ///< record index (record number - 1)
        Marker marker = Marker::None;
    };

    /// What became of a cell edit.
    struct Edit {
        enum class Outcome {
            Unchanged, ///< same text, or refused silently: the old text stays
            Accepted,
            OutOfRange, ///< "Value must be in Range": 1 - `maximum`
            Invalid, ///< "Invalid Entry"
            ArticleDeleted, ///< the row is marked "--" or "=": "Article is Deleted !!"
            CodeSearch, ///< article mode, code column: the caller runs the code search
            ReadOnly ///< a free row of article mode, or a list column
        };
        Outcome outcome = Outcome::Unchanged;
        qint64 maximum = 0;
    };

    /// The sort key "Number" (record number); column keys are column indexes from 0.
    static constexpr int SortByNumber = -1;

    FileEditor() = default;
    FileEditor(const FileEditor&) = delete;
    FileEditor& operator=(const FileEditor&) = delete;

    /// How the code index was found at open.
    enum class IndexState { NotUsed, Used, Rebuilt, Unreadable };

    /// Opens file `n` of the application. In PLU article mode the code index is read, or
    /// (missing, wrong size, unreadable or inconsistent) rebuilt from the records: rows
    /// sorted on the code, repeated codes marked "=" and the index written anew.
    Status open(const QString& applicationPath, int n, const RecordContext& context,
        const CellRules::Settings& settings);

    /// Releases the file; the editor is empty afterwards.
    void close();

    int fileNumber() const { return m_n; }
    const QString& applicationPath() const { return m_applicationPath; }
    QString filePath() const { return m_records.path(); }
    QString indexPath() const;
    const RecordContext& context() const { return m_context; }
    const CellRules::Settings& settings() const { return m_settings; }
    const std::vector<FileColumns::Column>& columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    int codeOf(int column) const { return m_columns[size_t(column)].code; }
    /// The column of field `code`, -1 when the file shows none.
    int columnOf(int code) const;
    bool articleMode() const { return m_articleMode; }
    IndexState indexState() const { return m_indexState; }
    bool modified() const { return m_modified; }
    bool missingCreated() const { return m_records.missingCreated(); }

    int rowCount() const { return int(m_rows.size()); }
    const Row& row(int r) const { return m_rows[size_t(r)]; }
    /// In article mode the rows holding articles (the rest are free records).
    int usedCount() const { return m_articleMode ? m_used : rowCount(); }
    bool isFreeRow(int r) const { return m_articleMode && r >= m_used; }
    QByteArray record(int r) const { return m_records.record(m_rows[size_t(r)].record); }
    /// The text of a cell as shown: prices with the decimal separator, list columns with
    /// their entry count; free rows of article mode are empty.
    QByteArray cellText(int r, int column) const;
    /// The record number as shown, five digits cut to the width of the record-number column.
    QByteArray numberText(int r) const;
    /// Every cell of a row (for the views that cache whole rows).
    std::vector<QByteArray> rowTexts(int r) const;
    /// The caption of a column: the caption text, repeated text lines numbered, PLU price
    /// levels "Price" and their level.
    QString caption(int column) const;

    /// Puts a text into a cell as it comes, without the typing rules (the import): the row
    /// is marked "*" (unless marked) and the editor modified. False when the cell takes no
    /// text (a list column, a free row of article mode, an unknown column).
    bool putText(int r, int column, const QByteArray& text);
    /// Marks the row "*" (unless marked) and the editor modified.
    void markChanged(int r);

    /// A typed text for a cell, by the editing rules.
    Edit setCell(int r, int column, const QByteArray& text);

    /// The flag byte of a bit-list cell and the setting of one bit ("*" unless "+").
    quint8 flags(int r, int column) const;
    void setFlag(int r, int column, int bit, bool on);

    /// The list of field `code` in row r, and its replacement: when the encoded list
    /// differs from the record it is written to the file at once and the row marked "*".
    std::vector<RecordLists::Row> list(int r, int code) const;
    Status setList(int r, int code, const std::vector<RecordLists::Row>& rows);
    std::vector<RecordLists::ReportLink> reportLinks(int r) const;
    Status setReportLinks(int r, const std::vector<RecordLists::ReportLink>& links);

    /// Fill copies the first row's text down every column; Clear empties every cell. List
    /// columns are skipped, in article mode the free rows too; Fill skips the code column
    /// and Clear on the code column marks the articles "--". Returns the rows changed.
    int fill(const std::vector<int>& rows, const std::vector<int>& columns);
    int clear(const std::vector<int>& rows, const std::vector<int>& columns);

    /// Sorts the rows (the articles in article mode) on a column's text or the number:
    /// empty texts after all others, else byte-wise.
    void sortOn(int key);
    int sortKey() const { return m_sortKey; }
    /// The row showing record `number` (from 1); needs the number sort.
    std::optional<int> rowOfNumber(qint64 number) const;
    /// Whether the row's Caption or Extra Caption contains `text` (case-insensitive,
    /// surrounding blanks removed); an empty text matches every row.
    bool matchesFilter(int r, const QString& text) const;

    // Article mode.
    /// The code as BCD of the code size and back; nullopt when it does not convert.
    std::optional<QByteArray> normalCode(const QByteArray& typed) const;
    /// The article row with the code (sorting on the code first when needed).
    std::optional<int> findCode(const QByteArray& code);
    /// Creates an article at its sorted place: "+", the first free record, the code, and the
    /// other fields copied from row `copyFrom` or empty. Refused when every record is used.
    std::optional<int> createArticle(const QByteArray& code, std::optional<int> copyFrom);
    /// Creates an article after the used rows without sorting (many at once, as an import
    /// does): "+", the first free record, the code, the other fields empty. The rows count
    /// as unsorted until `sortOn` runs. Refused when every record is used.
    std::optional<int> appendArticle(const QByteArray& code);
    /// The sort key of rows that are in no sorted order.
    static constexpr int Unsorted = -2;
    /// "--" on an article, and back.
    void deleteArticle(int r);
    void undeleteArticle(int r);

    /// OK: writes the marked records, records them in the change list and, in article mode,
    /// rewrites the code index when articles came or went.
    Status save();
    /// The code index of the rows: articles not deleted, then free records, then deleted
    /// and repeated articles.
    QByteArray indexBytes() const;
    Status writeIndex();

private:
    QByteArray columnText(const QByteArray& record, int column) const;
    bool applyText(int r, int column, const QByteArray& shown);
    void buildArticleRows();
    bool readIndex();
    Status writeRecordNow(int r);

    QString m_applicationPath;
    int m_n = 0;
    RecordContext m_context;
    CellRules::Settings m_settings;
    std::vector<FileColumns::Column> m_columns;
    EditorRecords m_records;
    std::vector<Row> m_rows;
    int m_used = 0;
    int m_sortKey = SortByNumber;
    bool m_articleMode = false;
    bool m_modified = false;
    IndexState m_indexState = IndexState::NotUsed;
};

} // namespace tillwise::files
