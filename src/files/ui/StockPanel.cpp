/*
 * Side panel that mirrors one editor row's stock cells, lets the user edit cost, minimum and unit
 * size, books quantities in or out, and writes inventory or order reports. showRow is the single
 * redraw path: it checks the row, reads cells through the column indexes found once by
 * StockKeeping::columns, and enables or hides controls for linked and unlinked articles. Every
 * edit or booking goes through changed, which redraws and emits rowChanged with the row index.
 * Cell bytes are decoded for display and encoded again before they reach StockKeeping or the
 * editor. The Services hooks can replace the clock, the save dialog and the report viewer.
 */
#include "files/ui/StockPanel.h"

#include "base/AppContext.h"
#include "base/Errors.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "common/AnsiText.h"
#include "files/FieldCodes.h"
#include "files/FileEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::files {

namespace {
// Cells hold encoded bytes, and every text the panel shows passes through this decode; user input
// goes back through AnsiText::encode.
QString shown(const QByteArray& text)
{
    return AnsiText::decode(text);
}
} // namespace

StockPanel::StockPanel(base::AppContext& app, FileEditor& editor, const QStringList& departments,
    Services services, QWidget* parent)
    : QGroupBox(uiTextOr(TextId::StoreManagement, "Store Management"), parent)
    , m_app(app)
    , m_editor(editor)
    , m_services(std::move(services))
    , m_columns(StockKeeping::columns(editor))
{
    setObjectName(QStringLiteral("GB_store"));
    // Without a supplied clock the system time is used, so writeReport can call now
    // unconditionally.
    if (!m_services.now)
        m_services.now = [] { return QDateTime::currentDateTime(); };
    auto* layout = new QVBoxLayout(this);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("L_StoreName"));
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    layout->addWidget(m_name);

    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    m_costName = label("L_SCName");
    m_cost = edit("Edit_CostValue");
    form->addRow(m_costName, m_cost);
    m_minimumName = label("L_SMName");
    m_minimum = edit("Edit_StoreMinValue");
    form->addRow(m_minimumName, m_minimum);
    m_valueName = label("L_SAMName");
    auto* valueRow = new QHBoxLayout;
    m_value = label("L_SAMValue");
    m_unitSizeBox = new QCheckBox(this);
    m_unitSizeBox->setObjectName(QStringLiteral("CheckBox_UnitSize"));
    // The check box starts from the option passed in; its toggle handler below keeps the option in
    // step afterwards.
    m_unitSizeBox->setChecked(m_services.unitSizeOption);
    m_unitSize = edit("Edit_UnitSize");
    valueRow->addWidget(m_value);
    valueRow->addWidget(m_unitSizeBox);
    valueRow->addWidget(m_unitSize, 1);
    form->addRow(m_valueName, valueRow);
    m_stockName = label("L_SAName");
    m_stock = label("L_SAAmount");
    form->addRow(m_stockName, m_stock);
    m_addQuantity = edit("Edit_StoreCalc");
    form->addRow(uiTextOr(1462, "Add Quantity"), m_addQuantity);
    m_addCost = edit("Edit_StoreAddCost");
    form->addRow(uiTextOr(1463, "Add Piece Cost"), m_addCost);
    auto* buttons = new QHBoxLayout;
    m_add = new QPushButton(QStringLiteral("+"), this);
    m_add->setObjectName(QStringLiteral("BitBtn_add"));
    m_subtract = new QPushButton(QStringLiteral("-"), this);
    m_subtract->setObjectName(QStringLiteral("BitBtn_sub"));
    buttons->addWidget(m_add);
    buttons->addWidget(m_subtract);
    layout->addLayout(buttons);

    auto* report = new QGroupBox(uiTextOr(TextId::Report, "Report"), this);
    report->setObjectName(QStringLiteral("GB_Report"));
    auto* reportLayout = new QFormLayout(report);
    m_all = new QRadioButton(uiTextOr(982, "All"), report);
    m_all->setObjectName(QStringLiteral("RB_ALL_982"));
    m_range = new QRadioButton(uiTextOr(1254, "Range"), report);
    m_range->setObjectName(QStringLiteral("RB_Range_1254"));
    m_all->setChecked(true);
    auto* selection = new QHBoxLayout;
    selection->addWidget(m_all);
    selection->addWidget(m_range);
    reportLayout->addRow(uiTextOr(1253, "PLU Selection"), selection);
    m_from = new QLineEdit(QStringLiteral("0"), report);
    m_from->setObjectName(QStringLiteral("Edit_From"));
    // The range end defaults to the editor's row count, never below 0, so a fresh Range selection
    // covers every row.
    m_to = new QLineEdit(QString::number(std::max(0, editor.rowCount())), report);
    m_to->setObjectName(QStringLiteral("Edit_To"));
    // From and To stay disabled while All is checked; the Range toggle below enables them.
    m_from->setEnabled(false);
    m_to->setEnabled(false);
    reportLayout->addRow(uiTextOr(1255, "From"), m_from);
    reportLayout->addRow(uiTextOr(1256, "To"), m_to);
    m_department = new QComboBox(report);
    m_department->setObjectName(QStringLiteral("CB_DepartmentSelection"));
    // An empty department list still gives one "ALL" entry, so choice always has a current index
    // and text.
    m_department->addItems(
        departments.isEmpty() ? QStringList { QStringLiteral("ALL") } : departments);
    reportLayout->addRow(uiTextOr(1475, "Department Selection"), m_department);
    auto* reportButtons = new QHBoxLayout;
    auto* inventory = new QPushButton(uiTextOr(1257, "Inventory"), report);
    inventory->setObjectName(QStringLiteral("B_SM_LRep_1257"));
    auto* order = new QPushButton(uiTextOr(1258, "Order"), report);
    order->setObjectName(QStringLiteral("B_SM_ORep_1258"));
    reportButtons->addWidget(inventory);
    reportButtons->addWidget(order);
    reportLayout->addRow(reportButtons);
    layout->addWidget(report);

    connect(m_range, &QRadioButton::toggled, this, [this](bool on) {
        m_from->setEnabled(on);
        m_to->setEnabled(on);
    });
    connect(m_add, &QPushButton::clicked, this, &StockPanel::add);
    connect(m_subtract, &QPushButton::clicked, this, &StockPanel::subtract);
    connect(inventory, &QPushButton::clicked, this, [this] { writeReport(false); });
    connect(order, &QPushButton::clicked, this, [this] { writeReport(true); });
    // Each field commits only when editing finishes. The unit size field writes the amount column,
    // which is the column a linked article shows as its unit size.
    connect(m_cost, &QLineEdit::editingFinished, this, [this] { edited(m_cost, m_columns.cost); });
    connect(m_minimum, &QLineEdit::editingFinished, this,
        [this] { edited(m_minimum, m_columns.minimum); });
    connect(m_unitSize, &QLineEdit::editingFinished, this,
        [this] { edited(m_unitSize, m_columns.amount); });
    // Toggling stores the new option and tells the owner through unitSizeChanged when that hook is
    // set. It then redraws, so the unit size field's enabled state follows.
    connect(m_unitSizeBox, &QCheckBox::toggled, this, [this](bool on) {
        m_services.unitSizeOption = on;
        m_unitSize->setEnabled(on);
        if (m_services.unitSizeChanged)
            m_services.unitSizeChanged(on);
        showRow(m_row);
    });
    // Enter moves on to the next control.
    for (QLineEdit* e : { m_cost, m_minimum, m_unitSize, m_addQuantity, m_addCost })
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    // Starts with no row, so every input is disabled until the owner calls showRow.
    showRow(-1);
}

