/*
 * A dialog that edits one register file. It opens a FileEditor for file n, shows it in a grid
 * through FileEditModel, and places a FieldPanel beside it, plus a StockPanel in stock mode. A
 * change of current cell drives the panels. Typed texts go through the model to the editor, and
 * refusals come back through editAnswered, which is queued so its message boxes open after the
 * cell editor has closed. Services supply optional hooks; when a hook is missing, its menu item is
 * disabled or a built-in dialog is used instead. accept writes the open cell editor and pending
 * list edits before saving.
 */
#include "files/ui/FileEditorWindow.h"

#include "base/AppContext.h"
#include "base/Errors.h"
#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/DialogButtons.h"
#include "base/ui/WindowPlacement.h"
#include "common/AnsiText.h"
#include "files/FieldCodes.h"
#include "files/FileCatalogue.h"
#include "files/ui/FieldPanel.h"
#include "files/ui/FileEditModel.h"
#include "files/ui/GridPrinter.h"
#include "files/ui/ScanCodeDialog.h"
#include "store/ApplicationFileSet.h"
#include "store/RegisterFileId.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <set>

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::files {

namespace File = store::RegisterFileId;

namespace {

/// The cell editor: caption columns take no more characters than the caption size.
class CellDelegate final : public QStyledItemDelegate {
public:
    CellDelegate(const FileEditor& editor, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_editor(editor)
    {
    }
    // Limits line edits in field columns to CellRules::maxLength. A limit of 0 or less leaves the
    // edit without a limit, and the marker and number columns are never limited.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        QWidget* widget = QStyledItemDelegate::createEditor(parent, option, index);
        const int field = FileEditModel::fieldOf(index.column());
        if (auto* line = qobject_cast<QLineEdit*>(widget); line && field >= 0) {
            const int limit = CellRules::maxLength(
                m_editor.fileNumber(), m_editor.codeOf(field), m_editor.context());
            if (limit > 0)
                line->setMaxLength(limit);
        }
        return widget;
    }

private:
    const FileEditor& m_editor;
};

/// The grid; tells whether a cell editor is open.
class GridView final : public QTableView {
public:
    using QTableView::QTableView;
    bool editing() const { return state() == EditingState; }
};

// Only valid for the window's grid, which is always created as a GridView.
bool editing(const QTableView* grid)
{
    return static_cast<const GridView*>(grid)->editing();
}

// An empty text makes a hidden action, such as "PI_printchanged" outside PLU. The action still
// exists, so lookups by name keep working.
QAction* addItem(QMenu* menu, const char* name, const QString& text)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setVisible(!text.isEmpty());
    return action;
}

} // namespace

// For these eight files, cancelling a changed edit restores the twin file through
// ApplicationFileSet::restoreTwin.
bool FileEditorWindow::restoresTwin(int n)
{
    switch (n) {
    case File::Tax:
    case File::Clerks:
    case File::UserReports:
    case File::Macros:
    case File::Menus:
    case File::WindowLookUps:
    case File::CondimentTables:
    case File::ActionTables:
        return true;
    default:
        return false;
    }
}

