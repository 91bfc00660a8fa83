/*
 * Shows a ReportTable to a view as a flat table: the table's rows, ReportTable::Columns columns,
 * and text only for the display role. The model keeps a reference to the table, so the table must
 * outlive it.
 */
#include "reports/ui/ReportTableModel.h"

#include "reports/ReportTable.h"

namespace tillwise::reports {

ReportTableModel::ReportTableModel(const ReportTable& table, QObject* parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
}

int ReportTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_table.rowCount();
}

int ReportTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ReportTable::Columns;
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // The text is cut to 4 * MaxWidth characters, the same limit the printer applies.
    return m_table.cell(index.row(), index.column()).left(4 * ReportTable::MaxWidth);
}

} // namespace tillwise::reports
