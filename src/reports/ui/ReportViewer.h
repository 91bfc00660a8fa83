#pragma once

#include "reports/ReportTable.h"

#include <QDialog>

#include <functional>
#include <optional>

class QFontComboBox;
class QPrinter;
class QTableView;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::store {
class ApplicationStore;
class TextRecord;
} // namespace tillwise::store

namespace tillwise::reports {

/// "View Report": a report file laid out as a table of sections with their counters. The
/// font can be chosen (the table is laid out again), the table printed, and the file
/// deleted.
class ReportViewer final : public QDialog {
    Q_OBJECT
public:
    static constexpr int WindowId = 10;

    /// What the viewer asks outside itself; tests replace them.
    struct Services {
        /// The print dialog for `printer`; true to print. Default: QPrintDialog.
        std::function<bool(QPrinter& printer)> printDialog;
    };
    /// Shows the viewer and gives its result; tests drive it here.
    using Runner = std::function<int(ReportViewer&)>;

    /// Shows `table`, the report file at `path` laid out.
    ReportViewer(base::AppContext& app, const QString& path, ReportTable table,
        const QString& fontName, QWidget* parent = nullptr, Services services = {});
    /// `bytes` are the file's contents; `texts` names the sections (null: built-in names).
    ReportViewer(base::AppContext& app, const QString& path, const QByteArray& bytes,
        const QString& fontName, const store::TextRecord* texts = nullptr,
        QWidget* parent = nullptr, Services services = {});

    /// Opens `path` in the viewer, read in one pass (ReportTable::readFile): a file that
    /// cannot be read shows "File Read Error" with its path, one that is no regular file or
    /// too large for a report says so; no viewer then. The font name then chosen (empty
    /// when no viewer was shown).
    static QString open(store::ApplicationStore& store, const QString& path,
        const QString& fontName, QWidget* parent = nullptr, const Runner& runner = {},
        Services services = {});

    const ReportTable& table() const { return m_table; }
    /// The grid of the table's cells (a model over the table, see ReportTableModel).
    QTableView* grid() const { return m_grid; }
    QString fontName() const;
    void setFontName(const QString& name);
    /// Whether "Delete" removed the file.
    bool deleted() const { return m_deleted; }

    /// The shown text of a grid cell as it is drawn in its current width.
    QString shownText(int row, int column) const;
    /// Prints to `printer` without a dialog; the pages printed.
    int printTo(QPrinter& printer) const;

protected:
    void done(int result) override;

private:
    void build();
    void layOut();
    void print();
    void deleteFile();
    base::AppContext& m_app;

    QString m_path;
    Services m_services;
    ReportTable m_table;
    QTableView* m_grid = nullptr;
    QFontComboBox* m_fonts = nullptr;
    bool m_deleted = false;
};

} // namespace tillwise::reports
