#pragma once

#include "files/FileEditor.h"

#include <QAbstractTableModel>
#include <QCache>

#include <vector>

namespace tillwise::files {

/// The grid of the file editor as a table model over `FileEditor`: column 0 the row
/// marker, column 1 the record number, then the file's fields. Rows are decoded when the
/// view asks for them and the decoded rows of the last screens are cached; a filter leaves
/// out rows without touching the editor's order.
class FileEditModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int MarkerColumn = 0;
    static constexpr int NumberColumn = 1;
    static constexpr int FirstField = 2;

    explicit FileEditModel(FileEditor& editor, QObject* parent = nullptr);

    FileEditor& editor() { return m_editor; }
    /// The editor row shown in model row `row`, and back (-1 when filtered out).
    int editorRow(int row) const { return m_filtered ? m_visible[size_t(row)] : row; }
    int modelRow(int editorRow) const;
    /// Field column of the editor for a model column, -1 for the marker and number.
    static int fieldOf(int column) { return column - FirstField; }

    /// The caption of a field column: the caption text, repeated text lines numbered,
    /// price levels "Price" and their level.
    QString caption(int field) const;

    /// Keeps the rows whose captions contain `text`; an empty text shows every row.
    void setFilter(const QString& text);
    /// The editor changed rows (sort, article insert, fill): everything is shown anew.
    void reload();
    /// The editor changed the cells of these editor rows.
    void rowsChanged(const std::vector<int>& editorRows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

Q_SIGNALS:
    /// A typed text was not taken (or, for the code column, must be searched).
    void editAnswered(const QModelIndex& index, const tillwise::files::FileEditor::Edit& edit,
        const QString& typed);

private:
    const std::vector<QByteArray>& texts(int editorRow) const;
    void refilter();

    FileEditor& m_editor;
    QString m_filter;
    bool m_filtered = false;
    bool m_stockMode = false;
    std::vector<int> m_visible;
    mutable QCache<qint32, std::vector<QByteArray>> m_rows { 2048 };
};

} // namespace tillwise::files