void StockPanel::showRow(int r)
{
    // Negative, past-the-end and free rows all become -1; for example, r = 5 in a five-row editor
    // gives -1.
    m_row = r >= 0 && r < m_editor.rowCount() && !m_editor.isFreeRow(r) ? r : -1;
    // A row is editable only when the quantity column exists; columns missing from the file are
    // -1.
    const bool has = m_row >= 0 && m_columns.quantity >= 0;
    for (QWidget* w : std::initializer_list<QWidget*> { m_cost, m_minimum, m_unitSizeBox })
        w->setEnabled(has);
    // Without a row or column this yields empty bytes, so labels and fields are cleared rather
    // than left showing the previous article.
    auto text = [&](int column) {
        return has && column >= 0 ? m_editor.cellText(m_row, column) : QByteArray();
    };
    auto caption = [&](int column) { return column >= 0 ? m_editor.caption(column) : QString(); };
    m_name->setText(shown(text(m_editor.columnOf(FieldCodes::Caption))));
    m_costName->setText(caption(m_columns.cost));
    m_cost->setText(shown(text(m_columns.cost)));
    m_minimumName->setText(caption(m_columns.minimum));
    m_minimum->setText(shown(text(m_columns.minimum)));
    const QByteArray stock = text(m_columns.quantity);
    // A linked article shows its unit size and link target instead of the value, and cannot be
    // booked.
    const bool linked = StockKeeping::isLinked(stock);
    m_value->setVisible(!linked);
    m_unitSizeBox->setVisible(linked);
    m_unitSize->setVisible(linked);
    QFont font = m_stock->font();
    QPalette palette = m_stock->palette();
    if (linked) {
        m_valueName->setText(uiTextOr(1329, "Unit Size:"));
        m_unitSize->setText(shown(text(m_columns.amount)));
        m_stockName->setText(uiTextOr(1330, "Is Linked to PLU #:"));
        // The link is shown as the quantity cell, trimmed and with its last character removed.
        m_stock->setText(shown(stock.trimmed().chopped(1)));
        font.setBold(true);
        palette.setColor(QPalette::WindowText, Qt::blue);
    } else {
        m_valueName->setText(caption(m_columns.amount));
        m_value->setText(shown(text(m_columns.amount)));
        m_stockName->setText(caption(m_columns.quantity));
        m_stock->setText(shown(stock));
        // Stock turns red and bold only when StockKeeping rates it Red against the minimum cell.
        const bool low
            = StockKeeping::colour(stock, text(m_columns.minimum)) == StockKeeping::Colour::Red;
        font.setBold(low);
        palette.setColor(QPalette::WindowText, low ? Qt::red : Qt::black);
    }
    m_stock->setFont(font);
    m_stock->setPalette(palette);
    // Booking needs a shown row and an unlinked article.
    for (QWidget* w :
        std::initializer_list<QWidget*> { m_addQuantity, m_addCost, m_add, m_subtract })
        w->setEnabled(has && !linked);
    // The unit size field needs the option on as well as a row.
    m_unitSize->setEnabled(has && m_services.unitSizeOption);
}

