/*
 * Edits the record count, sizes, flags and report layout of one register file in an
 * ApplicationConfig, writing to the record only when OK is pressed. The constructor builds a
 * records field, a combo per size choice and a check box per flag choice from FileConfigChoices,
 * then a report group whose tabs are report pointers over an 8-row by 4-period grid of check
 * boxes. The grid edits the local copy m_layout: keepPointer saves the shown tab into it before
 * showPointer loads another, and B_ok_52Click keeps the last tab and stores the copy. Totals and
 * Journal files get extra wiring that shows, hides or locks fields as others change.
 */
#include "store/ui/FileConfigDialog.h"

#include "base/AppContext.h"
#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/WindowPlacement.h"
#include "store/CountryPresets.h"
#include "store/FileSizingLayout.h"
#include "store/ModelChoice.h"
#include "store/ModelLimits.h"
#include "store/RegisterFileId.h"
#include "store/VbcForcing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::store {

namespace {
namespace File = RegisterFileId;
// Flag bit of the PLU file that holds store management.
constexpr int kStoreManagementBit = 10;
// Report row of the cost box, the last entry of kRowNames.
constexpr int kCostRow = 7;
// Zero-based column index of the second period.
constexpr int kPeriod2 = 1;
// Each file's window placement is kept under 200 plus its file number.
constexpr int kWindowIdBase = 200;

// Flag bits of Table, Room and Account Totals.
constexpr int kFreeAssignmentBit = 3;
constexpr int kStoreTimeBit = 6;
constexpr int kTimeLinkBit = 7;
// Electronic Journal flag bits.
constexpr int kBinaryBit = 0;
constexpr int kJournalScanBit = 1;

// Both tables are indexed by row: row 7 is "cost" with text 85, matching kCostRow.
const char* const kRowNames[] = { "cc", "qty", "amt", "ret", "disc", "sur", "tax", "cost" };
constexpr int kRowTexts[] = { 78, 79, 80, 81, 82, 83, 84, 85 };
// Indexed by report pointer, not by tab position; tabPointers maps a tab position to its pointer.
const char* const kTabNames[] = { "Standard", "Clerk", "Salesperson", "TimeZone", "Day of Week",
    "Day of Month", "Date to Date" };

// The PLU sizes that store management zeroes and locks, in the order they are remembered.
constexpr SizingField kStockSizes[]
    = { SizingField::CostPriceSize, SizingField::InventoryQuantitySize,
          SizingField::InventoryAmountSize, SizingField::InventoryMinimumSize };

// Families '1' and '2' show only the first two period columns of the report grid.
bool twoPeriodFamily(const ApplicationConfig& config)
{
    return config.modelFamily() == '1' || config.modelFamily() == '2';
}

bool isTotalsFile(int file)
{
    // Any file number from TableTotals to AccountTotals inclusive counts, so those files must keep
    // one unbroken run of ids.
    return file >= File::TableTotals && file <= File::AccountTotals;
}
} // namespace

QPair<int, int> FileConfigDialog::recordRange(
    const ApplicationConfig& config, int file, bool serviceMode)
{
    const auto [min, max] = ModelChoice::recordRange(config, file, serviceMode);
    return { min, max };
}

// Family '2' drops pointer 5; family '1' drops Salesperson when ModelLimits::limit(config, 7) is
// zero and takes Day of Week (variant R) or Date to Date as its day tab, so a non-R model without
// salespersons gets 0, 1, 3, 6; any other family gets all seven.
QList<int> FileConfigDialog::tabPointers(const ApplicationConfig& config)
{
    const char family = config.modelFamily();
    if (family == '2')
        return { 0, 1, 2, 3, 4, 6 };
    if (family == '1') {
        const int dayTab = config.isVariantR() ? 4 : 6;
        const bool salesperson = ModelLimits::limit(config, 7) != 0;
        QList<int> pointers = salesperson ? QList<int> { 0, 1, 2, 3 } : QList<int> { 0, 1, 3 };
        pointers << dayTab;
        if (dayTab != 6)
            pointers << 6;
        return pointers;
    }
    return { 0, 1, 2, 3, 4, 5, 6 };
}

