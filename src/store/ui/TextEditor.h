#pragma once

#include "base/HelpRequest.h"
#include "store/TextEditSession.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QTableWidget;
class QWidget;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::store {

/// The text editor: one grid row per text line of a receipt text, fixed-text block or
/// endorsement message, with the "Text Lines" choice, the print attributes, the default
/// texts, export and import. Every rule lives in the session it shows; OK saves through it.
class TextEditor final : public QDialog {
    Q_OBJECT
public:
    /// What the editor takes from the program: the help viewer and the file dialogs of
    /// export and import (replaced by tests). A chooser returns an empty text for Cancel.
    struct Options {
        /// Opens the help viewer; without one the program context's viewer.
        std::function<void(int topic)> help;
        std::function<QString(QWidget* parent, const QString& proposedName)> exportFile;
        std::function<QString(QWidget* parent)> importFile;
    };

    TextEditor(
        std::unique_ptr<TextEditSession> session, Options options, QWidget* parent = nullptr);
    ~TextEditor() override;

    TextEditSession& session() { return *m_session; }
    QTableWidget* grid() const { return m_grid; }

    /// The column of the editable text, and of the attribute (-1 without).
    int textColumn() const;
    int attributeColumn() const;

    void accept() override;
    void reject() override;
    void exportTexts();
    void importTexts();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGrid();
    void fillGrid();
    void fillRecordControls();
    void showLines();
    void styleRow(int row);
    void cellEdited(int row, int column);
    void printListChanged();
    void recordChosen(int index);
    void duplicateLeft();
    void commitEditor();
    void storePosition();
    /// The program context of the session's store.
    base::AppContext& app();

    std::unique_ptr<TextEditSession> m_session;
    Options m_options;
    QTableWidget* m_grid = nullptr;
    QWidget* m_panel = nullptr;
    QLabel* m_recordLabel = nullptr;
    QComboBox* m_records = nullptr;
    QComboBox* m_lines = nullptr;
    QLabel* m_print1Label = nullptr;
    QLabel* m_print2Label = nullptr;
    QListWidget* m_print1 = nullptr;
    QListWidget* m_print2 = nullptr;
    QLabel* m_note = nullptr;
    bool m_filling = false;
    bool m_closing = false;
};

} // namespace tillwise::store
