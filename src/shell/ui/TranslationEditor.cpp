/*
 * Provides a dialog for editing translation texts: a grid with one row per text id, showing the
 * fixed standard text and an editable new text, backed by `m_sheet` and the application's language
 * files. Edits typed into the grid reach the sheet through `cellChanged`, and `m_filling` stops
 * that while the code itself writes the new column. OK and Save As first move the sheet's texts
 * into the table (`takeNewColumn`) and then let the language files save; Export and Import
 * exchange CSV lines with the sheet. A search bar finds rows through the sheet and can wrap
 * around. `m_closing` lets the window close only once `accept` or `reject` has stored its
 * placement.
 */
#include "shell/ui/TranslationEditor.h"

#include "base/AppContext.h"

#include "base/Errors.h"
#include "base/LanguageFiles.h"
#include "base/LineFile.h"
#include "base/ProgramPaths.h"
#include "base/ProgramPreferences.h"
#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/WindowPlacement.h"
#include "common/AnsiText.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::shell {

namespace {

// Column indices of the grid; only `NewColumn` holds editable items.
constexpr int IdColumn = 0;
constexpr int StandardColumn = 1;
constexpr int NewColumn = 2;
const char* const CaptionBase = "Tillwise Translation table";
const char* const DefaultValues = "DEFAULT VALUES";
const char* const CsvFilter = "CSV-File (*.csv)";

// Starts in the program folder and returns an empty string on Cancel.
QString openDialog(const QString& title, const QString& filter)
{
    return QFileDialog::getOpenFileName(nullptr, title, ProgramPaths::folder(), filter);
}

QString saveDialog(const QString& title, const QString& filter, const QString& name)
{
    // A proposed name is appended to the folder so that the dialog starts with it; an empty name
    // just opens the folder.
    QString start = ProgramPaths::folder();
    if (!name.isEmpty())
        start += QLatin1Char('/') + name;
    return QFileDialog::getSaveFileName(nullptr, title, start, filter);
}

QTableWidgetItem* fixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Without `Qt::ItemIsEditable`, the id and standard-text cells cannot be edited.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

void showDataSetError(Prompter& prompter, const char* text, const Error& error)
{
    QString message = QString::fromUtf8(text);
    // The error text goes on a second line when there is one; for export and import failures it is
    // the file path.
    if (!error.text.isEmpty())
        message += QLatin1Char('\n') + error.text;
    prompter.message(QStringLiteral("Error"), message, Prompter::Icon::Error);
}

} // namespace

// The default file may be an empty string; `openFile` handles that case.
TranslationEditor::TranslationEditor(base::AppContext& app, Services services, QWidget* parent)
    : TranslationEditor(app, defaultFile(app.preferences()), std::move(services), parent)
{
}

