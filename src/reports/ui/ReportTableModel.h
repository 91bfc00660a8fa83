#pragma once

#include <QAbstractTableModel>

namespace tillwise::reports {

class ReportTable;

/// The report table as the viewer's grid sees it: a cell's text is decoded only when the
/// grid asks for it (a shown row), so a report of millions of rows takes no more memory
/// than its table.
class ReportTableModel final : public QAbstractTableModel {
public:
    ReportTableModel(const ReportTable& table, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    /// The cell's text (at most as much as any cell can show) for the display role.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const ReportTable& m_table;
};

} // namespace tillwise::reports
