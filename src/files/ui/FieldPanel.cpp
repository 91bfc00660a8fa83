/*
 * Shows, beside the editor grid, the detail of the current cell. For a flag byte it is a checkable
 * list of the byte's bits. For a list field it is a table of the record's list entries. For a User
 * Reports list it is a form that edits one report link at a time. showCell is the entry point, and
 * it calls commit first so that a pending list or link edit is written through FileEditor before
 * anything else is shown. While widgets are filled by code, m_filling keeps their change signals
 * from counting as user edits; m_listEdited marks a pending edit, and m_listCode names the list it
 * belongs to. Bit edits go to the editor at once, and each write emits rowChanged so the grid
 * repaints that row.
 */
#include "files/ui/FieldPanel.h"

#include "base/AppContext.h"
#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "common/AnsiText.h"
#include "files/FieldCodes.h"
#include "files/FlagCaptions.h"
#include "store/RegisterFileId.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::files {

namespace File = store::RegisterFileId;

namespace {
constexpr int kQuantityText = 79; // "Quantity"
constexpr int kPeriodText = 86; // "Period 1" .. "Period 4"
constexpr const char* kPointers[] = { "Standard", "Clerk", "Salesperson", "TimeZone", "Day of Week",
    "Day of Month", "Date to Date" };
constexpr int kLinkFlagTexts[] = { TextId::PrintTotal, TextId::NoReset, TextId::DepartementRange,
    TextId::NoZeroSkip, TextId::PercentComparison, TextId::PluByDepartment, TextId::OwnUseTotals };

// True only for the Tax field of Departments or PLU when languageModeOne is set. In that mode the
// byte is handled as a single choice: bitToggled clears the other bits, and showBits offers only
// as many bits as there are tax records, at most eight.
bool isLanguageTax(const FileEditor& editor, int code)
{
    return code == FieldCodes::Tax && editor.context().languageModeOne
        && (editor.fileNumber() == File::Departments || editor.fileNumber() == File::Plu);
}

// Column headers of a list, without the "#" column that showList puts in front. Their count
// decides how many entries of each list row are shown and, in commit, written back. For MacroKeys
// the header is KeyCode only when the record is longer than 28 bytes and bit 0x02 of byte 28 is
// set; a shorter record gets KeyNumber.
QStringList listHeaders(const FileEditor& editor, int code, const QByteArray& record)
{
    switch (code) {
    case FieldCodes::RegularBreaks:
    case FieldCodes::IrregularBreaks:
        return { uiText(TextId::Breaks) };
    case FieldCodes::PaymentRates:
        return { uiText(TextId::PayRate), uiText(TextId::StartTime), uiText(TextId::Days) };
    case FieldCodes::MacroKeys:
        return { uiText(
            record.size() > 28 && (record[28] & 0x02) ? TextId::KeyCode : TextId::KeyNumber) };
    case FieldCodes::MenuItems:
        return { uiTextOr(kQuantityText, "Quantity"), uiCaption(103) };
    case FieldCodes::ActionSteps:
        return { uiCaption(103), uiText(TextId::Match) };
    default:
        Q_UNUSED(editor);
        return { uiText(TextId::KeyCode) };
    }
}

// The edit is made without a parent; it is reparented when its row widget is added to the link
// form.
QLineEdit* numberEdit(const char* name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}
} // namespace