TranslationEditor::TranslationEditor(
    base::AppContext& app, const QString& file, Services services, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_services(std::move(services))
{
    // Services left unset fall back to the real file dialogs.
    if (!m_services.chooseOpenFile)
        m_services.chooseOpenFile = openDialog;
    if (!m_services.chooseSaveFile)
        m_services.chooseSaveFile = saveDialog;
    setObjectName(QStringLiteral("TranslationEditor"));
    // The grid must exist before `openFile`, because that fills the grid's new-column items.
    build();
    openFile(file);
    // When no placement is stored, the size defaults to 710 by 450.
    WindowPlacement::restore(m_app.windowPositions(), this, WindowId, QSize(710, 450));
}

QString TranslationEditor::defaultFile(const ProgramPreferences& preferences)
{
    bool translationMode = false;
    const QString folder = LanguageFiles::languageFolder(&translationMode);
    // With no language folder, no file name is returned.
    if (folder.isEmpty())
        return {};
    QString language = preferences.language;
    // Missing or `NoEntry` falls back to "english"; for example, "german" gives
    // `<folder>/german.wvp`, or an empty string if that file does not exist.
    if (language.isEmpty() || language == ProgramPreferences::NoEntry)
        language = QStringLiteral("english");
    const QString file = folder + QLatin1Char('/') + language + QStringLiteral(".wvp");
    return QFileInfo::exists(file) ? file : QString();
}

void TranslationEditor::build()
{
    // One row per text id of the sheet, and three columns.
    m_grid = new QTableWidget(TranslationSheet::Rows, 3, this);
    m_grid->setObjectName(QStringLiteral("TextTable"));
    m_grid->setHorizontalHeaderLabels(
        { QStringLiteral("#"), QStringLiteral("Standard Text"), QStringLiteral("New Text") });
    m_grid->verticalHeader()->hide();
    // Each row is the font height plus 6 pixels tall.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setSectionResizeMode(StandardColumn, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(NewColumn, QHeaderView::Stretch);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // `AnyKeyPressed` starts editing the current cell as soon as the user types.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);
    for (int id = 0; id < TranslationSheet::Rows; ++id) {
        m_grid->setItem(id, IdColumn, fixedItem(QString::number(id)));
        m_grid->setItem(id, StandardColumn, fixedItem(AnsiText::decode(m_sheet.standardText(id))));
        // New-text items start empty and get their text in `fillNewColumn`.
        m_grid->setItem(id, NewColumn, new QTableWidgetItem);
    }
    m_grid->resizeColumnToContents(IdColumn);
    // `itemChanged` also fires when the code calls `setText`, which is why `m_filling` exists.
    connect(m_grid, &QTableWidget::itemChanged, this, &TranslationEditor::cellChanged);
    // Enter ends editing and moves to the next row; Esc puts the old text back.
    connect(m_grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
        [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
            // Only a committed edit moves on, and never past the last row; other end hints leave
            // the current cell where it is.
            if (hint == QAbstractItemDelegate::SubmitModelCache
                && m_grid->currentRow() + 1 < m_grid->rowCount())
                m_grid->setCurrentCell(m_grid->currentRow() + 1, NewColumn);
        });

    auto* popup = new QMenu(this);
    QAction* duplicate = popup->addAction(QStringLiteral("Duplicate Left"));
    duplicate->setObjectName(QStringLiteral("Duplicate"));
    duplicate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // With this context, Ctrl+D also works while a cell editor inside the grid has focus; adding
    // the action to the grid is what makes the shortcut work, because the menu only shows it.
    duplicate->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_grid->addAction(duplicate);
    connect(duplicate, &QAction::triggered, this, &TranslationEditor::duplicateLeft);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
        [this, popup](const QPoint& at) { popup->popup(m_grid->viewport()->mapToGlobal(at)); });

    // `slot` may be a member function or a lambda, since both can be connected to `clicked`.
    const auto button = [this](const char* name, const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto* side = new QVBoxLayout;
    // OK is the default button; `keyPressEvent` stops Enter in the grid from pressing it.
    QPushButton* ok = button("B_ok_52", uiText(TextId::Ok), &TranslationEditor::accept);
    ok->setDefault(true);
    side->addWidget(ok);
    side->addWidget(button("B_cancel_53", uiText(TextId::Cancel), &TranslationEditor::reject));
    side->addSpacing(12);
    side->addWidget(button("Search", QStringLiteral("Search"), &TranslationEditor::showSearch));
    side->addWidget(button("B_load_55", uiTextOr(TextId::Load, "Load"), &TranslationEditor::load));
    side->addWidget(
        button("B_save_56", uiTextOr(TextId::SaveAs, "Save As"), &TranslationEditor::saveAs));
    side->addWidget(
        button("ButtonExport", QStringLiteral("Export"), &TranslationEditor::exportTexts));
    side->addWidget(
        button("ButtonImport", QStringLiteral("Import"), &TranslationEditor::importTexts));
    side->addStretch(1);
    side->addWidget(button("B_help_54", uiText(TextId::Help), [this] {
        m_app.prompter().message(uiCaption(TextId::Help), uiText(TextId::NotImplementedYet));
    }));

    m_searchBar = new QWidget(this);
    m_searchBar->setObjectName(QStringLiteral("PanelSearch"));
    auto* close = new QPushButton(QStringLiteral("x"), m_searchBar);
    close->setObjectName(QStringLiteral("Close"));
    // The close button is no wider than four "x" characters.
    close->setMaximumWidth(close->fontMetrics().horizontalAdvance(QStringLiteral("xxxx")));
    m_searchEdit = new QLineEdit(m_searchBar);
    m_searchEdit->setObjectName(QStringLiteral("Edit_search"));
    m_next = new QPushButton(QStringLiteral("Next"), m_searchBar);
    m_next->setObjectName(QStringLiteral("Next"));
    m_previous = new QPushButton(QStringLiteral("Previous"), m_searchBar);
    m_previous->setObjectName(QStringLiteral("Previous"));
    m_matchCase = new QCheckBox(QStringLiteral("Match case"), m_searchBar);
    m_matchCase->setObjectName(QStringLiteral("CB_case"));
    m_found = new QLabel(m_searchBar);
    m_found->setObjectName(QStringLiteral("Label_found"));
    // Next and Previous stay disabled until a search finds a row.
    m_next->setEnabled(false);
    m_previous->setEnabled(false);
    auto* bar = new QHBoxLayout(m_searchBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(close);
    bar->addWidget(new QLabel(QStringLiteral("Search:"), m_searchBar));
    bar->addWidget(m_searchEdit, 1);
    bar->addWidget(m_next);
    bar->addWidget(m_previous);
    bar->addWidget(m_matchCase);
    bar->addWidget(m_found, 1);
    m_searchBar->hide();
    connect(close, &QPushButton::clicked, m_searchBar, &QWidget::hide);
    // `textEdited` fires only for user edits; each edit, and each case toggle, restarts the search
    // from row 0 without wrapping.
    connect(m_searchEdit, &QLineEdit::textEdited, this, &TranslationEditor::searchFromTop);
    connect(m_matchCase, &QCheckBox::toggled, this, &TranslationEditor::searchFromTop);
    connect(m_next, &QPushButton::clicked, this, &TranslationEditor::searchNext);
    connect(m_previous, &QPushButton::clicked, this, &TranslationEditor::searchPrevious);

    auto* top = new QHBoxLayout;
    top->addWidget(m_grid, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(m_searchBar);
}

void TranslationEditor::setCaption(const QString& suffix)
{
    // For example, the suffix "a.wvp" gives "Tillwise Translation table | a.wvp".
    setWindowTitle(QString::fromLatin1(CaptionBase) + QStringLiteral(" | ") + suffix);
}

void TranslationEditor::openFile(const QString& file)
{
    // `m_file` is set even when the load fails, so a later OK saves under this name.
    m_file = file;
    const Status loaded = m_app.languages().load(file);
    if (loaded.ok()) {
        // An empty name that loads successfully shows the program's own language file in the
        // caption.
        setCaption(file.isEmpty() ? LanguageFiles::ownLanguageFile() : file);
    } else {
        showError(m_app.prompter(), loaded.error());
        // After a failed load, the sheet's `restoreTable` runs and the caption reads DEFAULT
        // VALUES.
        m_sheet.restoreTable();
        setCaption(QString::fromLatin1(DefaultValues));
    }
    fillNewColumn();
}

void TranslationEditor::fillNewColumn()
{
    // The sheet first takes its new texts from the table, then the grid is filled while
    // `m_filling` blocks `cellChanged`.
    m_sheet.refreshNewTexts();
    m_filling = true;
    for (int id = 0; id < TranslationSheet::Rows; ++id)
        m_grid->item(id, NewColumn)->setText(AnsiText::decode(m_sheet.newText(id)));
    m_filling = false;
}

void TranslationEditor::cellChanged(QTableWidgetItem* item)
{
    // Writes made by the code and changes in other columns are ignored.
    if (m_filling || item->column() != NewColumn)
        return;
    // The row is the text id, and the text is stored encoded as the sheet keeps it.
    m_sheet.setNewText(item->row(), AnsiText::encode(item->text()));
}

void TranslationEditor::takeNewColumn()
{
    m_sheet.applyToTable();
}

void TranslationEditor::accept()
{
    // Grid edits reach the table before saving; a failed save is reported, but the dialog still
    // closes.
    takeNewColumn();
    LanguageFiles& languages = m_app.languages();
    const Status saved = languages.save(m_file);
    if (!saved.ok())
        showFileError(m_app.prompter(), saved.error());
    // This is set before `QDialog::accept`, so any close event during closing is let through.
    m_closing = true;
    WindowPlacement::store(m_app.windowPositions(), this, WindowId);
    QDialog::accept();
    languages.findLanguages();
    // The edited language is read again; an unknown name (kind Other) keeps the texts.
    const Status selected = languages.selectLanguage(m_app.preferences().language);
    if (!selected.ok() && selected.error().kind != ErrorKind::Other)
        showError(m_app.prompter(), selected.error());
}

void TranslationEditor::reject()
{
    // The dialog closes whichever answer is given; only Yes calls `restoreTable`.
    if (m_app.prompter().askYesNo(
            uiCaption(TextId::Cancel), uiText(TextId::DiscardChanges), Prompter::Answer::No))
        m_sheet.restoreTable();
    m_closing = true;
    WindowPlacement::store(m_app.windowPositions(), this, WindowId);
    QDialog::reject();
}

void TranslationEditor::closeEvent(QCloseEvent* event)
{
    // Only `accept` and `reject` set `m_closing`; closing the window any other way goes through
    // `reject` and its discard question.
    if (m_closing) {
        event->accept();
        return;
    }
    event->ignore();
    reject();
}

void TranslationEditor::load()
{
    const QString file = m_services.chooseOpenFile(
        uiCaptionOr(TextId::Load, "Load"), uiText(TextId::LanguageFileFilter));
    // On Cancel or a failed load, the current file, caption and grid stay as they were.
    if (file.isEmpty())
        return;
    const Status loaded = m_app.languages().load(file);
    if (!loaded.ok()) {
        showError(m_app.prompter(), loaded.error());
        return;
    }
    m_file = file;
    // The language preference becomes the file's base name, for example "german" for
    // "/x/german.wvp", so that `accept` selects it again.
    m_app.preferences().language = QFileInfo(file).completeBaseName();
    setCaption(file);
    fillNewColumn();
}

void TranslationEditor::saveAs()
{
    const QString file = m_services.chooseSaveFile(
        uiCaptionOr(TextId::SaveAs, "Save As"), uiText(TextId::LanguageFileFilter), QString());
    if (file.isEmpty())
        return;
    // Save As changes neither `m_file` nor the caption, so a later OK still saves to `m_file`.
    takeNewColumn();
    const Status saved = m_app.languages().save(file);
    if (!saved.ok())
        showFileError(m_app.prompter(), saved.error());
}

void TranslationEditor::exportTexts()
{
    QString file = m_services.chooseSaveFile(QStringLiteral("Export"),
        QString::fromLatin1(CsvFilter), QStringLiteral("Tillwise_Translation.csv"));
    if (file.isEmpty())
        return;
    // A name without a suffix gets ".csv"; for example, "texts" becomes "texts.csv".
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".csv");
    LineFile lines(file);
    for (const QByteArray& line : m_sheet.exportLines())
        lines.addLine(line);
    if (!lines.save())
        showDataSetError(m_app.prompter(), "Couldn´t save data set", Error { file });
}

void TranslationEditor::importTexts()
{
    const QString file
        = m_services.chooseOpenFile(QStringLiteral("Import"), QString::fromLatin1(CsvFilter));
    if (file.isEmpty())
        return;
    LineFile lines(file);
    if (!lines.load()) {
        showDataSetError(m_app.prompter(), "Couldn´t load data set", Error { file });
        return;
    }
    // A failed import leaves the grid unchanged.
    const Status imported = m_sheet.importLines(lines.lines());
    if (!imported.ok()) {
        showDataSetError(m_app.prompter(), "Couldn´t load data set", imported.error());
        return;
    }
    // Unlike `fillNewColumn`, this skips `refreshNewTexts`, so the grid shows the imported sheet
    // texts exactly as they are.
    m_filling = true;
    for (int id = 0; id < TranslationSheet::Rows; ++id)
        m_grid->item(id, NewColumn)->setText(AnsiText::decode(m_sheet.newText(id)));
    m_filling = false;
}

void TranslationEditor::duplicateLeft()
{
    const int row = m_grid->currentRow();
    // With no current row, nothing happens.
    if (row < 0)
        return;
    // An open editor is closed with `NoHint` and without a commit, so its typed text cannot
    // overwrite the new text and the move to the next row does not happen.
    if (QWidget* editor = m_grid->indexWidget(m_grid->currentIndex()))
        Q_EMIT m_grid->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    m_grid->closePersistentEditor(m_grid->item(row, NewColumn));
    // The sheet sets this row's new text, and the grid then shows it while `m_filling` is on.
    m_sheet.duplicateLeft(row);
    m_filling = true;
    m_grid->item(row, NewColumn)->setText(AnsiText::decode(m_sheet.newText(row)));
    m_filling = false;
}

void TranslationEditor::showSearch()
{
    m_searchBar->show();
    m_searchEdit->setFocus();
    // Selecting the old phrase lets typing replace it.
    m_searchEdit->selectAll();
}

void TranslationEditor::searchFromTop()
{
    search(0, true, false);
}

void TranslationEditor::searchNext()
{
    // With no current row (-1), Next starts at row 0.
    search(m_grid->currentRow() + 1, true, true);
}

void TranslationEditor::searchPrevious()
{
    search(m_grid->currentRow() - 1, false, true);
}

void TranslationEditor::search(int from, bool forward, bool canWrap)
{
    const QString text = m_searchEdit->text();
    // An empty phrase clears the label and disables both buttons without searching.
    if (text.isEmpty()) {
        m_found->clear();
        m_next->setEnabled(false);
        m_previous->setEnabled(false);
        return;
    }
    const bool matchCase = m_matchCase->isChecked();
    int row = m_sheet.find(text, from, forward, matchCase);
    // Only Next and Previous wrap, restarting from row 0 or from the last row; the label then says
    // that the search wrapped.
    if (row < 0 && canWrap) {
        row = m_sheet.find(text, forward ? 0 : TranslationSheet::Rows - 1, forward, matchCase);
        if (row >= 0) {
            showFound(row);
            m_found->setText(forward
                    ? QStringLiteral("Reached end of page, continued from top")
                    : QStringLiteral("Reached top of page, continued from bottom"));
            return;
        }
    }
    // Still nothing found after wrapping, or no wrapping allowed.
    if (row < 0) {
        showNotFound();
        return;
    }
    showFound(row);
    // A match found without wrapping clears the wrap message.
    m_found->clear();
}

void TranslationEditor::showFound(int row)
{
    // Removes the red style left by an earlier miss.
    m_searchEdit->setStyleSheet(QString());
    m_next->setEnabled(true);
    m_previous->setEnabled(true);
    m_grid->setCurrentCell(row, NewColumn);
    m_grid->scrollToItem(m_grid->item(row, NewColumn), QAbstractItemView::PositionAtTop);
}

void TranslationEditor::showNotFound()
{
    // A miss turns the field red, sets the label, disables both buttons and beeps.
    m_searchEdit->setStyleSheet(
        QStringLiteral("QLineEdit { background: rgb(255, 128, 128); color: white; }"));
    m_found->setText(QStringLiteral("Phrase not found"));
    m_next->setEnabled(false);
    m_previous->setEnabled(false);
    QApplication::beep();
}

void TranslationEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Find)) {
        showSearch();
        return;
    }
    // F3 is handled only while the search bar is visible; with Shift it searches backward.
    if (event->key() == Qt::Key_F3 && m_searchBar->isVisible()) {
        if (event->modifiers() & Qt::ShiftModifier)
            searchPrevious();
        else
            searchNext();
        return;
    }
    // Enter belongs to the grid, not to the default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_grid->hasFocus())
        return;
    // Other keys, Esc among them, go to `QDialog`, which ends in `reject`.
    QDialog::keyPressEvent(event);
}

} // namespace tillwise::shell