FileEditorWindow::FileEditorWindow(base::AppContext& app, int n, Services services, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_n(n)
    , m_services(std::move(services))
    , m_editor(std::make_unique<FileEditor>())
{
    // Without a help hook, help falls back to the application's own help.
    if (!m_services.help)
        m_services.help = [&app](int topic) { app.showHelp(topic); };
    setObjectName(QStringLiteral("TFileEdit_169"));
    setWindowTitle(uiText(TextId::EditFile) + QStringLiteral(": ") + FileCatalogue::displayName(n));
    // The widgets are built even when opening fails. The steps from the open check onward are then
    // skipped.
    m_openStatus
        = m_editor->open(m_services.applicationPath, n, m_services.context, m_services.settings);

    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    m_model = new FileEditModel(*m_editor, this);
    m_grid = new GridView(this);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new CellDelegate(*m_editor, m_grid));
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Any key press starts a cell editor, so the user can type over a cell directly.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);
    m_grid->setAlternatingRowColors(true);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter catches Enter and Delete before the grid handles them.
    m_grid->installEventFilter(this);
    body->addWidget(m_grid, 1);
    if (m_editor->articleMode())
        m_grid->setColumnHidden(FileEditModel::NumberColumn, true);

    auto* side = new QVBoxLayout;
    body->addLayout(side);
    buildPanel(side);
    buildPopup();
    sizeColumns();

    QHBoxLayout* buttons = DialogButtons::okCancelHelp(this, TextId::Help, [this] {
        if (m_services.help)
            m_services.help(helpTopic(m_n));
    });
    layout->addLayout(buttons);
    // No button is a default, so Enter never closes the dialog.
    for (auto* button : findChildren<QPushButton*>()) {
        button->setDefault(false);
        button->setAutoDefault(false);
    }

    // Queued, so that error messages and code searches run after setData has returned and the
    // editor has closed.
    connect(m_model, &FileEditModel::editAnswered, this, &FileEditorWindow::editAnswered,
        Qt::QueuedConnection);
    connect(m_grid, &QTableView::customContextMenuRequested, this, &FileEditorWindow::showPopup);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current) { currentChanged(current); });
    // A left click in the marker or number column selects the whole row.
    connect(m_grid, &QTableView::pressed, this, [this](const QModelIndex& index) {
        if (index.column() < FileEditModel::FirstField
            && QGuiApplication::mouseButtons() == Qt::LeftButton)
            m_grid->selectRow(index.row());
    });
    connect(m_grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
        [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
            // SubmitModelCache is the hint given when the text was committed by Enter.
            if (hint != QAbstractItemDelegate::SubmitModelCache)
                return;
            // After the answer to the typed text: a code search may have moved elsewhere.
            const QPersistentModelIndex edited = m_grid->currentIndex();
            // A zero timer runs after the queued editAnswered, which setData posted earlier. The
            // cursor advances only if no code search has moved the current cell in the meantime.
            QTimer::singleShot(0, this, [this, edited] {
                if (m_grid->currentIndex() == edited)
                    moveToNextCell();
            });
        });
    connect(
        m_field, &FieldPanel::rowChanged, this, [this](int row) { m_model->rowsChanged({ row }); });

    // Each file has its own placement id, WindowIdBase + n, with a default size of 980 by 580.
    WindowPlacement::restore(m_app.windowPositions(), this, WindowIdBase + n, QSize(980, 580));
    if (!m_openStatus)
        return;
    // For PLU, a stock snapshot is taken as soon as the file is opened.
    if (m_n == File::Plu)
        m_openedStock = ShelfLabels::stockSnapshot(*m_editor);
    if (m_editor->missingCreated())
        m_app.prompter().fileError(uiText(TextId::FileReadError), m_editor->filePath());
    if (m_editor->indexState() == FileEditor::IndexState::Unreadable)
        m_app.prompter().message(uiText(TextId::FileReadError),
            uiText(TextId::IndexFile) + QStringLiteral("\n") + m_editor->indexPath(),
            Prompter::Icon::Error);
    updateCount();
    if (m_model->rowCount() > 0) {
        // In article mode, the jump field starts with the code of row 0; otherwise it starts with
        // the 1-based record number.
        m_record->setText(m_editor->articleMode() ? AnsiText::decode(
                              m_editor->cellText(0, m_editor->columnOf(FieldCodes::CodeNumber)))
                                                  : QString::number(m_editor->row(0).record + 1));
        selectEditorRow(0);
    }
}

FileEditorWindow::~FileEditorWindow()
{
    // The grid, its model and the field panel are children, destroyed after the editor they
    // read: they go first, so that no repaint on the way out reaches a deleted editor.
    delete m_grid;
    delete m_model;
    delete m_field;
    delete m_stock;
}

void FileEditorWindow::editorChanged()
{
    m_model->reload();
    updateCount();
}

