/*
 * Edits one table of the open application, chosen by mode. Modes that LogoKinds maps to a kind get
 * a logo editor panel; all others get a ZoneTable grid. OK writes the change, either the logo file
 * or the configuration headers, and records an update entry. Cancel and closing the window ask
 * before discarding changes. m_closing is set just before a real close, so closeEvent lets that
 * close through and turns every other close into reject.
 */
#include "options/ui/TableEditorDialog.h"

#include "base/AppContext.h"
#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/DialogButtons.h"
#include "base/ui/HelpKey.h"
#include "base/ui/WindowPlacement.h"
#include "options/LogoKinds.h"
#include "options/ui/LogoEditorPanel.h"
#include "store/ApplicationStore.h"
#include "store/UpdateFile.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::options {

namespace {
// Update entry recorded after the grid's table has been written into the configuration headers.
constexpr int ConfigurationEntry = 254;

/// Cells that take digits only (the tare table: kilograms with up to three decimals):
/// letters are refused as they are typed.
class NumberDelegate final : public QStyledItemDelegate {
public:
    NumberDelegate(ZoneTable::Mode mode, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_mode(mode)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // Column 1 of the tare table accepts up to two digits and up to three decimals, so
            // "12.345" is accepted and "123" is refused. Every other cell takes up to four digits,
            // with no sign and no point. An empty cell is allowed in both cases.
            const QString pattern = index.column() == 1 && m_mode == ZoneTable::Tare
                ? QStringLiteral("\\d{0,2}(\\.\\d{0,3})?")
                : QStringLiteral("\\d{0,4}");
            line->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), line));
        }
        return editor;
    }

private:
    ZoneTable::Mode m_mode;
};
} // namespace