FileConfigDialog::FileConfigDialog(
    base::AppContext& app, ApplicationConfig& config, int file, QWidget* parent)
    : FileConfigDialog(app, config, file, Options {}, parent)
{
}

FileConfigDialog::FileConfigDialog(
    base::AppContext& app, ApplicationConfig& config, int file, Options options, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_config(config)
    , m_file(file)
    , m_options(std::move(options))
    , m_pluCodeSizeAtOpen(int(config.sizing(File::Plu, SizingField::CodeSize)))
{
    // Help and F1 always have a handler: without one from Options, the program context's help
    // viewer.
    if (!m_options.help)
        m_options.help = [&app](int topic) { app.showHelp(topic); };
    setObjectName(QStringLiteral("TFileConfig_90"));
    setWindowTitle(uiCaption(TextId::FileConfiguration) + QStringLiteral(": ")
        + uiCaption(FileSizingLayout::nameTextId(file)));
    // The groups scroll: with many fields (PLU) they are taller than a small screen, and
    // the buttons below them stay in reach.
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("S_fields"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* fields = new QWidget;
    fields->setObjectName(QStringLiteral("P_fields"));
    auto* layout = new QVBoxLayout(fields);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* data = new QGroupBox(uiCaption(TextId::DataConstruction));
    data->setObjectName(QStringLiteral("G_data_69"));
    m_form = new QFormLayout(data);
    m_records = new QLineEdit(QString::number(config.records(file)));
    m_records->setObjectName(QStringLiteral("E_records"));
    m_form->addRow(uiCaption(TextId::Records), m_records);
    connect(m_records, &QLineEdit::editingFinished, this, &FileConfigDialog::checkRecords);
    // The filter catches Enter in this field; see eventFilter.
    m_records->installEventFilter(this);
    buildDataGroup(m_form);
    layout->addWidget(data);

    buildReportGroup();
    layout->addWidget(m_report);
    scroll->setWidget(fields);
    outer->addWidget(scroll, 1);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(uiCaption(TextId::Ok), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("B_ok_52"));
    QPushButton* cancel
        = buttons->addButton(uiCaption(TextId::Cancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("B_cancel_53"));
    QPushButton* help = buttons->addButton(uiCaption(TextId::Help), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("B_help_54"));
    for (QPushButton* b : { ok, cancel, help })
        b->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &FileConfigDialog::B_ok_52Click);
    connect(cancel, &QPushButton::clicked, this, &FileConfigDialog::B_cancel_53Click);
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_options.help)
            m_options.help(helpTopic(m_file));
    });
    outer->addWidget(buttons);

    // Runs after the data group is built, since it looks up the combos and flag boxes made there.
    if (isTotalsFile(file))
        wireTableTotals();
    if (file == File::Journal)
        wireJournal();
    // Without scrolling when the screen has room: the whole form, its scroll bar's width
    // kept free.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QMargins margins = outer->contentsMargins();
    const QSize whole(fields->sizeHint().width() + bar + margins.left() + margins.right(),
        fields->sizeHint().height() + outer->spacing() + buttons->sizeHint().height()
            + margins.top() + margins.bottom());
    // The scroll area never narrows below the fields' minimum, so with the horizontal bar off only
    // vertical scrolling is needed.
    scroll->setMinimumWidth(fields->minimumSizeHint().width() + bar);
    WindowPlacement::restore(m_app.windowPositions(), this, kWindowIdBase + file, whole);
}

void FileConfigDialog::buildDataGroup(QFormLayout* form)
{
    // Each box is recorded with its choice in m_combos or m_flagBoxes, the only link combo(),
    // flagBox() and B_ok_52Click use to find and store it.
    for (const FileConfigChoices::SizeChoice& choice : FileConfigChoices::sizes(m_config, m_file)) {
        auto* box = new QComboBox;
        box->setObjectName(choice.name);
        for (const FileConfigChoices::Item& item : choice.items)
            box->addItem(item.text);
        box->setCurrentIndex(FileConfigChoices::currentIndex(m_config, m_file, choice));
        form->addRow(choice.caption, box);
        m_combos.append({ choice, box });
    }
    for (const FileConfigChoices::FlagChoice& choice : FileConfigChoices::flags(m_config, m_file)) {
        auto* box = new QCheckBox(choice.caption);
        box->setObjectName(choice.name);
        box->setChecked(FileConfigChoices::flagValue(m_config, choice));
        form->addRow(box);
        m_flagBoxes.append({ choice, box });
    }
}