void FileEditorWindow::buildPanel(QLayout* sideLayout)
{
    // The caller always passes a QVBoxLayout.
    auto* side = static_cast<QVBoxLayout*>(sideLayout);
    auto* form = new QFormLayout;
    side->addLayout(form);
    m_sort = new QComboBox(this);
    m_sort->setObjectName(QStringLiteral("CB_sort"));
    // Outside article mode, item 0 is Number, so field c sits at index c + 1. sortChosen removes
    // this offset. In article mode, the first selection is the code column, or 0 when there is
    // none.
    if (!m_editor->articleMode())
        m_sort->addItem(uiText(TextId::Number));
    for (int c = 0; c < m_editor->columnCount(); ++c)
        m_sort->addItem(m_model->caption(c));
    m_sort->setCurrentIndex(
        m_editor->articleMode() ? std::max(0, m_editor->columnOf(FieldCodes::CodeNumber)) : 0);
    form->addRow(uiText(TextId::SortOn), m_sort);
    connect(m_sort, &QComboBox::activated, this, &FileEditorWindow::sortChosen);

    m_record = new QLineEdit(this);
    m_record->setObjectName(QStringLiteral("E_record"));
    form->addRow(uiText(m_editor->articleMode() ? TextId::CodeNumber : TextId::Number), m_record);
    connect(m_record, &QLineEdit::returnPressed, this, [this] { jump(m_record->text()); });

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("E_count"));
    form->addRow(uiText(m_editor->articleMode() ? TextId::Used : TextId::Records), m_count);

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("Edit_Filter"));
    m_filter->setPlaceholderText(
        QStringLiteral("[") + uiText(TextId::ConfirmWithEnter) + QStringLiteral("]"));
    form->addRow(uiText(TextId::Filter), m_filter);
    // The filter applies on Enter. Clearing the text shows every row again at once.
    connect(m_filter, &QLineEdit::returnPressed, this, [this] {
        m_model->setFilter(m_filter->text());
        updateCount();
    });
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            m_model->setFilter({});
    });

    m_field = new FieldPanel(m_app, *m_editor, m_services.reportFiles, this);
    m_field->setMinimumWidth(fontMetrics().averageCharWidth() * 30);
    side->addWidget(m_field, 1);
    // The stock panel exists only when the file opened and stock mode is on; m_stock is null
    // otherwise.
    if (m_openStatus && StockKeeping::stockMode(*m_editor)) {
        m_stock = new StockPanel(m_app, *m_editor, m_services.departments, m_services.stock, this);
        m_stock->hide();
        side->addWidget(m_stock);
        connect(m_stock, &StockPanel::rowChanged, this, [this](int row) {
            if (row >= 0)
                m_model->rowsChanged({ row });
        });
    }
    auto* process = new QPushButton(uiText(TextId::Process), this);
    process->setObjectName(QStringLiteral("B_tools_817"));
    process->hide();
}

