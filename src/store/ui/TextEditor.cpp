/*
 * Shows one text sheet of a TextEditSession as a table, one row per text line, with a side panel
 * for choosing the record, the number of shown lines and two eight-entry print lists. The
 * constructor builds the widgets. buildGrid then sets the columns, font and cell delegate, and
 * fillRecordControls and fillGrid load the sheet into them. User edits flow back into the sheet
 * through cellEdited, printListChanged and the lines combo. m_filling mutes those handlers while
 * the code itself writes widgets. commitEditor runs before every record switch, duplicate, export,
 * import, OK and Cancel so that an open cell editor's text is not lost.
 */
#include "store/ui/TextEditor.h"

#include "base/AppContext.h"
#include "base/Errors.h"
#include "base/Prompter.h"
#include "base/SettingsRecord.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/DialogButtons.h"
#include "base/ui/WindowPlacement.h"
#include "common/AnsiText.h"
#include "store/ApplicationStore.h"
#include "store/TextCsv.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::store {

namespace {
// Each print list has eight entries; the two lists stand for the low and high byte of the sheet's
// 16-bit print word.
constexpr int PrintEntries = 8;
// Lower bound for the row height in pixels; buildGrid uses the larger of this and the font height
// plus 4.
constexpr int RowHeight = 18;

QString csvFilter()
{
    return QStringLiteral("CSV-File (*.csv)");
}

/// The cell editors: the attribute takes one digit 1..8; an endorsement text takes no more
/// characters than the configured text size (Backspace still works), and Ctrl+L puts in the
/// form feed that starts a new slip.
class CellDelegate final : public QStyledItemDelegate {
public:
    // A typingLimit below zero means no length limit and no Ctrl+L filter on the text editor.
    CellDelegate(int textColumn, int attributeColumn, int typingLimit, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_textColumn(textColumn)
        , m_attributeColumn(attributeColumn)
        , m_typingLimit(typingLimit)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        // The cell editors are expected to be line edits; any other editor is returned without a
        // validator or limit.
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line)
            return editor;
        if (index.column() == m_attributeColumn) {
            // The pattern also accepts an empty text, so an attribute can be cleared as well as
            // set to one digit.
            line->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[1-8]?")), line));
        } else if (index.column() == m_textColumn && m_typingLimit >= 0) {
            line->setMaxLength(m_typingLimit);
            // The delegate watches its own editor's keys; the const_cast is needed because
            // createEditor is const while installEventFilter wants a non-const object.
            line->installEventFilter(const_cast<CellDelegate*>(this));
        }
        return editor;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* line = qobject_cast<QLineEdit*>(watched);
        if (line && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Only Ctrl alone counts, so Ctrl+Shift+L is not caught; returning true keeps the L
            // from reaching the line edit.
            if (key->key() == Qt::Key_L && key->modifiers() == Qt::ControlModifier) {
                line->insert(QStringLiteral("\f"));
                return true;
            }
        }
        // Every other event goes to the base delegate, which handles Tab, Escape and the commit
        // when focus leaves.
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    int m_textColumn;
    int m_attributeColumn;
    int m_typingLimit;
};

// Builds a list of eight checkable entries labelled 1 to 8; the items are enabled and checkable
// but not selectable.
QListWidget* printList(QWidget* parent, const char* name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    for (int i = 1; i <= PrintEntries; ++i) {
        auto* item = new QListWidgetItem(QString::number(i), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // All eight entries show without scrolling.
    const int frame = 2 * list->frameWidth();
    // Example: a row hint of 16 px and a frame of 1 px give 8 * 16 + 2 = 130 px. The width adds
    // six average characters to leave room for the check box beside the number.
    list->setFixedHeight(PrintEntries * list->sizeHintForRow(0) + frame);
    list->setFixedWidth(
        list->sizeHintForColumn(0) + frame + list->fontMetrics().averageCharWidth() * 6);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return list;
}

QLabel* label(QWidget* parent, const char* name, int textId)
{
    auto* l = new QLabel(uiCaption(textId), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}
} // namespace

// The session is owned by the dialog; every read and write of texts goes through its sheet.
TextEditor::TextEditor(std::unique_ptr<TextEditSession> session, Options options, QWidget* parent)
    : QDialog(parent)
    , m_session(std::move(session))
    , m_options(std::move(options))
{
    // This is set before the Help button and F1 use it, so both fall back to the program context's
    // help viewer.
    if (!m_options.help)
        m_options.help = [this](int topic) { app().showHelp(topic); };
    setObjectName(QStringLiteral("TTextForm"));
    const TextSheet::Layout& layout = m_session->sheet().layout();
    // Owner-data sheets get their own caption, the others the menu text of their mode; export
    // later proposes this title as a file name.
    setWindowTitle(
        uiCaption(layout.place == TextPlace::OwnerData ? TextId::DsfinvkUserData
                                                       : TextModes::info(layout.mode).menuTextId));

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("TextGrid"));
    // The dialog filters the grid's keys so that Enter moves down a row instead of reaching the
    // grid (see eventFilter).
    m_grid->installEventFilter(this);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    auto* panel = new QVBoxLayout(m_panel);
    panel->setContentsMargins(0, 0, 0, 0);
    m_recordLabel = label(m_panel, "L_record_170", TextId::Number);
    m_records = new QComboBox(m_panel);
    m_records->setObjectName(QStringLiteral("CB_record"));
    auto* linesLabel = label(m_panel, "L_lines_141", TextId::TextLines);
    m_lines = new QComboBox(m_panel);
    m_lines->setObjectName(QStringLiteral("CB_lines"));
    m_print1Label = label(m_panel, "L_print_186", TextId::Print1);
    m_print1 = printList(m_panel, "CLB_print1");
    m_print2Label = label(m_panel, "L_print_187", TextId::Print2);
    m_print2 = printList(m_panel, "CLB_print2");
    for (QWidget* w : std::initializer_list<QWidget*> { m_recordLabel, m_records, linesLabel,
             m_lines, m_print1Label, m_print1, m_print2Label, m_print2 })
        panel->addWidget(w);
    panel->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(m_grid, 1);
    top->addWidget(m_panel);

    auto* bottom = new QHBoxLayout;
    m_note = new QLabel(uiText(TextId::SomeEntriesSetAutomatically), this);
    m_note->setObjectName(QStringLiteral("NoteLabel"));
    m_note->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    m_note->hide();
    bottom->addWidget(m_note);
    bottom->addStretch();
    auto* exportButton = new QPushButton(QStringLiteral("Export"), this);
    exportButton->setObjectName(QStringLiteral("ButtonExport"));
    auto* importButton = new QPushButton(QStringLiteral("Import"), this);
    importButton->setObjectName(QStringLiteral("ButtonImport"));
    bottom->addWidget(exportButton);
    bottom->addWidget(importButton);
    const int topic = TextModes::info(layout.mode).helpTopic;
    bottom->addLayout(DialogButtons::okCancelHelp(this, TextId::Help, [this, topic] {
        if (m_options.help)
            m_options.help(topic);
    }));
    connect(exportButton, &QPushButton::clicked, this, &TextEditor::exportTexts);
    connect(importButton, &QPushButton::clicked, this, &TextEditor::importTexts);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(bottom);

    // The record combo and both print lists are shown only for the endorsement file, while the
    // lines combo follows the panel.
    const bool endorsements = layout.place == TextPlace::EndorsementFile;
    for (QWidget* w : std::initializer_list<QWidget*> {
             m_recordLabel, m_records, m_print1Label, m_print1, m_print2Label, m_print2 })
        w->setVisible(endorsements);
    // Without a selector the whole panel, lines combo included, is hidden.
    m_panel->setVisible(layout.selector);

    // buildGrid must come first because fillGrid depends on the column count and on textColumn.
    // The change signals are connected only after the first fill, so loading the sheet never
    // writes back into it.
    buildGrid();
    fillRecordControls();
    fillGrid();
    connect(m_grid, &QTableWidget::cellChanged, this, &TextEditor::cellEdited);
    // The combo holds 0..rowCount in order, so the index is the number of lines to show.
    connect(m_lines, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_filling || index < 0)
            return;
        m_session->sheet().setShownLines(index);
        showLines();
    });
    connect(m_records, &QComboBox::currentIndexChanged, this, &TextEditor::recordChosen);
    connect(m_print1, &QListWidget::itemChanged, this, &TextEditor::printListChanged);
    connect(m_print2, &QListWidget::itemChanged, this, &TextEditor::printListChanged);