void FileConfigDialog::buildReportGroup()
{
    m_report = new QGroupBox(uiCaption(TextId::ReportConstruction));
    m_report->setObjectName(QStringLiteral("G_report_70"));
    auto* reportLayout = new QVBoxLayout(m_report);
    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("RepPointer"));
    for (int pointer : tabPointers(m_config))
        m_tabs->addTab(QLatin1String(kTabNames[pointer]));
    reportLayout->addWidget(m_tabs);
    auto* grid = new QGridLayout;
    const bool twoPeriods = twoPeriodFamily(m_config);
    // Period headers take columns 1 to 4 and row names column 0, so box [row][period] sits in cell
    // (row+1, period+1); two-period families still build columns 3 and 4 but hide them.
    for (int period = 0; period < 4; ++period) {
        auto* label = new QLabel(uiCaption(TextId::Period1 + period));
        label->setVisible(!(twoPeriods && period >= 2));
        grid->addWidget(label, 0, period + 1);
    }
    for (int row = 0; row < 8; ++row) {
        grid->addWidget(new QLabel(uiCaption(kRowTexts[row])), row + 1, 0);
        for (int period = 0; period < 4; ++period) {
            auto* box = new QCheckBox;
            // Names run from C_cc1 to C_cost4: the row name, then the one-based period.
            box->setObjectName(
                QStringLiteral("C_%1%2").arg(QLatin1String(kRowNames[row])).arg(period + 1));
            box->setVisible(!(twoPeriods && period >= 2));
            grid->addWidget(box, row + 1, period + 1);
            m_checks[row][period] = box;
        }
    }
    reportLayout->addLayout(grid);

    if (m_file == File::Plu) {
        m_storeManagement = new QCheckBox(uiCaption(TextId::StoreManagement));
        m_storeManagement->setObjectName(QStringLiteral("C_sm"));
        // The stored flag decides whether the stock size combos start locked; buildDataGroup has
        // already run, so combo() finds them.
        m_smAtOpen = m_config.fileFlag(File::Plu, kStoreManagementBit);
        m_storeManagement->setChecked(m_smAtOpen);
        m_storeManagement->setEnabled(m_options.storeManagementEnabled);
        reportLayout->addWidget(m_storeManagement);
        connect(m_storeManagement, &QCheckBox::clicked, this,
            &FileConfigDialog::storeManagementClicked);
        if (m_smAtOpen) {
            for (SizingField field : kStockSizes) {
                if (QComboBox* box = combo(field))
                    box->setEnabled(false);
            }
        }
    }

    // Files without a report layout still build the group but hide it, and showPointer is never
    // called for them.
    const bool hasReport = ApplicationConfig::hasReportLayout(m_file);
    m_report->setVisible(hasReport);
    if (hasReport) {
        m_layout = m_config.reportLayout(m_file);
        showPointer(0);
        // The old tab's boxes are saved into m_layout before the new tab loads over them; the
        // other order would lose the edits.
        connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) {
            keepPointer();
            showPointer(tab);
        });
    }
}

// Entries with a flagBit of zero or more are flag-driven combos such as the journal format, not
// plain sizes, so they are skipped; nullptr when the file has no such size.
QComboBox* FileConfigDialog::combo(SizingField field) const
{
    for (const SizeCombo& c : m_combos) {
        if (c.choice.field == field && c.choice.flagBit < 0)
            return c.box;
    }
    return nullptr;
}

// Only flag choices of this dialog's file match; nullptr when none does.
QCheckBox* FileConfigDialog::flagBox(int bit) const
{
    for (const FlagBox& f : m_flagBoxes) {
        if (f.choice.file == m_file && f.choice.bit == bit)
            return f.box;
    }
    return nullptr;
}