void FileEditorWindow::buildPopup()
{
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PO_action"));
    const bool plu = m_n == File::Plu;
    addItem(m_popup, "PI_fill_790", uiText(TextId::FillRange))->setData(790);
    addItem(m_popup, "PI_clear_787", uiText(TextId::ClearCells));
    addItem(m_popup, "PI_selectrow_813", uiText(TextId::SelectRow));
    addItem(m_popup, "PI_selectcolumn_814", uiText(TextId::SelectColumn));
    addItem(m_popup, "PI_selectall_789", uiText(TextId::SelectAll));
    addItem(m_popup, "PI_print_47", uiText(TextId::Print));
    addItem(m_popup, "PI_printlabel_1093", uiText(TextId::PrintLabel));
    addItem(m_popup, "PI_printchanged", plu ? QStringLiteral("Print Changed Label") : QString());
    addItem(m_popup, "PI_export_815", uiText(TextId::ExportData));
    addItem(m_popup, "PI_import_816", uiText(TextId::ImportData));
    // Actions are found again by their object names.
    auto action = [this](const char* name) {
        return m_popup->findChild<QAction*>(QString::fromLatin1(name));
    };
    connect(action("PI_fill_790"), &QAction::triggered, this, &FileEditorWindow::fillRange);
    connect(action("PI_clear_787"), &QAction::triggered, this, &FileEditorWindow::clearCells);
    connect(action("PI_selectrow_813"), &QAction::triggered, this,
        [this] { m_grid->selectRow(m_grid->currentIndex().row()); });
    connect(action("PI_selectcolumn_814"), &QAction::triggered, this,
        [this] { m_grid->selectColumn(m_grid->currentIndex().column()); });
    connect(action("PI_selectall_789"), &QAction::triggered, m_grid, &QTableView::selectAll);
    connect(action("PI_print_47"), &QAction::triggered, this, [this] {
        QPrinter printer;
        // The print dialog offers a selection only when more than one cell is selected. The
        // choosePrinter hook replaces the dialog when it is set.
        const bool selection = m_grid->selectionModel()->selectedIndexes().size() > 1;
        const bool chosen
            = m_services.choosePrinter ? m_services.choosePrinter(printer, selection) : [&] {
                  QPrintDialog dialog(&printer, this);
                  dialog.setOption(QAbstractPrintDialog::PrintSelection, selection);
                  return dialog.exec() == QDialog::Accepted;
              }();
        if (chosen)
            printGrid(printer, printer.printRange() == QPrinter::Selection);
    });
    connect(action("PI_printlabel_1093"), &QAction::triggered, this, [this] {
        if (m_services.printLabels)
            m_services.printLabels(*this, false);
    });
    connect(action("PI_printchanged"), &QAction::triggered, this, [this] {
        if (m_services.printLabels)
            m_services.printLabels(*this, true);
    });
    connect(action("PI_export_815"), &QAction::triggered, this, [this] {
        if (m_services.exportData)
            m_services.exportData(*this);
    });
    connect(action("PI_import_816"), &QAction::triggered, this, [this] {
        if (m_services.importData)
            m_services.importData(*this);
    });
    // Label, export and import items are enabled only when their hooks are set.
    action("PI_printlabel_1093")->setEnabled(bool(m_services.printLabels));
    action("PI_printchanged")->setEnabled(bool(m_services.printLabels));
    action("PI_export_815")->setEnabled(bool(m_services.exportData));
    action("PI_import_816")->setEnabled(bool(m_services.importData));
}

void FileEditorWindow::showPopup(const QPoint& position)
{
    const QModelIndex index = m_grid->indexAt(position);
    // A right click on a cell outside the selection makes that cell current. A click inside the
    // selection keeps the selection.
    if (index.isValid() && !m_grid->selectionModel()->isSelected(index))
        m_grid->setCurrentIndex(index);
    // Fill needs more than one selected cell.
    m_popup->findChild<QAction*>(QStringLiteral("PI_fill_790"))
        ->setEnabled(m_grid->selectionModel()->selectedIndexes().size() > 1);
    m_popup->popup(m_grid->viewport()->mapToGlobal(position));
}

void FileEditorWindow::sizeColumns()
{
    // Widths are counted in '0' digits plus 10 pixels, with at least 2 characters. A wider caption
    // wins. For example, with a 7-pixel digit and a 12-character field, the column is 94 pixels
    // unless its caption is wider.
    const int charWidth = m_grid->fontMetrics().horizontalAdvance(QStringLiteral("0"));
    const int padding = 10;
    m_grid->setColumnWidth(FileEditModel::MarkerColumn, 3 * charWidth + padding);
    m_grid->setColumnWidth(FileEditModel::NumberColumn,
        std::max(2, FieldCodes::recordNumberWidth(m_editor->rowCount())) * charWidth + padding);
    for (int c = 0; c < m_editor->columnCount(); ++c) {
        const int chars
            = std::max(2, FieldCodes::width(m_editor->codeOf(c), m_n, m_editor->context()));
        const int header = m_grid->fontMetrics().horizontalAdvance(m_model->caption(c));
        m_grid->setColumnWidth(
            FileEditModel::FirstField + c, std::max(chars * charWidth, header) + padding);
    }
}

