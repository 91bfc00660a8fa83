/*
 * Builds and runs the import and export dialog of the file editor window, and turns its controls
 * into EditorExchange options. run() asks for the import file first and builds the dialog; the
 * constructor reads the file's preview, and the dialog is shown only when that preview could be
 * read. The constructor ticks the editor's columns from the grid selection and loads the
 * separators and header flag from the settings record. For an import, it re-reads the preview
 * whenever a separator changes. accept() performs the transfer under a progress dialog; when the
 * dialog closes, both accept() and reject() store the settings and the window placement.
 */
#include "files/ui/ExchangeDialog.h"

#include "base/AppContext.h"
#include "base/Errors.h"
#include "base/Prompter.h"
#include "base/SettingsRecord.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/DialogButtons.h"
#include "base/ui/WindowPlacement.h"
#include "common/AnsiText.h"
#include "files/FileCatalogue.h"
#include "files/FileEditor.h"
#include "files/ui/FileEditModel.h"
#include "files/ui/FileEditorWindow.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

using namespace tillwise::base;

namespace tillwise::files {

namespace {
QString withoutMnemonic(int id, const char* english)
{
    // Strips '&' so that a menu text with a shortcut marker can serve as a window or dialog title.
    return uiTextOr(id, english).remove(QLatin1Char('&'));
}

char characterOf(const QLineEdit* edit)
{
    // Only the first byte of the encoded text counts; an empty edit gives char 0, which textOf
    // turns back into an empty text.
    const QByteArray text = AnsiText::encode(edit->text());
    return text.isEmpty() ? char(0) : text.front();
}

QString textOf(char c)
{
    return c == 0 ? QString() : AnsiText::decode(QByteArray(1, c));
}

QListWidgetItem* addChecked(QListWidget* list, const QString& text, bool checked)
{
    // Passing the list as parent appends the item to it and gives the list ownership.
    auto* item = new QListWidgetItem(text, list);
    // Without ItemIsSelectable, a click only toggles the tick.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

std::vector<bool> checks(const QListWidget* list)
{
    // One flag per list row, in row order, which options() passes on as the ticked columns.
    std::vector<bool> out(size_t(list->count()));
    for (int i = 0; i < list->count(); ++i)
        out[size_t(i)] = list->item(i)->checkState() == Qt::Checked;
    return out;
}

QString folderOf(FileEditorWindow& window)
{
    // The start folder of both file dialogs is the folder of the application path.
    return QFileInfo(window.editor().applicationPath()).absolutePath();
}
} // namespace

void ExchangeDialog::run(FileEditorWindow& window, Direction direction, Services services)
{
    QString path;
    // An import needs its file before the dialog is built, because the constructor reads the
    // preview; cancelling the file dialog ends the command.
    if (direction == Direction::Import) {
        path = services.askImportFile ? services.askImportFile(folderOf(window))
                                      : QFileDialog::getOpenFileName(&window,
                                          withoutMnemonic(TextId::ImportData, "Import Data"),
                                          folderOf(window) + QStringLiteral("/*.CSV"),
                                          QStringLiteral("CSV File (*.csv);;TXT File (*.txt)"));
        if (path.isEmpty())
            return;
    }
    ExchangeDialog dialog(window, direction, path, std::move(services));
    // A failed preview is reported and the dialog is never shown. For an export the status stays
    // at success.
    if (!showIfFailed(window.app().prompter(), dialog.previewStatus()))
        return;
    dialog.exec();
}

ExchangeDialog::ExchangeDialog(
    FileEditorWindow& window, Direction direction, const QString& importPath, Services services)
    : QDialog(&window)
    , m_window(window)
    , m_direction(direction)
    , m_path(importPath)
    , m_services(std::move(services))
{
    const bool import = direction == Direction::Import;
    setObjectName(QStringLiteral("TExIm_Form"));
    setWindowTitle(import ? withoutMnemonic(TextId::ImportData, "Import Data")
                          : withoutMnemonic(TextId::ExportData, "Export Data"));
    // Unset services fall back to the application's settings record and to a save that writes it
    // with the editor's application path and reports any failure.
    if (!m_services.settings)
        m_services.settings = &m_window.app().settings();
    if (!m_services.saveSettings)
        m_services.saveSettings = [this] {
            base::AppContext& app = m_window.app();
            return showIfFailed(
                app.prompter(), app.settings().save(m_window.editor().applicationPath()));
        };

    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    layout->addLayout(lists, 1);
    m_internal = new QListWidget(this);
    m_internal->setObjectName(QStringLiteral("CB_internal"));
    lists->addWidget(m_internal);
    m_external = new QListWidget(this);
    m_external->setObjectName(QStringLiteral("CB_external"));
    // The list of the file's columns appears only for an import.
    m_external->setVisible(import);
    lists->addWidget(m_external);

    auto* form = new QFormLayout;
    layout->addLayout(form);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("E_field"));
    // Each separator is a single character.
    m_field->setMaxLength(1);
    auto* fieldLabel = new QLabel(uiTextOr(818, "Field Separator"), this);
    fieldLabel->setObjectName(QStringLiteral("L_field_818"));
    form->addRow(fieldLabel, m_field);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("E_text"));
    m_text->setMaxLength(1);
    auto* textLabel = new QLabel(uiTextOr(819, "Text Separator"), this);
    textLabel->setObjectName(QStringLiteral("L_text_819"));
    form->addRow(textLabel, m_text);
    m_header = new QCheckBox(uiTextOr(820, "First Line Column Header"), this);
    m_header->setObjectName(QStringLiteral("CB_fline_820"));
    layout->addWidget(m_header);
    m_selection = new QCheckBox(uiTextOr(821, "Selection"), this);
    m_selection->setObjectName(QStringLiteral("CB_selection_821"));
    layout->addWidget(m_selection);
    // One help action serves both the Help button and F1.
    auto help = [this] {
        if (m_services.help)
            m_services.help(helpTopic(m_direction));
        else
            m_window.app().showHelp(helpTopic(m_direction));
    };
    layout->addLayout(DialogButtons::okCancelHelp(this, TextId::Help, help));
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, help);

    // The selection: more than one cell ticks "Selection" and limits the ticked columns.
    FileEditor& editor = window.editor();
    const QModelIndexList selected = window.grid()->selectionModel()->selectedIndexes();
    // With one or no cell selected, the range 0..INT_MAX ticks every column. With more, only the
    // columns from the leftmost to the rightmost selected cell are ticked: cells in grid columns 3
    // and 5 tick 3, 4 and 5.
    const bool multi = selected.size() > 1;
    m_selection->setEnabled(multi);
    m_selection->setChecked(multi);
    int firstColumn = 0;
    int lastColumn = INT_MAX;
    if (multi) {
        firstColumn = INT_MAX;
        lastColumn = 0;
        for (const QModelIndex& index : selected) {
            firstColumn = std::min(firstColumn, index.column());
            lastColumn = std::max(lastColumn, index.column());
        }
    }
    m_items = EditorExchange::items(editor);
    for (size_t i = 0; i < m_items.size(); ++i) {
        // Each item is mapped to its grid column so it can be compared with the selection's
        // columns; item 0 is ticked in every case.
        const int column = m_items[i] == EditorExchange::NumberColumn
            ? FileEditModel::NumberColumn
            : FileEditModel::FirstField + m_items[i];
        addChecked(m_internal, EditorExchange::caption(editor, m_items[i]),
            i == 0 || (column >= firstColumn && column <= lastColumn));
    }

    const ExchangeSettings stored = ExchangeSettings::fromRecord(*m_services.settings);
    m_field->setText(textOf(stored.field));
    m_text->setText(textOf(stored.text));
    m_header->setChecked(stored.header);
    // Writes the loaded values back at once; the record is saved only when toRecord returns true.
    storeSettings();
    if (import)
        readPreview();
    // These signals are connected after the stored values are set, so loading them does not
    // trigger another preview read.
    connect(m_field, &QLineEdit::textChanged, this, [this] {
        if (m_direction == Direction::Import)
            readPreview();
    });
    connect(m_text, &QLineEdit::textChanged, this, [this] {
        if (m_direction == Direction::Import)
            readPreview();
    });

    setMinimumSize(355, 340);
    // The stored placement is restored, with 355 by 340 as the fallback size.
    WindowPlacement::restore(m_window.app().windowPositions(), this, WindowId, QSize(355, 340));
}

