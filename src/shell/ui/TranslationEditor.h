#pragma once

#include "shell/TranslationSheet.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace tillwise::base {
class AppContext;
struct ProgramPreferences;
} // namespace tillwise::base

namespace tillwise::shell {

/// "Tillwise Translation table": the UI texts beside a language file's texts, to edit them
/// and save them as a language file, with search and a CSV exchange for translators.
class TranslationEditor final : public QDialog {
    Q_OBJECT
public:
    static constexpr int WindowId = 1;

    struct Services {
        /// Asks for a file to open (title, filter); empty cancels. Default: a file dialog.
        std::function<QString(const QString&, const QString&)> chooseOpenFile;
        /// Asks for a file to save (title, filter, suggested name); empty cancels.
        std::function<QString(const QString&, const QString&, const QString&)> chooseSaveFile;
    };

    /// Opens on the language file of the stored language (in "lang" or "mtrans"), or on the
    /// program's own language file when there is none.
    explicit TranslationEditor(
        base::AppContext& app, Services services = {}, QWidget* parent = nullptr);
    /// Opens on `file`.
    TranslationEditor(base::AppContext& app, const QString& file, Services services = {},
        QWidget* parent = nullptr);

    /// The language file the editor saves to on OK; empty: the program's own.
    const QString& file() const { return m_file; }
    const TranslationSheet& sheet() const { return m_sheet; }
    QTableWidget* grid() const { return m_grid; }
    /// The file the editor opens on when none is given.
    static QString defaultFile(const base::ProgramPreferences& preferences);

    void accept() override;
    void reject() override;
    void load();
    void saveAs();
    void exportTexts();
    void importTexts();
    void duplicateLeft();
    void showSearch();
    void searchNext();
    void searchPrevious();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void openFile(const QString& file);
    void fillNewColumn();
    void takeNewColumn();
    void cellChanged(QTableWidgetItem* item);
    void searchFromTop();
    /// Searches from row `from`; Next and Previous (`canWrap`) continue at the other end.
    void search(int from, bool forward, bool canWrap);
    void showFound(int row);
    void showNotFound();
    void setCaption(const QString& suffix);
    base::AppContext& m_app;

    Services m_services;
    TranslationSheet m_sheet;
    QString m_file;
    bool m_closing = false;
    bool m_filling = false;

    QTableWidget* m_grid = nullptr;
    QWidget* m_searchBar = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_previous = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QLabel* m_found = nullptr;
};

} // namespace tillwise::shell
