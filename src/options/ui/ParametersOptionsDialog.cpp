/*
 * Edits the store configuration's parameter values and option switches, one section per tab, with
 * a name/value grid for parameters and a checklist for options. The working copy `m_values` comes
 * from the configuration; `rebuild` fills both views from `OptionSelection` for the current
 * section and filter, recording in `m_parameters` and `m_options` the numbers in display order.
 * Edits only set `m_edited`, and `synchronise` copies the widgets back into `m_values` before
 * anything rebuilds, switches view, prints or hands out values. OK stores `m_values` only when
 * something was modified; Cancel asks first in that case.
 */
#include "options/ui/ParametersOptionsDialog.h"

#include "base/AppContext.h"
#include "base/Errors.h"
#include "base/HelpRequest.h"
#include "base/MnemonicText.h"
#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/DialogButtons.h"
#include "base/ui/WindowPlacement.h"
#include "options/OptionPrintout.h"
#include "options/OptionSections.h"
#include "store/ApplicationStore.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::options {

namespace {

// Key under which this dialog's position and size are stored and restored.
constexpr int WindowId = 6;
constexpr QSize DefaultSize(765, 535);
// Lower bound, in pixels, for the width of each value column.
constexpr int SmallestValueWidth = 24;
// The Help button shows the Help menu's text ("&Help").
constexpr int HelpText = 14;

// Creates a grid item with exactly the given flags; `Qt::NoItemFlags` makes an inert filler cell.
QTableWidgetItem* cell(const QString& text, Qt::ItemFlags flags)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(flags);
    return item;
}

// The shown view's button bold and black, the other one italic and silver.
void markButton(QPushButton* button, bool shown)
{
    QFont font = button->font();
    font.setBold(shown);
    font.setItalic(!shown);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, shown ? QColor(Qt::black) : QColor(192, 192, 192));
    button->setPalette(palette);
}

} // namespace