    // The size and position are stored per mode window id; the mode's default size is used when
    // none is stored.
    WindowPlacement::restore(app().windowPositions(), this, TextModes::windowId(layout.mode),
        TextModes::info(layout.mode).defaultSize);
}

TextEditor::~TextEditor() = default;

int TextEditor::textColumn() const
{
    // With default texts, column 1 holds the read-only default, so the editable text moves to
    // column 2.
    return m_session->sheet().layout().defaults ? 2 : 1;
}

int TextEditor::attributeColumn() const
{
    // Returns -1 when there are no attributes; that value never equals a grid column, so
    // cellEdited ignores it.
    return m_session->sheet().layout().hasAttributes() ? 2 : -1;
}

void TextEditor::buildGrid()
{
    const TextSheet::Layout& layout = m_session->sheet().layout();
    // Example: a layout with defaults gets three columns (label, default, text), and a plain one
    // gets two.
    const int columns = 2 + (layout.defaults || layout.hasAttributes() ? 1 : 0);
    m_grid->setColumnCount(columns);
    // A fixed-pitch font measured by its "W"; with the Thai font setting the program's own
    // font, measured by its "a".
    const bool thai = app().settings().hasFlag(SettingsRecord::ThaiFont);
    const QFont font = thai ? this->font() : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_grid->setFont(font);
    // u is the width unit that every column width below is measured in.
    const int u = QFontMetrics(font).horizontalAdvance(QLatin1Char(thai ? 'a' : 'W'));
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(
        std::max(RowHeight, QFontMetrics(font).height() + 4));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(false);
    QPalette palette = m_grid->palette();
    // The selection is marked only by a grey background. The text keeps its normal colour, so
    // changed rows stay blue.
    palette.setColor(QPalette::Highlight, QColor(Qt::lightGray));
    palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
    m_grid->setPalette(palette);
    m_grid->setItemDelegate(
        new CellDelegate(textColumn(), attributeColumn(), layout.typingLimit, m_grid));

    // The number (or label) column keeps its width; the text columns share the rest.
    QHeaderView* header = m_grid->horizontalHeader();
    // Owner-data rows show labels and get 20 units of width; the others show line numbers and get
    // 4.
    const int numberWidth = (layout.place == TextPlace::OwnerData ? 20 : 4) * u;
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->resizeSection(0, numberWidth);
    int width = numberWidth;
    if (layout.hasAttributes()) {
        header->setSectionResizeMode(1, QHeaderView::Stretch);
        header->setSectionResizeMode(2, QHeaderView::Fixed);
        header->resizeSection(2, u * 3 / 2 + 8);
        // Example with u = 8 and layout.width 40: 4 * 8 + 39 * 8 + (12 + 8) = 364 px before the
        // margin is added below.
        width += std::max(layout.width - 1, 8) * u + u * 3 / 2 + 8;
    } else {
        for (int c = 1; c < columns; ++c)
            header->setSectionResizeMode(c, QHeaderView::Stretch);
        // Each of the columns after the first gets the full layout.width; with defaults, that
        // holds for both the default and the editable text.
        width += (columns - 1) * layout.width * u;
    }
    // Two extra units plus both frame edges keep the last character from being clipped.
    m_grid->setMinimumWidth(width + 2 * u + 2 * m_grid->frameWidth());

    // Duplicate Left exists only with default texts. Ctrl+D works while the grid or its open
    // editor has focus, and the action also appears in the grid's context menu.
    if (layout.defaults) {
        auto* duplicate = new QAction(QStringLiteral("Duplicate Left"), m_grid);
        duplicate->setObjectName(QStringLiteral("Duplicate"));
        duplicate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
        duplicate->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(duplicate, &QAction::triggered, this, &TextEditor::duplicateLeft);
        m_grid->addAction(duplicate);
        m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
}

void TextEditor::fillRecordControls()
{
    m_filling = true;
    // The record combo is filled only on the first call; after a record switch, only the print
    // lists are refreshed. Session records are numbered from 1, combo indexes from 0.
    if (m_records->count() == 0) {
        for (int r = 1; r <= m_session->recordCount(); ++r)
            m_records->addItem(QString::number(r));
        m_records->setCurrentIndex(m_session->record() - 1);
    }
    const std::uint16_t word = m_session->sheet().printWord();
    for (int i = 0; i < PrintEntries; ++i) {
        // Bit i sets print1 entry i+1 and bit 8+i sets print2 entry i+1. Example: word 0x0105
        // checks entries 1 and 3 of print1 and entry 1 of print2.
        m_print1->item(i)->setCheckState((word >> i) & 1 ? Qt::Checked : Qt::Unchecked);
        m_print2->item(i)->setCheckState((word >> (8 + i)) & 1 ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void TextEditor::fillGrid()
{
    m_filling = true;
    const TextSheet& sheet = m_session->sheet();
    const TextSheet::Layout& layout = sheet.layout();
    m_grid->setRowCount(sheet.rowCount());
    for (int i = 0; i < sheet.rowCount(); ++i) {
        const TextSheet::Row& row = sheet.row(i);
        // Label and default cells are only enabled, so they can be neither edited nor selected.
        auto fixed = [&](int column, const QByteArray& text) {
            auto* item = new QTableWidgetItem(AnsiText::decode(text));
            item->setFlags(Qt::ItemIsEnabled);
            m_grid->setItem(i, column, item);
        };
        fixed(0, row.label);
        if (layout.defaults)
            fixed(1, row.defaultText);
        // Texts are ANSI bytes in the sheet and are decoded for display; cellEdited encodes them
        // back.
        m_grid->setItem(i, textColumn(), new QTableWidgetItem(AnsiText::decode(row.text)));
        // The attribute is kept as Latin-1 bytes and shown as it is.
        if (layout.hasAttributes())
            m_grid->setItem(
                i, attributeColumn(), new QTableWidgetItem(QString::fromLatin1(row.attribute)));
        styleRow(i);
    }
    // The lines combo is rebuilt on each fill because the row count can differ between records.
    if (layout.selector) {
        m_lines->clear();
        for (int n = 0; n <= sheet.rowCount(); ++n)
            m_lines->addItem(QString::number(n));
        m_lines->setCurrentIndex(sheet.shownLines());
    }
    m_note->setVisible(sheet.noteVisible());
    m_filling = false;
    // Called after m_filling is cleared; showLines writes no cells, so it needs no guard.
    showLines();
}

void TextEditor::showLines()
{
    const int shown = m_session->sheet().shownLines();
    // Rows at or past the shown count are hidden; with zero shown lines the whole grid is hidden.
    for (int i = 0; i < m_grid->rowCount(); ++i)
        m_grid->setRowHidden(i, i >= shown);
    m_grid->setVisible(shown > 0);
}

void TextEditor::styleRow(int row)
{
    // Setting fonts and colours makes the grid emit cellChanged. The guard keeps that from
    // reaching cellEdited, and the earlier value is restored because fillGrid calls this while it
    // is already filling.
    const bool wasFilling = m_filling;
    m_filling = true;
    const bool changed = m_session->sheet().row(row).changed;
    // Text columns alternate by row parity; the label and default columns always get the button
    // colour.
    const QColor background
        = row % 2 == 0 ? palette().color(QPalette::ToolTipBase) : palette().color(QPalette::Base);
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        QTableWidgetItem* item = m_grid->item(row, c);
        if (!item)
            continue;
        QFont font = m_grid->font();
        font.setBold(changed);
        item->setFont(font);
        // Rows the sheet marks as changed are shown in bold blue.
        item->setForeground(changed ? QBrush(Qt::blue) : palette().brush(QPalette::Text));
        item->setBackground(c == 0 || (c == 1 && m_session->sheet().layout().defaults)
                ? palette().brush(QPalette::Button)
                : QBrush(background));
    }
    m_filling = wasFilling;
}

void TextEditor::cellEdited(int row, int column)
{
    // Programmatic writes are skipped; only user edits reach the sheet.
    if (m_filling)
        return;
    const QTableWidgetItem* item = m_grid->item(row, column);
    const QString text = item ? item->text() : QString();
    TextSheet& sheet = m_session->sheet();
    // The sheet decides whether the row now counts as changed; styleRow below then shows that
    // flag.
    if (column == textColumn())
        sheet.setText(row, AnsiText::encode(text));
    else if (column == attributeColumn())
        sheet.setAttribute(row, text.toLatin1());
    styleRow(row);
}

void TextEditor::printListChanged()
{
    if (m_filling)
        return;
    // Rebuilds the whole word from both lists, using the same bit mapping that fillRecordControls
    // reads.
    std::uint16_t word = 0;
    for (int i = 0; i < PrintEntries; ++i) {
        if (m_print1->item(i)->checkState() == Qt::Checked)
            word |= std::uint16_t(1u << i);
        if (m_print2->item(i)->checkState() == Qt::Checked)
            word |= std::uint16_t(1u << (8 + i));
    }
    m_session->sheet().setPrintWord(word);
}

void TextEditor::recordChosen(int index)
{
    if (m_filling || index < 0)
        return;
    // A pending edit is committed first so it lands in the record being left, not the new one.
    commitEditor();
    // selectRecord takes the 1-based record number. Any failure is shown, but the controls are
    // refilled from the session either way.
    showIfFailed(app().prompter(), m_session->selectRecord(index + 1));
    fillRecordControls();
    fillGrid();
}

void TextEditor::duplicateLeft()
{
    // When no cell is current there is nothing to duplicate.
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    // The open editor is closed first. Without this, its old text could be committed over the
    // duplicated default later.
    commitEditor();
    m_session->sheet().duplicateDefault(row);
    m_filling = true;
    // The guard keeps this setText from passing through cellEdited and writing the same text back.
    m_grid->item(row, textColumn())->setText(AnsiText::decode(m_session->sheet().row(row).text));
    m_filling = false;
    styleRow(row);
}

void TextEditor::commitEditor()
{
    // The open cell editor, if any: its text goes into the sheet before the editor closes.
    if (QWidget* editor = m_grid->indexWidget(m_grid->currentIndex())) {
        // commitData makes the view store the editor text in the item, which reaches the sheet
        // through cellChanged and cellEdited; closeEditor then removes the editor.
        Q_EMIT m_grid->itemDelegate()->commitData(editor);
        Q_EMIT m_grid->itemDelegate()->closeEditor(editor);
    }
}

void TextEditor::exportTexts()
{
    commitEditor();
    // Example: the title "Receipt Text" proposes "Receipt_Text.csv"; replace works on the copy
    // that windowTitle returns.
    const QString proposed
        = windowTitle().replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".csv");
    // An injected chooser takes the place of the file dialog; an empty path means Cancel.
    const QString path = m_options.exportFile
        ? m_options.exportFile(this, proposed)
        : QFileDialog::getSaveFileName(this, QString(), proposed, csvFilter());
    if (path.isEmpty())
        return;
    // A name without a suffix gets ".csv", so "texts" becomes "texts.csv", while "texts.txt" stays
    // as given.
    const QString file = QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".csv") : path;
    const Status written = TextCsv::exportTo(m_session->sheet(), file);
    if (!written.ok())
        app().prompter().message(
            QStringLiteral("Error"), written.error().text, Prompter::Icon::Error);
}

void TextEditor::importTexts()
{
    commitEditor();
    const QString path = m_options.importFile
        ? m_options.importFile(this)
        : QFileDialog::getOpenFileName(this, QString(), QString(), csvFilter());
    if (path.isEmpty())
        return;
    // On failure the error is shown and the grid is left as it was.
    const Status read = TextCsv::importFrom(m_session->sheet(), path);
    if (!read.ok()) {
        app().prompter().message(QStringLiteral("Error"), read.error().text, Prompter::Icon::Error);
        return;
    }
    // The grid is refilled so the imported texts, changed marks and note show.
    fillGrid();
}

bool TextEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves to the next row of the same column, unless the last shown row is current.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The move is queued so it runs from the event loop after this key event is done. It
            // goes only as far as the last shown line, and Enter on that line does nothing.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    const int row = m_grid->currentRow();
                    if (row + 1 < m_session->sheet().shownLines())
                        m_grid->setCurrentCell(row + 1, m_grid->currentColumn());
                },
                Qt::QueuedConnection);
            // The grid itself never sees Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TextEditor::keyPressEvent(QKeyEvent* event)
{
    // F1 opens the help topic of the session's mode, the same one the Help button uses.
    if (event->key() == Qt::Key_F1) {
        if (m_options.help)
            m_options.help(TextModes::info(m_session->mode()).helpTopic);
        return;
    }
    // Enter belongs to the grid, not to the OK button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void TextEditor::storePosition()
{
    // Marks a close that comes from accept or reject, so closeEvent lets it pass instead of asking
    // again.
    m_closing = true;
    WindowPlacement::store(app().windowPositions(), this, TextModes::windowId(m_session->mode()));
}

void TextEditor::accept()
{
    commitEditor();
    // A failed save is shown, but the dialog still stores its position and closes as accepted.
    showIfFailed(app().prompter(), m_session->save());
    storePosition();
    QDialog::accept();
}

void TextEditor::reject()
{
    commitEditor();
    // The question comes only when the session has changes; its default is No, and No keeps the
    // dialog open with the edits.
    if (m_session->hasChanges()
        && !app().prompter().askYesNo(
            uiCaption(TextId::Cancel), uiText(TextId::DiscardChanges), Prompter::Answer::No))
        return;
    // The changes are discarded before closing; a failure is shown and the dialog closes anyway.
    showIfFailed(app().prompter(), m_session->discard());
    storePosition();
    QDialog::reject();
}

void TextEditor::closeEvent(QCloseEvent* event)
{
    // A close started by accept or reject goes through unchanged.
    if (m_closing) {
        event->accept();
        return;
    }
    // The window's close button is routed through reject, so unsaved changes are asked about as
    // with Cancel.
    event->ignore();
    reject();
}

base::AppContext& TextEditor::app()
{
    // The program context is reached through the session's store, so the dialog holds no context
    // of its own.
    return m_session->store().context();
}

} // namespace tillwise::store