TableEditorDialog::TableEditorDialog(store::ApplicationStore& store, int mode, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_mode(mode)
{
    auto* layout = new QVBoxLayout(this);
    const LogoKinds::Kind* kind = LogoKinds::kindOfMode(mode);
    // No kind means the mode names a zone table.
    if (kind) {
        const ApplicationConfig& config = m_store.config();
        // The logo's maximum size comes from the kind and from the configuration byte at the
        // kind's size offset.
        const QSize maximum = LogoKinds::maximumSize(*kind, config.u8(kind->sizeIndexOffset));
        setWindowTitle(uiCaption(kind->captionTextId));
        m_logo = new LogoEditorPanel(m_store.context(), *kind, maximum,
            m_store.withExtension(QString::fromLatin1(kind->extension)), this);
        layout->addWidget(m_logo);
    } else {
        m_table.emplace(ZoneTable::Mode(mode));
        setWindowTitle(uiCaption(m_table->captionTextId()));
        m_grid = new QTableWidget(this);
        m_grid->setObjectName(QStringLiteral("ZoneGrid"));
        // The filter turns Enter into moving to the next cell.
        m_grid->installEventFilter(this);
        layout->addWidget(m_grid);
        buildGrid();
    }

    QHBoxLayout* buttons = DialogButtons::okCancelHelp(this);
    layout->addLayout(buttons);
    HelpKey::attach(m_store.context(), this, kind ? kind->helpTopic : m_table->helpTopic());
    // The placement key is 300 plus the mode, so each mode keeps its own window position; accept
    // and reject store under the same key.
    WindowPlacement::restore(m_store.context().windowPositions(), this, 300 + mode,
        kind ? QSize(805, 415) : QSize(320, 300));
}

TableEditorDialog::~TableEditorDialog() = default;

void TableEditorDialog::buildGrid()
{
    const ApplicationConfig& config = m_store.config();
    // When levels are shown, a third column holds each row's level.
    const bool levels = m_table->showsLevels(config);
    const auto rows = m_table->rows(config);
    m_grid->setColumnCount(levels ? 3 : 2);
    m_grid->setRowCount(int(rows.size()));
    QStringList titles
        = { QStringLiteral("#"), m_mode == ZoneTable::Tare ? QString() : uiText(TextId::ZoneEnd) };
    if (levels)
        titles << uiText(TextId::LevelNumber);
    m_grid->setHorizontalHeaderLabels(titles);
    m_grid->verticalHeader()->hide();
    // The row number as narrow as it can be, the last column up to the grid's edge.
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setItemDelegate(new NumberDelegate(ZoneTable::Mode(m_mode), m_grid));
    for (int row = 0; row < rows.size(); ++row) {
        auto* number = new QTableWidgetItem(QString::number(row + 1));
        // The row number can be seen but not edited or selected.
        number->setFlags(Qt::ItemIsEnabled);
        m_grid->setItem(row, 0, number);
        m_grid->setItem(row, 1, new QTableWidgetItem(rows.at(row).value));
        if (levels)
            m_grid->setItem(row, 2, new QTableWidgetItem(rows.at(row).level));
    }
    // Connected after the grid is filled, so the initial setItem calls do not count as a change.
    connect(m_grid, &QTableWidget::itemChanged, this, [this] { m_gridChanged = true; });
}

bool TableEditorDialog::changed() const
{
    return m_logo ? m_logo->changed() : m_gridChanged;
}

bool TableEditorDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves to the next column, from the last column to column 1 of the next row.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // From an open editor the delegate commits it by a queued call: move after
            // that, or it commits an editor the grid has already closed.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    const int row = m_grid->currentRow();
                    const int column = m_grid->currentColumn();
                    // With three columns, Enter in row 2, column 2 moves to row 3, column 1,
                    // skipping the number column. In the last cell of the last row the current
                    // cell stays put.
                    if (column + 1 < m_grid->columnCount())
                        m_grid->setCurrentCell(row, column + 1);
                    else if (row + 1 < m_grid->rowCount())
                        m_grid->setCurrentCell(row + 1, 1);
                },
                Qt::QueuedConnection);
            // Consumed, so the grid does not also act on the key.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TableEditorDialog::accept()
{
    const QString path = m_store.path();
    if (m_logo) {
        if (m_logo->changed()) {
            // A failed logo write keeps the dialog open; the update entry is recorded only after a
            // successful write.
            if (!m_logo->writeLogo())
                return;
            UpdateFile::addEntry(path, LogoKinds::kindOfMode(m_mode)->updateEntry);
        }
    } else if (m_gridChanged) {
        // Rows are rebuilt from the grid in order. A missing item reads as empty, and the level is
        // empty when the grid has only two columns.
        QList<ZoneTable::Row> rows;
        for (int row = 0; row < m_grid->rowCount(); ++row) {
            const auto text = [&](int column) {
                const QTableWidgetItem* item = m_grid->item(row, column);
                return item ? item->text() : QString();
            };
            rows.append({ text(1), m_grid->columnCount() > 2 ? text(2) : QString() });
        }
        ApplicationStore& store = m_store;
        // The rows go into the store's configuration first, and the headers are then written from
        // it. A failed write is reported through the prompter.
        m_table->apply(store.config(), rows);
        showIfFailed(m_store.context().prompter(), store.writeHeaders(path, false));
        UpdateFile::addEntry(path, ConfigurationEntry);
    }
    m_closing = true;
    WindowPlacement::store(m_store.context().windowPositions(), this, 300 + m_mode);
    QDialog::accept();
}

bool TableEditorDialog::confirmDiscard()
{
    // Returns true without asking when nothing changed; otherwise the default answer No keeps the
    // dialog open.
    return !changed()
        || m_store.context().prompter().askYesNo(
            uiCaption(TextId::Cancel), uiText(TextId::DiscardChanges), Prompter::Answer::No);
}

void TableEditorDialog::reject()
{
    if (!confirmDiscard())
        return;
    m_closing = true;
    WindowPlacement::store(m_store.context().windowPositions(), this, 300 + m_mode);
    QDialog::reject();
}

void TableEditorDialog::closeEvent(QCloseEvent* event)
{
    // A close started by accept or reject passes through. Any other close is ignored and routed to
    // reject, so the discard question is asked.
    if (m_closing) {
        event->accept();
        return;
    }
    event->ignore();
    reject();
}

} // namespace tillwise::options