std::vector<int> FileEditorWindow::selectedRows() const
{
    // A set removes duplicates and sorts the rows. Cells (3,2), (3,4) and (1,2) give model rows
    // {1, 3}, which are then mapped to editor rows. With no selection, the current row is used.
    std::set<int> rows;
    for (const QModelIndex& index : m_grid->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    if (rows.empty() && m_grid->currentIndex().isValid())
        rows.insert(m_grid->currentIndex().row());
    std::vector<int> out;
    for (const int row : rows)
        out.push_back(m_model->editorRow(row));
    return out;
}

std::vector<int> FileEditorWindow::selectedFields() const
{
    std::set<int> fields;
    // The marker and number columns are left out.
    for (const QModelIndex& index : m_grid->selectionModel()->selectedIndexes())
        if (index.column() >= FileEditModel::FirstField)
            fields.insert(FileEditModel::fieldOf(index.column()));
    if (fields.empty() && m_grid->currentIndex().column() >= FileEditModel::FirstField)
        fields.insert(FileEditModel::fieldOf(m_grid->currentIndex().column()));
    return { fields.begin(), fields.end() };
}

void FileEditorWindow::fillRange()
{
    // A pending list edit is written first, so the fill works on stored data. The grid is
    // refreshed only when the editor reports a change.
    m_field->commit();
    const auto rows = selectedRows();
    if (m_editor->fill(rows, selectedFields()))
        m_model->rowsChanged(rows);
}

// Same as fillRange, with clear instead of fill.
void FileEditorWindow::clearCells()
{
    m_field->commit();
    const auto rows = selectedRows();
    if (m_editor->clear(rows, selectedFields()))
        m_model->rowsChanged(rows);
}

void FileEditorWindow::entryError(const QString& text)
{
    m_app.prompter().message(uiText(TextId::EntryError), text, Prompter::Icon::Error);
}

void FileEditorWindow::editAnswered(
    const QModelIndex&, const FileEditor::Edit& edit, const QString& typed)
{
    using O = FileEditor::Edit::Outcome;
    switch (edit.outcome) {
    // For example, typing 120 with a maximum of 99 gives the message "Entry error: 120", then
    // "value must be in range: 1 - 99".
    case O::OutOfRange:
        entryError(uiText(TextId::EntryError) + QStringLiteral(": ") + typed
            + QStringLiteral("\n\r") + uiText(TextId::ValueMustBeInRange) + QStringLiteral(": 1 - ")
            + QString::number(edit.maximum));
        break;
    case O::Invalid:
        entryError(uiText(TextId::InvalidEntry));
        break;
    case O::ArticleDeleted:
        entryError(uiText(TextId::ArticleIsDeleted));
        break;
    case O::CodeSearch:
        searchCode(typed);
        break;
    default:
        break;
    }
}

void FileEditorWindow::currentChanged(const QModelIndex& current)
{
    if (!current.isValid()) {
        m_field->showCell(-1, -1);
        if (m_stock)
            m_stock->hide();
        return;
    }
    const int field = FileEditModel::fieldOf(current.column());
    // In the marker or number column, the field is -1 and the panel stays empty.
    m_field->showCell(m_model->editorRow(current.row()), field >= 0 ? field : -1);
    if (m_stock) {
        // The stock panel is shown only for the InvQty column.
        const bool stockCell = field >= 0 && m_editor->codeOf(field) == FieldCodes::InvQty;
        m_stock->setVisible(stockCell);
        if (stockCell)
            m_stock->showRow(m_model->editorRow(current.row()));
    }
}

void FileEditorWindow::selectEditorRow(int row, int field)
{
    const int modelRow = m_model->modelRow(row);
    // A row hidden by the filter is not selected.
    if (modelRow < 0)
        return;
    const QModelIndex index = m_model->index(modelRow, FileEditModel::FirstField + field);
    m_grid->setCurrentIndex(index);
    // Scrolled to the row only: the marker and number stay in sight.
    m_grid->scrollTo(m_model->index(modelRow, FileEditModel::MarkerColumn));
}

void FileEditorWindow::moveToNextCell()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    // The cursor moves right, wrapping to the first field of the next row. After the last row, the
    // index is invalid and the cursor stays.
    QModelIndex next = current.column() + 1 < m_model->columnCount()
        ? m_model->index(current.row(), current.column() + 1)
        : m_model->index(current.row() + 1, FileEditModel::FirstField);
    if (next.isValid())
        m_grid->setCurrentIndex(next);
}

void FileEditorWindow::sortChosen(int index)
{
    m_field->commit();
    // Undoes the Number offset of the combo outside article mode: index 3 gives field 2, and index
    // 0 gives -1.
    const int key = m_editor->articleMode() ? index : index - 1;
    m_editor->sortOn(key);
    m_model->reload();
    selectEditorRow(0);
}