void FileConfigDialog::setRowShown(QWidget* field, bool shown)
{
    // Null fields are ignored, so callers may pass a combo() or flagBox() result that does not
    // exist for this file.
    if (field)
        m_form->setRowVisible(field, shown);
}

// Table, Room and Account Totals: "Free Assignment of Numbers" needs a code size and, when
// ticked, replaces the text and the other options; "Time Link" needs "Store Time".
void FileConfigDialog::wireTableTotals()
{
    // Every totals file must offer a code size combo and the Free Assignment and Store Time boxes;
    // these lookups and updateTableTotals use them directly.
    connect(combo(SizingField::CodeSize), &QComboBox::currentIndexChanged, this,
        &FileConfigDialog::updateTableTotals);
    connect(flagBox(kFreeAssignmentBit), &QCheckBox::toggled, this,
        &FileConfigDialog::updateTableTotals);
    connect(
        flagBox(kStoreTimeBit), &QCheckBox::toggled, this, &FileConfigDialog::updateTableTotals);
    updateTableTotals();
}

void FileConfigDialog::updateTableTotals()
{
    // Index 0 is taken as no code size. Example: codes on and Free Assignment ticked hide text
    // size, text lines and every other flag box, leaving Free Assignment alone.
    const bool codes = combo(SizingField::CodeSize)->currentIndex() > 0;
    QCheckBox* free = flagBox(kFreeAssignmentBit);
    setRowShown(free, codes);
    const bool freeNumbers = codes && free->isChecked();
    setRowShown(combo(SizingField::TextSize), !freeNumbers);
    setRowShown(combo(SizingField::TextLines), !freeNumbers);
    for (const FlagBox& f : m_flagBoxes) {
        if (f.box != free)
            setRowShown(f.box, !freeNumbers);
    }
    // Time Link is editable only while Store Time is ticked; here it is disabled, not cleared.
    flagBox(kTimeLinkBit)->setEnabled(flagBox(kStoreTimeBit)->isChecked());
}

void FileConfigDialog::storeTableTotals()
{
    // Reads the code size already written to the record, so B_ok_52Click stores the combos before
    // calling this.
    const bool codes = m_config.sizing(m_file, SizingField::CodeSize) != 0;
    if (codes && flagBox(kFreeAssignmentBit)->isChecked()) {
        // Replaces all flags of the file with Free Assignment alone, e.g. a ticked Store Time is
        // dropped.
        m_config.setFileFlags(m_file, 1 << kFreeAssignmentBit);
        m_config.setSizing(m_file, SizingField::TextLines, 0);
        // More than one period is cut to one; zero stays zero.
        if (m_config.sizing(m_file, SizingField::Periods) > 1)
            m_config.setSizing(m_file, SizingField::Periods, 1);
        return;
    }
    m_config.setFileFlag(m_file, kFreeAssignmentBit, false);
    // An unticked Store Time also clears Time Link, even if that box stayed ticked while disabled.
    if (!flagBox(kStoreTimeBit)->isChecked())
        m_config.setFileFlag(m_file, kTimeLinkBit, false);
}

// Electronic Journal: the text size belongs to the text format, the scan codes to the
// binary format with PLU codes.
void FileConfigDialog::wireJournal()
{
    // The journal's format combo is the one whose choice carries flagBit 0.
    for (const SizeCombo& c : m_combos) {
        if (c.choice.flagBit == kBinaryBit)
            connect(c.box, &QComboBox::currentIndexChanged, this, &FileConfigDialog::updateJournal);
    }
    updateJournal();
}

void FileConfigDialog::updateJournal()
{
    bool binary = false;
    for (const SizeCombo& c : m_combos) {
        if (c.choice.flagBit == kBinaryBit)
            binary = c.box->currentIndex() == 1;
    }
    setRowShown(combo(SizingField::LineSize), !binary);
    // The scan-code box shows only for a binary journal when the PLU file had a code size when
    // this dialog opened.
    setRowShown(flagBox(kJournalScanBit), binary && m_pluCodeSizeAtOpen != 0);
}