void StockPanel::add()
{
    // Empty fields are set to "0" first, so the panel shows exactly what was booked.
    if (m_addQuantity->text().isEmpty())
        m_addQuantity->setText(QStringLiteral("0"));
    if (m_addCost->text().isEmpty())
        m_addCost->setText(QStringLiteral("0"));
    // Nothing redraws or signals unless a row is shown and book reports a change.
    if (m_row >= 0
        && StockKeeping::book(m_editor, m_row, AnsiText::encode(m_addQuantity->text()),
            AnsiText::encode(m_addCost->text()), false))
        changed();
}

void StockPanel::subtract()
{
    if (m_addQuantity->text().isEmpty())
        m_addQuantity->setText(QStringLiteral("0"));
    // Taking stock out passes no piece cost and true as the last argument to book.
    if (m_row >= 0
        && StockKeeping::book(m_editor, m_row, AnsiText::encode(m_addQuantity->text()), {}, true))
        changed();
}

void StockPanel::edited(QLineEdit* edit, int column)
{
    // Nothing is written without a row or when the column is missing from the file.
    if (m_row < 0 || column < 0)
        return;
    const double value = StockKeeping::number(AnsiText::encode(edit->text()));
    // The input is normalised before it is stored. Cost uses the editor's price decimals and
    // separator; stock columns use "." and at most three decimals, so with priceDecimals 4 a
    // minimum is stored with three.
    const CellRules::Settings& s = m_editor.settings();
    // Cost takes the price format; the stock columns take "." and up to three decimals.
    const QByteArray text = column == m_columns.cost
        ? StockKeeping::formatted(value, s.priceDecimals, s.separator)
        : StockKeeping::formatted(value, std::min(s.priceDecimals, 3), '.');
    // An unchanged cell returns early, so merely leaving a field emits no rowChanged.
    if (m_editor.cellText(m_row, column) == text)
        return;
    m_editor.putText(m_row, column, text);
    // The dependent value is recomputed after the cell changes, using the current unit size
    // option.
    StockKeeping::updateValue(m_editor, m_row, m_services.unitSizeOption);
    changed();
}

void StockPanel::changed()
{
    // The index is kept before showRow, which may reset m_row to -1, so the signal still names the
    // edited row.
    const int r = m_row;
    showRow(r);
    Q_EMIT rowChanged(r);
}

StockKeeping::ReportChoice StockPanel::choice() const
{
    StockKeeping::ReportChoice c;
    c.range = m_range->isChecked();
    // toLongLong yields 0 for empty or non-numeric text, so a blank From starts at 0.
    c.from = m_from->text().toLongLong();
    c.to = m_to->text().toLongLong();
    c.department = m_department->currentIndex();
    c.departmentEntry = m_department->currentText();
    return c;
}

bool StockPanel::writeReport(bool order)
{
    const QDateTime now = m_services.now();
    const StockKeeping::ReportChoice c = choice();
    // The proposed file sits in the application's directory and is named by StockKeeping from the
    // report kind, the choice and the clock.
    const QString proposed = QFileInfo(m_editor.applicationPath())
                                 .absoluteDir()
                                 .filePath(StockKeeping::reportFileName(order, c, now));
    // When set, the askReportFile hook replaces the save dialog; an empty answer from either means
    // cancelled.
    const QString path = m_services.askReportFile
        ? m_services.askReportFile(proposed)
        : QFileDialog::getSaveFileName(
            this, uiTextOr(TextId::Report, "Report"), proposed, QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return false;
    // The report is built only after a path has been chosen.
    const QByteArray text = order ? StockKeeping::orderReport(m_editor, c, now)
                                  : StockKeeping::inventoryReport(m_editor, c, now);
    QFile file(path);
    // A failed open, a short write or a failed flush each show a file-write error and return
    // false.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()
        || !file.flush()) {
        showIfFailed(m_app.prompter(), fileError(ErrorKind::FileWrite, path));
        return false;
    }
    file.close();
    // The report is shown only after it has been fully written.
    if (m_services.showReport)
        m_services.showReport(path);
    return true;
}

} // namespace tillwise::files