void FileEditorWindow::updateCount()
{
    const QString records = QString::number(m_editor->rowCount());
    // Article mode shows used rows with the total in brackets, such as "120 (500)".
    m_count->setText(m_editor->articleMode() ? QString::number(m_editor->usedCount())
                + QStringLiteral(" (") + records + QStringLiteral(")")
                                             : records);
}

void FileEditorWindow::jump(const QString& typed)
{
    if (m_editor->articleMode()) {
        searchCode(typed);
        return;
    }
    // A record number can be jumped to only while rows are sorted by number.
    if (m_editor->sortKey() != FileEditor::SortByNumber) {
        entryError(uiText(TextId::MustBeSortedToNumber));
        return;
    }
    bool ok = false;
    const qint64 number = typed.trimmed().toLongLong(&ok);
    // Text that is not a number gets the same range message as a number with no row.
    const auto row = ok ? m_editor->rowOfNumber(number) : std::nullopt;
    if (!row) {
        entryError(uiText(TextId::ValueMustBeInRange) + QStringLiteral(": 1 - ")
            + QString::number(m_editor->rowCount()));
        return;
    }
    selectEditorRow(*row);
}

void FileEditorWindow::searchCode(const QString& typed)
{
    // An invalid code is refused before anything changes.
    const auto code = m_editor->normalCode(AnsiText::encode(typed));
    if (!code) {
        entryError(uiText(TextId::InvalidEntry));
        return;
    }
    m_field->commit();
    const int codeField = m_editor->columnOf(FieldCodes::CodeNumber);
    const int current
        = m_grid->currentIndex().isValid() ? m_model->editorRow(m_grid->currentIndex().row()) : -1;
    // The current record is noted before findCode and reload, which may reorder the rows.
    const qint32 currentRecord = current >= 0 ? m_editor->row(current).record : -1;
    const auto found = m_editor->findCode(*code);
    m_model->reload();
    // In article mode, combo index and field number are the same, so the combo shows the code
    // sort.
    m_sort->setCurrentIndex(codeField);
    if (found) {
        selectEditorRow(*found, codeField);
        return;
    }
    const QString shown = QString::fromLatin1(*code);
    // The answer is the copy-data choice, and an empty answer means the user cancelled. The
    // askCreate hook replaces ScanCodeDialog when it is set.
    std::optional<bool> answer;
    if (m_services.askCreate) {
        answer = m_services.askCreate(shown, m_services.copyData);
    } else {
        ScanCodeDialog dialog(m_app, this);
        dialog.setCode(shown);
        dialog.setCopyData(m_services.copyData);
        if (dialog.exec() == QDialog::Accepted)
            answer = dialog.copyData();
    }
    if (!answer)
        return;
    m_services.copyData = *answer;
    // No article is created when every row is used.
    if (m_editor->usedCount() >= m_editor->rowCount()) {
        m_app.prompter().message(
            uiText(TextId::FileError), uiText(TextId::ArticleFileIsFull), Prompter::Icon::Error);
        return;
    }
    std::optional<int> copyFrom;
    // The data is copied only when the answer is yes, from the used row holding the noted record.
    // The last match wins.
    for (int r = 0; *answer && r < m_editor->usedCount(); ++r)
        if (m_editor->row(r).record == currentRecord)
            copyFrom = r;
    const auto made = m_editor->createArticle(*code, copyFrom);
    m_model->reload();
    updateCount();
    if (made)
        selectEditorRow(*made, codeField);
}

void FileEditorWindow::deleteKey()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    const int r = m_model->editorRow(current.row());
    // Free rows have no article to delete.
    if (m_editor->isFreeRow(r))
        return;
    const QString code
        = AnsiText::decode(m_editor->cellText(r, m_editor->columnOf(FieldCodes::CodeNumber)));
    const auto marker = m_editor->row(r).marker;
    // Delete toggles the state: a deleted article is offered for undeletion, and any other article
    // for deletion, each with a confirmation.
    if (marker == FileEditor::Marker::Deleted) {
        if (m_app.prompter().askYesNo(code, uiText(TextId::CreateArticle)))
            m_editor->undeleteArticle(r);
    } else if (m_app.prompter().askYesNo(code, uiText(TextId::DeleteArticle))) {
        m_editor->deleteArticle(r);
    }
    m_model->rowsChanged({ r });
}