void FileConfigDialog::showPointer(int tab)
{
    const QList<int> pointers = tabPointers(m_config);
    // Out-of-range indices, such as -1 from an empty tab bar, are ignored.
    if (tab < 0 || tab >= pointers.size())
        return;
    m_shownPointer = pointers[tab];
    for (int period = 0; period < 4; ++period) {
        // Each selection is an 8-bit mask, bit n for row n: 0x81 ticks cc and cost.
        const std::uint8_t selection = m_layout.selection(period, m_shownPointer);
        for (int row = 0; row < 8; ++row)
            m_checks[row][period]->setChecked(selection & (1 << row));
    }
    if (m_storeManagement)
        m_storeManagement->setVisible(
            !uiText(TextId::StoreManagement).isEmpty() && m_shownPointer == ReportLayout::Standard);
    updateReportBoxes();
}

void FileConfigDialog::keepPointer()
{
    if (m_shownPointer < 0)
        return;
    for (int period = 0; period < 4; ++period) {
        std::uint8_t selection = 0;
        for (int row = 0; row < 8; ++row)
            selection |= m_checks[row][period]->isChecked() ? std::uint8_t(1 << row) : 0;
        m_layout.setSelection(period, m_shownPointer, selection);
    }
}

// Boxes the country preset, VBC or store management decide are shown but not editable.
void FileConfigDialog::updateReportBoxes()
{
    if (m_shownPointer < 0)
        return;
    const bool vbc = VbcForcing::reportBoxesLocked(m_config, m_file, m_shownPointer);
    const bool countryLocked = (m_shownPointer == ReportLayout::Standard
                                   && CountryPresets::standardSelectionLocked(m_config, m_file))
        || (m_shownPointer == ReportLayout::Clerk
            && CountryPresets::clerkSelectionLocked(m_config, m_file));
    const bool stock = m_storeManagement && m_storeManagement->isChecked();
    for (int period = 0; period < 4; ++period) {
        for (int row = 0; row < 8; ++row) {
            // Example: with store management on, the whole second-period column and the cost row
            // of every period are locked; country presets lock only period 1, and VBC locks every
            // box.
            const bool locked = vbc || (countryLocked && period == 0)
                || (stock && (period == kPeriod2 || row == kCostRow));
            m_checks[row][period]->setEnabled(!locked);
        }
    }
}

void FileConfigDialog::storeManagementClicked(bool on)
{
    // Flips rather than sets, so ticking and then unticking again reports no toggle.
    m_smToggled = !m_smToggled;
    for (int i = 0; i < 4; ++i) {
        QComboBox* box = combo(kStockSizes[i]);
        if (!box)
            continue;
        if (on) {
            // Each stock size remembers its index before being set to 0, and unticking restores
            // that index.
            m_remembered[i] = box->currentIndex();
            box->setCurrentIndex(0);
        } else {
            box->setCurrentIndex(m_remembered[i]);
        }
        box->setEnabled(!on);
    }
    if (on) {
        // The shown tab is kept first so the cost clearing below also covers edits not yet in
        // m_layout.
        keepPointer();
        // Cost is cleared in every period of every pointer, not only the visible ones; then period
        // 2 of the shown pointer is set to quantity alone.
        for (int period = 0; period < ReportLayout::Periods; ++period) {
            for (int pointer = 0; pointer < ReportLayout::Pointers; ++pointer)
                m_layout.setSelection(
                    period, pointer, m_layout.selection(period, pointer) & ~ReportLayout::Cost);
        }
        m_layout.setSelection(kPeriod2, m_shownPointer, ReportLayout::Quantity);
        // Reloads the boxes from the changed layout.
        showPointer(m_tabs->currentIndex());
    }
    updateReportBoxes();
}

