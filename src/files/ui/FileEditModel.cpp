/*
 * Presents the rows of a FileEditor as a table. Column 0 is the row marker, column 1 the record
 * number, and the fields follow. When a filter is active, m_visible lists the matching editor rows
 * in ascending order, and model rows are indexes into it. Decoded row texts are kept in a QCache
 * keyed by record. rowsChanged drops single entries and reload drops them all. Typed cells go to
 * FileEditor::setCell, and any answer other than accepted or unchanged is passed on through
 * editAnswered.
 */
#include "files/ui/FileEditModel.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "common/AnsiText.h"
#include "files/FieldCodes.h"
#include "files/StockKeeping.h"

#include <QColor>

using namespace tillwise::base;

namespace tillwise::files {

// Stock mode is read once, when the model is made.
FileEditModel::FileEditModel(FileEditor& editor, QObject* parent)
    : QAbstractTableModel(parent)
    , m_editor(editor)
    , m_stockMode(StockKeeping::stockMode(editor))
{
}

// Binary search; refilter fills m_visible in ascending order. With m_visible {2, 5, 9}, editor row
// 5 maps to model row 1 and editor row 6 to -1.
int FileEditModel::modelRow(int editorRow) const
{
    if (!m_filtered)
        return editorRow;
    const auto it = std::lower_bound(m_visible.begin(), m_visible.end(), editorRow);
    return it != m_visible.end() && *it == editorRow ? int(it - m_visible.begin()) : -1;
}

QString FileEditModel::caption(int field) const
{
    return m_editor.caption(field);
}

void FileEditModel::refilter()
{
    m_visible.clear();
    // A filter of spaces only counts as no filter.
    m_filtered = !m_filter.trimmed().isEmpty();
    if (!m_filtered)
        return;
    for (int r = 0; r < m_editor.rowCount(); ++r)
        if (m_editor.matchesFilter(r, m_filter))
            m_visible.push_back(r);
}

void FileEditModel::setFilter(const QString& text)
{
    beginResetModel();
    m_filter = text;
    refilter();
    endResetModel();
}

void FileEditModel::reload()
{
    beginResetModel();
    // The whole cache is dropped, because after a sort or an insert the rows may hold other
    // records.
    m_rows.clear();
    refilter();
    endResetModel();
}

void FileEditModel::rowsChanged(const std::vector<int>& editorRows)
{
    for (const int r : editorRows) {
        // Drops the cached texts of the row's record, and repaints the row only if it is visible.
        m_rows.remove(m_editor.row(r).record);
        const int row = modelRow(r);
        if (row >= 0)
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

int FileEditModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_filtered ? int(m_visible.size()) : m_editor.rowCount();
}

int FileEditModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FirstField + m_editor.columnCount();
}

const std::vector<QByteArray>& FileEditModel::texts(int editorRow) const
{
    // Free rows use the key -1 - record, so their entries never collide with used records. For
    // example, free record 4 is cached under -5. With a cost of 1 per row, the cache holds at most
    // 2048 rows.
    const qint32 key = m_editor.isFreeRow(editorRow) ? -1 - m_editor.row(editorRow).record
                                                     : m_editor.row(editorRow).record;
    if (auto* cached = m_rows.object(key))
        return *cached;
    auto* decoded = new std::vector<QByteArray>(m_editor.rowTexts(editorRow));
    m_rows.insert(key, decoded);
    return *decoded;
}

QVariant FileEditModel::data(const QModelIndex& index, int role) const
{
    // Colour applies only in stock mode and only to the InvQty column. The minimum comes from the
    // InvMin column and is empty when the file has none.
    if (role == Qt::ForegroundRole && index.isValid() && m_stockMode) {
        // Stock mode: the stock quantity blue for a link, red when low.
        const int field = fieldOf(index.column());
        if (field < 0 || m_editor.codeOf(field) != FieldCodes::InvQty)
            return {};
        const auto& row = texts(editorRow(index.row()));
        const int minimum = m_editor.columnOf(FieldCodes::InvMin);
        const QByteArray low = minimum >= 0 ? row[size_t(minimum)] : QByteArray();
        switch (StockKeeping::colour(row[size_t(field)], low)) {
        case StockKeeping::Colour::Blue:
            return QColor(Qt::blue);
        case StockKeeping::Colour::Red:
            return QColor(Qt::red);
        case StockKeeping::Colour::Normal:
            break;
        }
        return {};
    }
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int r = editorRow(index.row());
    switch (index.column()) {
    case MarkerColumn:
        return QString::fromLatin1(FileEditor::markerText(m_editor.row(r).marker));
    case NumberColumn:
        return QString::fromLatin1(m_editor.numberText(r));
    default: {
        const auto& row = texts(r);
        const int field = fieldOf(index.column());
        // A field beyond the decoded row shows as empty.
        return field < int(row.size()) ? AnsiText::decode(row[size_t(field)]) : QString();
    }
    }
}

QVariant FileEditModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Vertical sections are numbered from 1. The marker and number columns have blank captions.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < FirstField)
        return QString();
    return caption(fieldOf(section));
}

Qt::ItemFlags FileEditModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || index.column() < FirstField)
        return f;
    const int code = m_editor.codeOf(fieldOf(index.column()));
    const int r = editorRow(index.row());
    const bool codeColumn = m_editor.articleMode() && code == FieldCodes::CodeNumber;
    // List fields are never edited in the grid. A free row is editable only in the code column in
    // article mode, where a typed code is searched or creates an article.
    if (FieldCodes::isList(code) || (m_editor.isFreeRow(r) && !codeColumn))
        return f;
    return f | Qt::ItemIsEditable;
}

bool FileEditModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || index.column() < FirstField)
        return false;
    const int r = editorRow(index.row());
    const QString typed = value.toString();
    const FileEditor::Edit edit
        = m_editor.setCell(r, fieldOf(index.column()), AnsiText::encode(typed));
    // Every changed outcome refreshes the row, including changes the editor made without accepting
    // the text.
    if (edit.outcome != FileEditor::Edit::Outcome::Unchanged)
        rowsChanged({ r });
    if (edit.outcome != FileEditor::Edit::Outcome::Accepted
        && edit.outcome != FileEditor::Edit::Outcome::Unchanged)
        Q_EMIT editAnswered(index, edit, typed);
    // Only Accepted counts as taken for the view.
    return edit.outcome == FileEditor::Edit::Outcome::Accepted;
}

} // namespace tillwise::files