ExchangeSettings ExchangeDialog::settings() const
{
    return { characterOf(m_field), characterOf(m_text), m_header->isChecked() };
}

void ExchangeDialog::readPreview()
{
    // Reads the file with the current separators. On failure, m_preview keeps the error and the
    // external list stays empty.
    const Result<EditorExchange::Preview> preview = EditorExchange::preview(m_path, settings());
    m_external->clear();
    if (!preview) {
        m_preview = preview.error();
        return;
    }
    m_preview = Status::success();
    // When the preview finds a different separator, the edit takes it over. The signal blocker
    // stops that change from calling readPreview again from within itself.
    if (preview->separator && *preview->separator != characterOf(m_field)) {
        const QSignalBlocker block(m_field);
        m_field->setText(textOf(*preview->separator));
        storeSettings();
    }
    // Every column of the file starts ticked.
    for (const QByteArray& column : preview->columns)
        addChecked(m_external, AnsiText::decode(column), true);
}

EditorExchange::Options ExchangeDialog::options() const
{
    EditorExchange::Options options;
    options.settings = settings();
    options.ticked = checks(m_internal);
    if (m_direction == Direction::Import)
        options.fileTicked = checks(m_external); // columns beyond the preview's are read
    // Only the span of the rows counts: the lowest and highest selected rows bound the range,
    // along with any unselected rows between them. With no selected row, the options keep their
    // default rows.
    if (m_selection->isChecked()) {
        const std::vector<int> rows = m_window.selectedRows();
        if (!rows.empty()) {
            options.firstRow = *std::min_element(rows.begin(), rows.end());
            options.lastRow = *std::max_element(rows.begin(), rows.end());
        }
    }
    return options;
}

