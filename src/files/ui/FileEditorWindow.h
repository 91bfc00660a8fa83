#pragma once

#include "base/HelpRequest.h"
#include "common/Result.h"
#include "files/CellRules.h"
#include "files/FileEditor.h"
#include "files/RecordContext.h"
#include "files/ShelfLabels.h"
#include "files/ui/StockPanel.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QTableView;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::files {

class FieldPanel;
class FileEditModel;

/// The editor window of one register file: the grid of records with its side panel (sort,
/// jump, filter, field box), the popup menu, OK and Cancel. The window only shows; the
/// editing rules, the article codes and saving are `FileEditor`'s.
class FileEditorWindow final : public QDialog {
    Q_OBJECT
public:
    /// What the window needs from the program.
    struct Services {
        QString applicationPath;
        RecordContext context;
        CellRules::Settings settings;
        /// Names of the report file list ("End of List" first) for the User Reports links.
        QStringList reportFiles;
        /// "copy data from selected PLU"; read back with `copyData()` after OK.
        bool copyData = false;
        /// Opens the help viewer; without one the program context's viewer.
        std::function<void(int topic)> help;
        /// Asks whether to create an article with `code` (ScanCodeDialog by default):
        /// nullopt for Cancel, else the copy-data choice.
        std::function<std::optional<bool>(const QString& code, bool copyData)> askCreate;
        /// Sets up the printer for grid printing (print dialog by default); false cancels.
        std::function<bool(QPrinter& printer, bool selection)> choosePrinter;
        /// Hooks of the popup items the CSV and label code fill in; an item without one is
        /// disabled.
        std::function<void(FileEditorWindow&)> exportData;
        std::function<void(FileEditorWindow&)> importData;
        std::function<void(FileEditorWindow&, bool changedOnly)> printLabels;
        /// The stock panel of the PLU file in stock mode: the department list of its report
        /// choice and what it needs from the program.
        QStringList departments;
        StockPanel::Services stock;
    };

    /// Window ids of the position store: 100 + file number.
    static constexpr int WindowIdBase = 100;
    /// The file editors' Cancel restores these files from their backup twins.
    static bool restoresTwin(int n);
    static int helpTopic(int n) { return 503000 + 1000 * n; }

    FileEditorWindow(base::AppContext& app, int n, Services services, QWidget* parent = nullptr);
    ~FileEditorWindow() override;

    /// Whether the file could be opened; the window is not shown otherwise.
    base::AppContext& m_app;
    const Status& openStatus() const { return m_openStatus; }
    /// The program context the window belongs to.
    base::AppContext& app() { return m_app; }
    FileEditor& editor() { return *m_editor; }
    FileEditModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }
    FieldPanel* fieldPanel() const { return m_field; }
    /// The label choices kept while the window is open, and the stock at open.
    ShelfLabels::Settings& labelSettings() { return m_labelSettings; }
    const std::vector<QByteArray>& openedStock() const { return m_openedStock; }
    /// The stock panel (stock mode only, else null).
    StockPanel* stockPanel() const { return m_stock; }
    QMenu* popup() const { return m_popup; }
    bool copyData() const { return m_services.copyData; }

    /// The selected editor rows and field columns (rows in grid order).
    std::vector<int> selectedRows() const;
    std::vector<int> selectedFields() const;
    void fillRange();
    void clearCells();
    /// Runs the code search of article mode for a typed code.
    void searchCode(const QString& typed);
    /// Jumps to a record number (or, in article mode, searches a code).
    void jump(const QString& typed);
    /// The editor's rows changed behind the grid (an import): the grid and the record count
    /// are shown anew.
    void editorChanged();
    /// Prints the grid (the selection when `selection`); false when cancelled or failed.
    bool printGrid(QPrinter& printer, bool selection);

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildPanel(QLayout* side);
    void buildPopup();
    void showPopup(const QPoint& position);
    void editAnswered(const QModelIndex& index, const FileEditor::Edit& edit, const QString& typed);
    void currentChanged(const QModelIndex& current);
    void sortChosen(int index);
    void updateCount();
    void selectEditorRow(int row, int field = 0);
    void moveToNextCell();
    void deleteKey();
    void entryError(const QString& text);
    void sizeColumns();

    int m_n;
    Services m_services;
    std::unique_ptr<FileEditor> m_editor;
    Status m_openStatus;
    FileEditModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    FieldPanel* m_field = nullptr;
    StockPanel* m_stock = nullptr;
    ShelfLabels::Settings m_labelSettings;
    std::vector<QByteArray> m_openedStock;
    QComboBox* m_sort = nullptr;
    QLineEdit* m_record = nullptr;
    QLabel* m_count = nullptr;
    QLineEdit* m_filter = nullptr;
    QMenu* m_popup = nullptr;
    bool m_closing = false;
};

} // namespace tillwise::files