// Three views share one vertical layout: the bit list, the list grid and the link editor. showCell
// hides all three and then shows at most one.
FieldPanel::FieldPanel(
    base::AppContext& app, FileEditor& editor, QStringList reportFiles, QWidget* parent)
    : QGroupBox(parent)
    , m_app(app)
    , m_editor(editor)
    , m_reportFiles(std::move(reportFiles))
{
    setObjectName(QStringLiteral("GB_field"));
    auto* layout = new QVBoxLayout(this);
    m_bits = new QListWidget(this);
    m_bits->setObjectName(QStringLiteral("CLB_byte"));
    layout->addWidget(m_bits);
    connect(m_bits, &QListWidget::itemChanged, this, &FieldPanel::bitToggled);

    m_list = new QTableWidget(this);
    m_list->setObjectName(QStringLiteral("ListGrid"));
    m_list->verticalHeader()->hide();
    // Row height is the font height plus 6 pixels, so rows stay the same size whatever the
    // contents.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    layout->addWidget(m_list);
    // Only user edits mark a pending list edit. Changes made while showList fills the grid run
    // under m_filling and are ignored.
    connect(m_list, &QTableWidget::itemChanged, this, [this] {
        if (!m_filling)
            m_listEdited = true;
    });

    m_linkEditor = new QWidget(this);
    auto* form = new QFormLayout(m_linkEditor);
    form->setContentsMargins(0, 0, 0, 0);
    m_linkChoice = new QComboBox;
    m_linkChoice->setObjectName(QStringLiteral("CB_list"));
    m_reportFile = new QComboBox;
    m_reportFile->setObjectName(QStringLiteral("CB_file"));
    m_period = new QComboBox;
    m_period->setObjectName(QStringLiteral("CB_period"));
    m_pointer = new QComboBox;
    m_pointer->setObjectName(QStringLiteral("CB_point"));
    m_fileStart = numberEdit("E_fstart");
    m_fileEnd = numberEdit("E_fend");
    m_pointerStart = numberEdit("E_pstart");
    m_pointerEnd = numberEdit("E_pend");
    form->addRow(m_linkChoice);
    form->addRow(m_reportFile);
    form->addRow(m_period);
    form->addRow(m_pointer);
    // The lambda is called at once, so range is the row widget holding both file edits. The
    // pointer range below is built the same way, inline.
    auto* range = [](QLineEdit* a, QLineEdit* b) {
        auto* w = new QWidget;
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a);
        h->addWidget(b);
        return w;
    }(m_fileStart, m_fileEnd);
    form->addRow(range);
    auto* pointerRange = new QWidget;
    auto* h = new QHBoxLayout(pointerRange);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(m_pointerStart);
    h->addWidget(m_pointerEnd);
    form->addRow(pointerRange);
    // Eight flag boxes are made. The first seven take their captions from kLinkFlagTexts and the
    // eighth is captioned "8". Box i stands for bit i of the link's flags in showLink and
    // takeLink.
    for (int bit = 0; bit < 8; ++bit) {
        auto* box = new QCheckBox(bit < 7 ? uiText(kLinkFlagTexts[bit]) : QStringLiteral("8"));
        box->setObjectName(QStringLiteral("CB_flag%1").arg(bit + 1));
        form->addRow(box);
        m_linkFlags.push_back(box);
        // toggled also fires when showLink calls setChecked, so the m_filling guard keeps the fill
        // itself from being taken as an edit.
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!m_filling)
                takeLink();
        });
    }
    for (QLineEdit* e : { m_fileStart, m_fileEnd, m_pointerStart, m_pointerEnd })
        connect(e, &QLineEdit::textEdited, this, &FieldPanel::takeLink);
    for (QComboBox* c : { m_reportFile, m_period, m_pointer })
        connect(c, &QComboBox::activated, this, &FieldPanel::takeLink);
    // Choosing another link first writes every pending link change through commit, and only then
    // shows link k.
    connect(m_linkChoice, &QComboBox::activated, this, [this](int k) {
        commit();
        showLink(k);
    });
    layout->addWidget(m_linkEditor);
    layout->addStretch();

    // Combo contents of the User Reports link editor.
    const RecordContext& ctx = m_editor.context();
    // The combos are filled only for User Reports. For other files they stay empty and showLinks
    // is never reached.
    if (m_editor.fileNumber() == File::UserReports) {
        for (int k = 1; k <= ctx.reportLinks; ++k)
            m_linkChoice->addItem(uiText(TextId::List) + QLatin1Char(' ') + QString::number(k));
        m_reportFile->addItems(m_reportFiles);
        // Families 'A' and variant 'R' have four periods and all others have two. For example,
        // family 'B' with variant 'X' lists only Period 1 and Period 2. "Period n" is the fallback
        // text for each entry.
        const int periods = ctx.family == 'A' || ctx.variant == 'R' ? 4 : 2;
        for (int p = 0; p < periods; ++p)
            m_period->addItem(uiTextOr(
                kPeriodText + p, QByteArray("Period " + QByteArray::number(p + 1)).constData()));
        for (const char* name : kPointers)
            m_pointer->addItem(QString::fromLatin1(name));
    }
    // The panel starts with every view hidden and no cell.
    showCell(-1, -1);
}