bool FileEditorWindow::printGrid(QPrinter& printer, bool selection)
{
    std::vector<int> fields;
    std::vector<int> rows;
    // A selection prints the selected rows and fields. Otherwise every visible row is printed, so
    // the filter applies. Free rows are always skipped.
    if (selection) {
        fields = selectedFields();
        rows = selectedRows();
    } else {
        for (int c = 0; c < m_editor->columnCount(); ++c)
            fields.push_back(c);
        for (int r = 0; r < m_model->rowCount(); ++r)
            rows.push_back(m_model->editorRow(r));
    }
    GridPrinter out(FileCatalogue::displayName(m_n), m_services.applicationPath);
    std::vector<GridPrinter::Column> columns;
    const bool numbers = !m_editor->articleMode();
    // Outside article mode, a record-number column with a blank caption comes first.
    if (numbers)
        columns.push_back({ QString(), FieldCodes::recordNumberWidth(m_editor->rowCount()) });
    for (const int f : fields)
        columns.push_back({ m_model->caption(f),
            FieldCodes::width(m_editor->codeOf(f), m_n, m_editor->context()) });
    out.setColumns(std::move(columns));
    for (const int r : rows) {
        if (m_editor->isFreeRow(r))
            continue;
        QStringList cells;
        if (numbers)
            cells << QString::fromLatin1(m_editor->numberText(r));
        for (const int f : fields)
            cells << AnsiText::decode(m_editor->cellText(r, f));
        out.addRow(cells);
    }
    // Reports success when print returns a positive count.
    return out.print(printer) > 0;
}

bool FileEditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The keys are handled only while no cell editor is open, so Enter inside an editor still
    // commits normally.
    if (watched == m_grid && event->type() == QEvent::KeyPress && !editing(m_grid)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = m_grid->currentIndex();
        // Enter moves to the next cell.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            moveToNextCell();
            return true;
        }
        // Delete works on the article only in the code column in article mode.
        if (key->key() == Qt::Key_Delete && m_editor->articleMode() && current.isValid()
            && FileEditModel::fieldOf(current.column())
                == m_editor->columnOf(FieldCodes::CodeNumber)) {
            deleteKey();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FileEditorWindow::keyPressEvent(QKeyEvent* event)
{
    // F1 opens the file's help topic through the help hook.
    if (event->key() == Qt::Key_F1) {
        if (m_services.help)
            m_services.help(helpTopic(m_n));
        return;
    }
    // Enter belongs to the grid and the fields, never to the buttons.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void FileEditorWindow::accept()
{
    // An open cell editor gives its text first.
    if (editing(m_grid)) {
        // The open editor is the line edit in the viewport, and its text is written as if Enter
        // had been pressed.
        if (auto* open = m_grid->viewport()->findChild<QLineEdit*>())
            m_grid->itemDelegate()->setModelData(open, m_model, m_grid->currentIndex());
    }
    // A refused list edit or a failed save keeps the dialog open. The placement is stored only
    // after success.
    if (!m_field->commit())
        return;
    if (!showIfFailed(m_app.prompter(), m_editor->save()))
        return;
    WindowPlacement::store(m_app.windowPositions(), this, WindowIdBase + m_n);
    QDialog::accept();
}

void FileEditorWindow::reject()
{
    // Asks before discarding changes, with No as the default answer.
    if (m_editor->modified()
        && !m_app.prompter().askYesNo(
            uiText(TextId::Cancel), uiText(TextId::DiscardChanges), Prompter::Answer::No))
        return;
    if (m_editor->modified() && restoresTwin(m_n)) {
        const QString path = m_editor->filePath();
        // The pending panel edit is dropped, and the model is detached from the grid before the
        // editor closes, so the view never reads a closed editor. Only then is the twin restored
        // from the remembered path.
        m_field->discard();
        m_grid->setModel(nullptr);
        m_editor->close();
        m_model->reload();
        ApplicationFileSet::restoreTwin(path);
    }
    WindowPlacement::store(m_app.windowPositions(), this, WindowIdBase + m_n);
    QDialog::reject();
}

} // namespace tillwise::files
