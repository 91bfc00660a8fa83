#pragma once

#include "files/StockKeeping.h"

#include <QGroupBox>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::files {

class FileEditor;

/// The stock side panel of the PLU editor in stock mode: the current article's piece
/// cost, minimum and stock (or, for a linked article, its link and unit size), booking in
/// and out, and the inventory and order lists. The arithmetic is `StockKeeping`'s.
class StockPanel final : public QGroupBox {
    Q_OBJECT
public:
    struct Services {
        /// The unit size option (option 192) and its change.
        bool unitSizeOption = false;
        std::function<void(bool)> unitSizeChanged;
        /// Asks where to write a report (save dialog "Report"); empty cancels.
        std::function<QString(const QString& proposed)> askReportFile;
        /// Shows a written report.
        std::function<void(const QString& path)> showReport;
        /// The clock of the report names and heads.
        std::function<QDateTime()> now;
    };

    StockPanel(base::AppContext& app, FileEditor& editor, const QStringList& departments,
        Services services, QWidget* parent = nullptr);

    /// Shows editor row r (-1 for none).
    void showRow(int r);
    base::AppContext& m_app;
    int row() const { return m_row; }
    bool unitSizeOption() const { return m_services.unitSizeOption; }

    /// Books the add quantity and piece cost into the row (or takes the quantity out).
    void add();
    void subtract();
    /// Writes the inventory or order list and shows it; false when cancelled or failed.
    bool writeReport(bool order);

Q_SIGNALS:
    /// The cells of editor row r changed.
    void rowChanged(int r);

private:
    void edited(QLineEdit* edit, int column);
    void changed();
    StockKeeping::ReportChoice choice() const;

    FileEditor& m_editor;
    Services m_services;
    StockKeeping::Columns m_columns;
    int m_row = -1;
    QLabel* m_name = nullptr;
    QLabel* m_costName = nullptr;
    QLineEdit* m_cost = nullptr;
    QLabel* m_minimumName = nullptr;
    QLineEdit* m_minimum = nullptr;
    QLabel* m_valueName = nullptr;
    QLabel* m_value = nullptr;
    QCheckBox* m_unitSizeBox = nullptr;
    QLineEdit* m_unitSize = nullptr;
    QLabel* m_stockName = nullptr;
    QLabel* m_stock = nullptr;
    QLineEdit* m_addQuantity = nullptr;
    QLineEdit* m_addCost = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_subtract = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_range = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QComboBox* m_department = nullptr;
};

} // namespace tillwise::files
