#pragma once

#include <QStyledItemDelegate>

namespace tillwise::reports {

class ReportTable;

/// Draws the cells of the report grid: the two title rows on the menu colour, heading
/// rows bold, journal captions in a fixed-pitch font, numbers right-aligned, a number too
/// wide for its cell as "########" and a caption too wide cut.
class ReportCellDelegate final : public QStyledItemDelegate {
public:
    ReportCellDelegate(const ReportTable& table, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    /// The text and font a cell is drawn with, in a cell `width` pixels wide.
    QString shownText(int row, int column, const QFont& font, int width) const;
    QFont cellFont(int row, int column, const QFont& base) const;

private:
    const ReportTable& m_table;
};

} // namespace tillwise::reports