void FieldPanel::showCell(int row, int column)
{
    // commit must run before m_row changes, because it writes to the row that is being left.
    commit();
    m_row = row;
    m_column = column;
    m_bits->hide();
    m_list->hide();
    m_linkEditor->hide();
    m_listCode = 0;
    // For no cell, or for a free row, the panel stays empty, and m_listCode stays 0, so commit has
    // nothing to write.
    if (row < 0 || column < 0 || m_editor.isFreeRow(row))
        return;
    const int code = m_editor.codeOf(column);
    // Clerks have no list column: their pay rates show beside any other cell.
    const bool payRates = m_editor.fileNumber() == File::Clerks
        && RecordLists::capacity(File::Clerks, FieldCodes::PaymentRates, m_editor.context()) > 0;
    // The flag check comes first. For Clerks with pay-rate capacity, every non-flag cell then
    // shows the pay-rate list.
    if (FieldCodes::isFlagField(code))
        showBits();
    else if (payRates)
        showList(FieldCodes::PaymentRates);
    else if (FieldCodes::isList(code) && m_editor.fileNumber() == File::UserReports)
        showLinks();
    else if (FieldCodes::isList(code))
        showList(code);
}

// Rebuilds the bit list from the byte stored in the editor. For language tax the count is min(8,
// tax records): 3 tax records give items 1 to 3. Fields from Print1 to Options2 get a caption
// after the number.
void FieldPanel::showBits()
{
    m_filling = true;
    m_bits->clear();
    const int n = m_editor.fileNumber();
    const int code = m_editor.codeOf(m_column);
    const quint8 flags = m_editor.flags(m_row, m_column);
    const bool named = code >= FieldCodes::Print1 && code <= FieldCodes::Options2;
    const bool languageTax = isLanguageTax(m_editor, code);
    const int entries
        = languageTax ? int(std::min<qint64>(8, m_editor.context().recordsOf(File::Tax))) : 8;
    for (int bit = 0; bit < entries; ++bit) {
        QString text = QString::number(bit + 1);
        if (named)
            text += QStringLiteral(" - ")
                + FlagCaptions::caption(n, code, bit, m_editor.context().actionSteps > 0);
        auto* item = new QListWidgetItem(text, m_bits);
        // With fiscalPrintLock set, bits 3 and 4 of Print1 (items 4 and 5) are shown checked and
        // disabled, whatever the stored byte holds.
        const bool locked = m_editor.settings().fiscalPrintLock && code == FieldCodes::Print1
            && (bit == 3 || bit == 4);
        item->setFlags(
            locked ? Qt::ItemIsUserCheckable : Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState((flags >> bit) & 1 || locked ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
    m_bits->show();
}

void FieldPanel::bitToggled(QListWidgetItem* item)
{
    if (m_filling || m_row < 0)
        return;
    // An item's row in the list is its bit number.
    const int bit = m_bits->row(item);
    const bool on = item->checkState() == Qt::Checked;
    // Checking a language-tax bit first clears the other seven bits, so at most one stays set. For
    // example, with bits 0 and 4 set, checking item 3 leaves only bit 2. Unchecking simply clears
    // the bit.
    if (isLanguageTax(m_editor, m_editor.codeOf(m_column)) && on) {
        for (int other = 0; other < 8; ++other)
            if (other != bit)
                m_editor.setFlag(m_row, m_column, other, false);
    }
    m_editor.setFlag(m_row, m_column, bit, on);
    // The locked bits of the fiscal countries are written whenever the byte is.
    for (int i = 0; i < m_bits->count(); ++i)
        if (!(m_bits->item(i)->flags() & Qt::ItemIsEnabled))
            m_editor.setFlag(m_row, m_column, i, true);
    // The list is rebuilt from the editor, so it shows what was actually stored.
    showBits();
    Q_EMIT rowChanged(m_row);
}

// Loads the list entries of the current row into the grid. Column 0 holds the read-only row
// number. A row with fewer entries than headers gets empty cells, and entries beyond the headers
// are not shown.
void FieldPanel::showList(int code)
{
    m_filling = true;
    m_listCode = code;
    m_listEdited = false;
    const auto rows = m_editor.list(m_row, m_listCode);
    const QStringList headers = listHeaders(m_editor, m_listCode, m_editor.record(m_row));
    m_list->clear();
    m_list->setColumnCount(int(headers.size()) + 1);
    m_list->setHorizontalHeaderLabels(QStringList { QStringLiteral("#") } + headers);
    m_list->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        number->setFlags(Qt::ItemIsEnabled);
        m_list->setItem(r, 0, number);
        for (int c = 0; c < int(headers.size()); ++c) {
            const QByteArray text
                = c < int(rows[size_t(r)].size()) ? rows[size_t(r)][size_t(c)] : QByteArray();
            m_list->setItem(r, c + 1, new QTableWidgetItem(AnsiText::decode(text)));
        }
    }
    m_list->resizeColumnsToContents();
    m_filling = false;
    m_list->show();
}

// Takes a copy of the row's report links, which is edited in place until commit. m_listCode is set
// so that commit knows an edit can be pending.
void FieldPanel::showLinks()
{
    m_listCode = m_editor.codeOf(m_column);
    m_listEdited = false;
    m_links = m_editor.reportLinks(m_row);
    m_linkEditor->show();
    // The link is kept at the combo's index, clamped to the links. The index is -1 when the combo
    // is empty. With no links, k is 0, and showLink then returns without filling anything.
    showLink(std::max(0, std::min(m_linkChoice->currentIndex(), int(m_links.size()) - 1)));
}

void FieldPanel::showLink(int k)
{
    // m_link is set even for an index out of range, and takeLink then ignores the widgets.
    m_link = k;
    if (k < 0 || k >= int(m_links.size()))
        return;
    m_filling = true;
    const RecordLists::ReportLink& link = m_links[size_t(k)];
    m_linkChoice->setCurrentIndex(k);
    m_reportFile->setCurrentIndex(link.reportFile);
    m_period->setCurrentIndex(link.period);
    m_pointer->setCurrentIndex(link.pointer);
    m_fileStart->setText(QString::number(link.fileStart));
    m_fileEnd->setText(QString::number(link.fileEnd));
    m_pointerStart->setText(QString::number(link.pointerStart));
    m_pointerEnd->setText(QString::number(link.pointerEnd));
    for (int bit = 0; bit < 8; ++bit)
        m_linkFlags[size_t(bit)]->setChecked((link.flags >> bit) & 1);
    m_filling = false;
}

// Copies the form into the shown link and marks it pending. A combo with no choice counts as 0,
// and text that is not a number reads as 0. The values are narrowed to the link's field types.
void FieldPanel::takeLink()
{
    if (m_filling || m_link < 0 || m_link >= int(m_links.size()))
        return;
    RecordLists::ReportLink& link = m_links[size_t(m_link)];
    link.reportFile = quint8(std::max(0, m_reportFile->currentIndex()));
    link.period = quint8(std::max(0, m_period->currentIndex()));
    link.pointer = quint8(std::max(0, m_pointer->currentIndex()));
    link.fileStart = qint16(m_fileStart->text().toInt());
    link.fileEnd = qint16(m_fileEnd->text().toInt());
    link.pointerStart = qint16(m_pointerStart->text().toInt());
    link.pointerEnd = qint16(m_pointerEnd->text().toInt());
    // The flags are rebuilt from the eight boxes; boxes 1 and 3 checked give 0x05.
    link.flags = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (m_linkFlags[size_t(bit)]->isChecked())
            link.flags |= quint8(1u << bit);
    m_listEdited = true;
}

void FieldPanel::discard()
{
    // The flag is cleared before showCell, so its commit writes nothing.
    m_listEdited = false;
    showCell(-1, -1);
}

// Returns true with nothing written when no edit is pending, no row is set or no list is shown.
bool FieldPanel::commit()
{
    if (!m_listEdited || m_row < 0 || !m_listCode)
        return true;
    // The flag is cleared before the write. A write that fails is therefore not tried again on the
    // next commit.
    m_listEdited = false;
    Status written = Status::success();
    if (m_editor.fileNumber() == File::UserReports) {
        written = m_editor.setReportLinks(m_row, m_links);
    } else {
        // Each list row is rebuilt from grid columns 1 onward, skipping the number column. Cells
        // without an item are written as empty text.
        std::vector<RecordLists::Row> rows;
        for (int r = 0; r < m_list->rowCount(); ++r) {
            RecordLists::Row row;
            for (int c = 1; c < m_list->columnCount(); ++c) {
                const QTableWidgetItem* item = m_list->item(r, c);
                row.push_back(AnsiText::encode(item ? item->text() : QString()));
            }
            rows.push_back(row);
        }
        written = m_editor.setList(m_row, m_listCode, rows);
    }
    // rowChanged is emitted before the result is checked, so the grid repaints the row in either
    // case.
    Q_EMIT rowChanged(m_row);
    if (!written) {
        // A refused entry gets an entry-error message. Any other failure is reported as a file
        // write error naming the failed path.
        if (written.error().kind == ErrorKind::Refused)
            m_app.prompter().message(
                uiText(TextId::EntryError), uiText(TextId::InvalidEntry), Prompter::Icon::Error);
        else
            m_app.prompter().fileError(uiText(TextId::FileWriteError), written.error().path);
        return false;
    }
    return true;
}

} // namespace tillwise::files