void ExchangeDialog::storeSettings()
{
    if (settings().toRecord(*m_services.settings))
        m_services.saveSettings();
}

void ExchangeDialog::accept()
{
    FileEditor& editor = m_window.editor();
    // The progress of the transfer: "File Type : " and the file's name, one step per row.
    EditorExchange::Options chosen = options();
    // The maximum is the row count, or the last chosen row plus one, and at least 1.
    QProgressDialog progress(uiText(TextId::FileType) + QStringLiteral(" : ")
            + FileCatalogue::displayName(editor.fileNumber()),
        QString(), 0, std::max(1, chosen.lastRow < 0 ? editor.rowCount() : chosen.lastRow + 1),
        this);
    progress.setWindowTitle(windowTitle());
    // The progress dialog appears only once the transfer has lasted 500 ms.
    progress.setMinimumDuration(500);
    // The bar is updated only every 256 rows, at rows 0, 256, 512 and so on. The lambda holds a
    // reference to the local progress dialog.
    chosen.progress = [&progress](int row) {
        if (row % 256 == 0)
            progress.setValue(row);
    };
    if (m_direction == Direction::Export) {
        const QString folder = folderOf(m_window);
        const QString path = m_services.askExportFile
            ? m_services.askExportFile(folder)
            : QFileDialog::getSaveFileName(this, withoutMnemonic(TextId::ExportData, "Export Data"),
                folder + QStringLiteral("/*.CSV"), QStringLiteral("CSV (*.csv);;TXT (*.txt)"));
        // Cancelling the save dialog, or a failed export, returns without accepting, so the dialog
        // stays open.
        if (path.isEmpty())
            return;
        if (!showIfFailed(
                m_window.app().prompter(), EditorExchange::exportTo(editor, chosen, path)))
            return;
    } else {
        const Result<EditorExchange::Imported> imported
            = EditorExchange::importFrom(editor, chosen, m_path);
        // A file read error is reported and keeps the dialog open without touching the editor. Any
        // other error is reported, yet the window is still told the editor changed, and the dialog
        // closes.
        if (!imported && imported.error().kind == ErrorKind::FileRead) {
            showIfFailed(m_window.app().prompter(), imported.error());
            return;
        }
        if (!imported)
            showIfFailed(m_window.app().prompter(), imported.error());
        else if (imported->added > 0)
            progress.setLabelText(uiText(TextId::IndexingPluFile)); // rows sorted on the code
        m_window.editorChanged();
    }
    // Settings and placement are stored only once the transfer has finished without returning
    // early.
    storeSettings();
    WindowPlacement::store(m_window.app().windowPositions(), this, WindowId);
    QDialog::accept();
}

void ExchangeDialog::reject()
{
    storeSettings();
    WindowPlacement::store(m_window.app().windowPositions(), this, WindowId);
    QDialog::reject();
}

} // namespace tillwise::files