void FileConfigDialog::checkRecords()
{
    // Checks only after an edit; clearing the modified flag stops a second editingFinished from
    // prompting again for the same text.
    if (!m_records->isModified())
        return;
    m_records->setModified(false);
    const auto [min, max] = recordRange(m_config, m_file, m_options.serviceMode);
    bool ok = false;
    const int value = m_records->text().trimmed().toInt(&ok);
    if (ok && value >= min && value <= max)
        return;
    m_app.prompter().show({ uiCaption(TextId::EntryError),
        uiText(TextId::ValueMustBeInRange) + QStringLiteral(": ") + QString::number(min)
            + QStringLiteral(" - ") + QString::number(max),
        Prompter::Icon::Warning, Prompter::Buttons::Ok, Prompter::Answer::Ok });
    // Clamps to the nearer bound, and text that is no number gets the minimum: with a range of 1
    // to 200, "abc" or "0" becomes 1 and "500" becomes 200.
    m_records->setText(QString::number(!ok || value < min ? min : max));
}

void FileConfigDialog::B_ok_52Click()
{
    checkRecords();
    bool ok = false;
    // If the field still holds no number, total sales, departments and tenders get one record and
    // other files none.
    int records = m_records->text().trimmed().toInt(&ok);
    if (!ok)
        records
            = (m_file == File::TotalSales || m_file == File::Departments || m_file == File::Tenders)
            ? 1
            : 0;
    m_config.setRecords(m_file, records);
    for (const SizeCombo& c : m_combos)
        FileConfigChoices::store(m_config, m_file, c.choice, c.box->currentIndex());
    for (const FlagBox& f : m_flagBoxes)
        FileConfigChoices::storeFlag(m_config, f.choice, f.box->isChecked());
    if (isTotalsFile(m_file))
        storeTableTotals();
    if (m_file == File::Plu) {
        // A binary journal keeps the scan codes of PLUs that get codes.
        const int codeSize = int(m_config.sizing(File::Plu, SizingField::CodeSize));
        // Example: a code size raised from 0 to 6 with a binary journal ticks the journal's
        // scan-code flag; removing codes leaves that flag as it is.
        if (codeSize != 0 && codeSize != m_pluCodeSizeAtOpen
            && m_config.fileFlag(File::Journal, kBinaryBit))
            m_config.setFileFlag(File::Journal, kJournalScanBit, true);
        // The store management box is built only for the PLU file, matching this branch.
        m_config.setFileFlag(File::Plu, kStoreManagementBit, m_storeManagement->isChecked());
    }
    if (m_file == File::Clerks) {
        // Clerks always get payment rates reset to zero; for Belgium flag bit 5 is also set.
        m_config.setSizing(File::Clerks, SizingField::PaymentRates, 0);
        if (m_config.countryId() == ApplicationConfig::CountryBelgium)
            m_config.setFileFlag(File::Clerks, 5, true);
    }
    // These three files always get their Reserved size reset to zero.
    if (m_file == 37 || m_file == 39 || m_file == 41)
        m_config.setSizing(m_file, SizingField::Reserved, 0);
    if (ApplicationConfig::hasReportLayout(m_file)) {
        // The shown tab's boxes go into m_layout first, or edits on the last tab would be lost.
        keepPointer();
        m_config.setReportLayout(m_file, m_layout);
    }
    accept();
}

void FileConfigDialog::B_cancel_53Click()
{
    // Asks before discarding, with No as the default; answering No keeps the dialog open.
    if (!m_app.prompter().askYesNo(
            uiCaption(TextId::Cancel), uiText(TextId::DiscardChanges), Prompter::Answer::No))
        return;
    // A cancelled dialog reports no store management toggle, since none of its changes reach the
    // record.
    m_smToggled = false;
    reject();
}

void FileConfigDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape takes the same confirmation as the Cancel button instead of QDialog's plain reject.
    if (event->key() == Qt::Key_Escape) {
        B_cancel_53Click();
        return;
    }
    if (event->key() == Qt::Key_F1 && m_options.help) {
        m_options.help(helpTopic(m_file));
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FileConfigDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Return and Enter in the records field are consumed, so the dialog's default button handling
    // never sees them.
    if (watched == m_records && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            checkRecords(); // Enter checks the records; it does not close the dialog
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FileConfigDialog::done(int result)
{
    // Every close path, OK, Cancel or closing the window, saves the placement under this file's
    // window id.
    WindowPlacement::store(m_app.windowPositions(), this, kWindowIdBase + m_file);
    QDialog::done(result);
}

} // namespace tillwise::store