ParametersOptionsDialog::ParametersOptionsDialog(
    ApplicationStore& store, int section, Services services, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_services(std::move(services))
{
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabControl1"));
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setExpanding(false);

    m_parameterButton = new QPushButton(uiCaptionOr(TextId::Parameters, "Parameters"), this);
    m_parameterButton->setObjectName(QStringLiteral("Button_Parameter"));
    m_optionButton = new QPushButton(uiCaptionOr(TextId::Options, "Options"), this);
    m_optionButton->setObjectName(QStringLiteral("Button_Options"));
    m_filterLabel = new QLabel(uiCaption(TextId::Filter) + QLatin1Char(':'), this);
    m_filterLabel->setObjectName(QStringLiteral("Label1"));
    m_filterEdit = new QLineEdit(this);
    m_filterEdit->setObjectName(QStringLiteral("E_filter"));
    m_filterLabel->setBuddy(m_filterEdit);
    m_setOnly = new QCheckBox(uiCaptionOr(TextId::ShowOnlySetValues, "show only set Values"), this);
    m_setOnly->setObjectName(QStringLiteral("CheckBoxFilterSetValues"));

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("ParaGrid"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing on a selected value cell starts editing it, so values can be entered without
    // double-clicking.
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // Both viewports are watched for resizes so `eventFilter` can refit the columns.
    m_grid->viewport()->installEventFilter(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("CLB_options"));
    m_list->setFlow(QListView::TopToBottom);
    m_list->setWrapping(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setUniformItemSizes(true);
    m_list->viewport()->installEventFilter(this);
    m_views = new QStackedWidget(this);
    m_views->addWidget(m_grid);
    m_views->addWidget(m_list);

    auto* side = new QVBoxLayout;
    side->addWidget(m_parameterButton);
    side->addWidget(m_optionButton);
    side->addSpacing(12);
    side->addWidget(m_filterLabel);
    side->addWidget(m_filterEdit);
    side->addWidget(m_setOnly);
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(side);
    body->addWidget(m_views, 1);

    auto* print = new QPushButton(withMnemonics(uiText(TextId::Print)), this);
    print->setObjectName(QStringLiteral("B_print_47"));
    QHBoxLayout* buttons = DialogButtons::okCancelHelp(this, HelpText, [this] { helpClicked(); });
    buttons->insertWidget(0, print);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // The tabs must exist and `m_section` must be set before `rebuild` reads them.
    buildTabs();
    m_values = OptionValues::fromConfig(m_store.config());
    m_section = section;
    rebuild();
    {
        // Blocked so choosing the starting tab does not run `tabChanged`, which would clear the
        // filter and rebuild a second time. Section 3 selects tab index 2 if there are at least
        // three tabs; otherwise, the first tab is shown.
        const QSignalBlocker blocker(m_tabs);
        if (section >= 1 && m_tabs->count() >= section)
            m_tabs->setCurrentIndex(section - 1);
        else
            m_tabs->setCurrentIndex(0);
    }
    // Opens on the options list when the Parameters caption is non-empty and the section places no
    // parameters; `showView` switches views again if the chosen one is empty.
    m_showOptions = !uiText(TextId::Parameters).isEmpty() && m_parameters.isEmpty();
    applyViewRule();
    updateCaption();

    connect(m_tabs, &QTabBar::currentChanged, this, &ParametersOptionsDialog::tabChanged);
    connect(m_filterEdit, &QLineEdit::textEdited, this, &ParametersOptionsDialog::filterChanged);
    connect(m_setOnly, &QCheckBox::clicked, this, &ParametersOptionsDialog::filterChanged);
    connect(m_parameterButton, &QPushButton::clicked, this, [this] { showView(false); });
    connect(m_optionButton, &QPushButton::clicked, this, [this] { showView(true); });
    connect(m_grid, &QTableWidget::currentCellChanged, this,
        [this](int row, int column) { currentCellChanged(row, column); });
    connect(m_grid, &QTableWidget::itemChanged, this, &ParametersOptionsDialog::valueChanged);
    connect(m_list, &QListWidget::itemChanged, this, &ParametersOptionsDialog::optionToggled);
    connect(print, &QPushButton::clicked, this, &ParametersOptionsDialog::print);

    WindowPlacement::restore(m_store.context().windowPositions(), this, WindowId, DefaultSize);
}

// Sections with an empty caption get no tab; each tab stores its section number, so tab positions
// and section numbers can differ.
void ParametersOptionsDialog::buildTabs()
{
    for (int s = 1; s <= OptionSections::Count; ++s) {
        const QString caption = OptionSections::caption(s);
        if (caption.isEmpty())
            continue;
        const int index = m_tabs->addTab(caption);
        m_tabs->setTabData(index, s);
    }
}

// Gives the tab position showing the section, or -1 when that section has no tab.
int ParametersOptionsDialog::tabOfSection(int section) const
{
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (m_tabs->tabData(i).toInt() == section)
            return i;
    }
    return -1;
}

const OptionValues& ParametersOptionsDialog::values()
{
    synchronise();
    return m_values;
}

void ParametersOptionsDialog::rebuild()
{
    // Blocked so the items created below do not fire `itemChanged` and mark the dialog as
    // modified.
    const QSignalBlocker gridBlocker(m_grid);
    const QSignalBlocker listBlocker(m_list);
    // Remembers whether a value cell had the focus, so focus can return to the first value cell
    // once the grid is rebuilt.
    const bool valueCellCurrent = m_grid->currentRow() >= 0 && m_grid->currentColumn() % 2 == 1;

    const OptionSelection selection(m_store.config(), m_values);
    const int places = selection.parameterPlaces(m_section, m_filter);
    m_shape = ParameterGridShape::forPlaces(places);
    m_grid->clear();
    m_grid->setColumnCount(m_shape.columns);
    m_grid->setRowCount(m_shape.rows);
    for (int row = 0; row < m_shape.rows; ++row) {
        // Every slot is first filled with an inert empty item, so unused cells cannot be selected
        // or edited.
        for (int column = 0; column < m_shape.columns; ++column)
            m_grid->setItem(row, column, cell(QString(), Qt::NoItemFlags));
    }
    m_parameters.clear();
    for (const int n : selection.members(m_section, m_filter, OptionKind::Parameter)) {
        const int m = int(m_parameters.size());
        // The grid holds rows × columns / 2 name/value pairs; members beyond that are not placed
        // and stay out of `m_parameters`.
        if (m >= m_shape.rows * m_shape.columns / 2)
            break;
        // Each name sits in the column just left of its value column.
        const int row = m_shape.rowOf(m);
        const int column = m_shape.valueColumnOf(m);
        m_grid->setItem(row, column - 1,
            cell(OptionCatalogue::displayName(OptionKind::Parameter, n), Qt::ItemIsEnabled));
        m_grid->setItem(row, column,
            cell(QString::number(m_values.parameter(n)),
                Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable));
        m_parameters.append(n);
    }

    m_list->clear();
    m_options = selection.members(m_section, m_filter, OptionKind::Option);
    for (const int n : std::as_const(m_options)) {
        auto* item = new QListWidgetItem(OptionCatalogue::displayName(OptionKind::Option, n));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(m_values.option(n) ? Qt::Checked : Qt::Unchecked);
        m_list->addItem(item);
    }

    // A view with no entries cannot be chosen with its button.
    m_parameterButton->setEnabled(!m_parameters.isEmpty());
    m_optionButton->setEnabled(!m_options.isEmpty());
    if (valueCellCurrent && !m_parameters.isEmpty())
        m_grid->setCurrentCell(0, 1);
    fitColumns();
}

// Each value column gets the width of "0000" plus 12, or at least 24 px; the name columns share
// what is left equally, never narrower than "000 - ". With a 700 px viewport, two pairs and 40 px
// values, room is 620 and each name column is 310. `pairs` is at least 1, so an empty shape does
// not divide by zero.
void ParametersOptionsDialog::fitColumns()
{
    const QFontMetrics metrics = m_grid->fontMetrics();
    const int valueWidth
        = std::max(SmallestValueWidth, metrics.horizontalAdvance(QStringLiteral("0000")) + 12);
    const int pairs = std::max(m_shape.columns / 2, 1);
    const int room = m_grid->viewport()->width() - pairs * valueWidth;
    const int nameWidth
        = std::max(room / pairs, metrics.horizontalAdvance(QStringLiteral("000 - ")));
    for (int column = 0; column < m_shape.columns; ++column)
        m_grid->setColumnWidth(column, column % 2 == 1 ? valueWidth : nameWidth);

    const int rowHeight = std::max(m_list->fontMetrics().height() + 4,
        m_list->style()->pixelMetric(QStyle::PM_IndicatorHeight) + 2);
    // Two list columns, each half the viewport wide (at least 1 px), with rows tall enough for
    // text or a check box.
    m_list->setGridSize(QSize(std::max(m_list->viewport()->width() / 2, 1), rowHeight));
}

void ParametersOptionsDialog::synchronise()
{
    // Without edits since the last call, `m_values` already matches the widgets.
    if (!m_edited)
        return;
    // List rows match `m_options` by position; the bound on both sizes guards against a list
    // shorter than the recorded numbers.
    for (int i = 0; i < m_options.size() && i < m_list->count(); ++i)
        m_values.setOption(m_options[i], m_list->item(i)->checkState() == Qt::Checked);
    for (int m = 0; m < m_parameters.size(); ++m) {
        const QTableWidgetItem* item = m_grid->item(m_shape.rowOf(m), m_shape.valueColumnOf(m));
        // A missing item parses as an empty string; `OptionValues::parseValue` decides what that
        // value becomes.
        m_values.setParameter(
            m_parameters[m], OptionValues::parseValue(item ? item->text() : QString()));
    }
    m_edited = false;
}

void ParametersOptionsDialog::showView(bool options)
{
    // An empty requested view is swapped for the other one when that one has entries: asking for
    // options with none and five parameters shows the grid. When both are empty, the request
    // stands.
    const bool hasChosen = options ? !m_options.isEmpty() : !m_parameters.isEmpty();
    const bool hasOther = options ? !m_parameters.isEmpty() : !m_options.isEmpty();
    if (!hasChosen && hasOther)
        options = !options;
    synchronise();
    m_showOptions = options;
    m_views->setCurrentWidget(options ? static_cast<QWidget*>(m_list) : m_grid);
    markButton(m_parameterButton, !options);
    markButton(m_optionButton, options);
}

// Called after each rebuild so the remembered view is checked again against the new contents.
void ParametersOptionsDialog::applyViewRule()
{
    showView(m_showOptions);
}

void ParametersOptionsDialog::tabChanged(int index)
{
    // Leaving the filter tab clears the filter text, but the set-only choice is kept. Tab data 0
    // (e.g. index -1 with no tab) selects all sections.
    const int section = m_tabs->tabData(index).toInt();
    if (section != OptionSections::Filter) {
        m_filter.text.clear();
        m_filterEdit->clear();
    }
    synchronise();
    m_section = section > 0 ? section : OptionSections::All;
    rebuild();
    applyViewRule();
    updateCaption();
}

void ParametersOptionsDialog::filterChanged()
{
    // Typing switches to the filter tab when there is one; that tab change runs `tabChanged`,
    // which already rebuilds once before the filter itself is stored here. The text is lower-cased
    // before matching.
    const int filterTab = tabOfSection(OptionSections::Filter);
    if (filterTab >= 0 && m_tabs->currentIndex() != filterTab)
        m_tabs->setCurrentIndex(filterTab);
    m_filter.text = m_filterEdit->text().toLower();
    m_filter.setOnly = m_setOnly->isChecked();
    synchronise();
    rebuild();
    applyViewRule();
}

// `setText` and `setChecked` do not emit `textEdited` or `clicked`, so the filter is applied by
// calling `filterChanged` directly.
void ParametersOptionsDialog::setFilter(const QString& text, bool setOnly)
{
    m_filterEdit->setText(text);
    m_setOnly->setChecked(setOnly);
    filterChanged();
}

void ParametersOptionsDialog::currentCellChanged(int row, int column)
{
    // Landing on a name cell moves the cursor to the value cell on its right, so only values take
    // the focus.
    if (row >= 0 && column % 2 == 0 && column + 1 < m_grid->columnCount())
        m_grid->setCurrentCell(row, column + 1);
}

void ParametersOptionsDialog::valueChanged(QTableWidgetItem* item)
{
    // Only value columns count as edits; name cells are not editable.
    if (item->column() % 2 == 1) {
        m_modified = true;
        m_edited = true;
    }
}

void ParametersOptionsDialog::optionToggled(QListWidgetItem*)
{
    m_modified = true;
    m_edited = true;
}

int ParametersOptionsDialog::helpTopic() const
{
    // With the list shown, a selected row gives that option's topic, and anything else gives the
    // options' base topic.
    if (m_showOptions) {
        const int row = m_list->currentRow();
        const bool selected
            = row >= 0 && row < m_options.size() && m_list->currentItem()->isSelected();
        return selected ? OptionCatalogue::helpTopic(OptionKind::Option, m_options[row])
                        : OptionCatalogue::OptionHelpBase;
    }
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    // Value cells are counted column by column: with 20 rows, the cell in column 3, row 4 is entry
    // 1 × 20 + 4 = 24. Name cells and empty slots give the parameters' base topic.
    const int m = row >= 0 && column % 2 == 1 ? column / 2 * m_shape.rows + row : -1;
    return m >= 0 && m < m_parameters.size()
        ? OptionCatalogue::helpTopic(OptionKind::Parameter, m_parameters[m])
        : OptionCatalogue::ParameterHelpBase;
}

namespace {
// The help offsets of the placed entries in their order, without repeats in a row and
// without the unnamed entries (offset 0), which have no help item.
QList<int> helpOffsets(OptionKind kind, const QList<int>& numbers)
{
    QList<int> offsets;
    for (const int n : numbers) {
        const int offset = OptionCatalogue::entry(kind, n).helpOffset;
        if (offset != 0 && (offsets.isEmpty() || offsets.last() != offset))
            offsets.append(offset);
    }
    return offsets;
}
} // namespace

// Besides the topic, the request carries the section and the help offsets of everything currently
// placed.
HelpRequest ParametersOptionsDialog::helpRequest() const
{
    HelpRequest request;
    request.topic = helpTopic();
    request.filterSection = m_section;
    request.parameterOffsets = helpOffsets(OptionKind::Parameter, m_parameters);
    request.optionOffsets = helpOffsets(OptionKind::Option, m_options);
    return request;
}

void ParametersOptionsDialog::openHelp()
{
    // An injected help service receives only the topic; otherwise, the context receives the full
    // request.
    if (m_services.help)
        m_services.help(helpTopic());
    else
        m_store.context().showHelp(helpRequest());
}

void ParametersOptionsDialog::helpClicked()
{
    openHelp();
    // After help is shown, the list selection is cleared, or the grid cursor returns to the first
    // value cell.
    if (m_showOptions)
        m_list->clearSelection();
    else if (!m_parameters.isEmpty())
        m_grid->setCurrentCell(0, 1);
}

void ParametersOptionsDialog::updateCaption()
{
    // Titled "Parameters/Options -> " followed by the current tab's caption.
    setWindowTitle(uiCaption(TextId::Parameters) + QLatin1Char('/') + uiCaption(TextId::Options)
        + QStringLiteral(" -> ") + m_tabs->tabText(m_tabs->currentIndex()));
}

void ParametersOptionsDialog::print()
{
    // Synchronised first so typed values are printed; only the kind of the view currently shown is
    // printed.
    synchronise();
    const OptionKind kind = m_showOptions ? OptionKind::Option : OptionKind::Parameter;
    const OptionPrintout printout(kind, m_values, m_store.path());
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(printout.jobTitle());
    // An injected printer chooser replaces the print dialog; a false answer or a cancelled dialog
    // prints nothing.
    if (m_services.choosePrinter) {
        if (!m_services.choosePrinter(printer))
            return;
    } else {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    printout.print(printer);
}

void ParametersOptionsDialog::accept()
{
    // Values are stored only when something was modified; a store failure is reported, and the
    // dialog still closes.
    if (m_modified) {
        synchronise();
        showIfFailed(m_store.context().prompter(), m_values.store(m_store));
    }
    m_closing = true;
    WindowPlacement::store(m_store.context().windowPositions(), this, WindowId);
    QDialog::accept();
}

void ParametersOptionsDialog::reject()
{
    // Without modifications, Cancel closes at once; otherwise, it asks, defaulting to No.
    if (m_modified
        && !m_store.context().prompter().askYesNo(
            uiCaption(TextId::Cancel), uiText(TextId::DiscardChanges), Prompter::Answer::No))
        return;
    m_closing = true;
    WindowPlacement::store(m_store.context().windowPositions(), this, WindowId);
    QDialog::reject();
}

void ParametersOptionsDialog::closeEvent(QCloseEvent* event)
{
    // Closing the window goes through `reject` unless `accept` or `reject` has already set
    // `m_closing`.
    if (m_closing) {
        event->accept();
        return;
    }
    event->ignore();
    reject();
}

bool ParametersOptionsDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The columns follow the width of the grid and the list themselves.
    if (event->type() == QEvent::Resize
        && (watched == m_grid->viewport() || watched == m_list->viewport()))
        fitColumns();
    // The event is passed on in every case, so the viewports still handle their own resize.
    return QDialog::eventFilter(watched, event);
}

void ParametersOptionsDialog::keyPressEvent(QKeyEvent* event)
{
    // F1 opens help for the current entry without going through the Help button's cursor reset.
    if (event->key() == Qt::Key_F1) {
        openHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tillwise::options
