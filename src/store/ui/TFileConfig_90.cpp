/*
 * Builds and runs the file-configuration dialog for one register file: a record-count field, size
 * combos, option check boxes and an 8×4 grid of report totalizer boxes whose contents switch with
 * a tab bar of report pointers. All edits stay in the widgets and in a private copy of the report
 * layout until OK, which writes records, sizes, flags and layout back into the ApplicationConfig;
 * a confirmed Cancel writes nothing. Tab changes must call keepPointer before showPointer, so the
 * grid is saved under the old pointer before the new pointer's bits are loaded. The model family
 * decides which tabs, periods, flags and size ranges appear.
 */
#include "store/ui/TFileConfig_90.h"

#include "common/Prompter.h"
#include "shell/UiTextTable.h"
#include "store/FileSizingLayout.h"
#include "store/ModelChoice.h"
#include "store/ModelLimits.h"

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
#include <QTabBar>
#include <QVBoxLayout>

namespace {
// File numbers that get special handling below.
constexpr int kDepartments = 3;
constexpr int kPlu = 4;
constexpr int kTenders = 8;
constexpr int kClerks = 6;
// Bit of the PLU file's flags that holds the store-management switch.
constexpr int kStoreManagementBit = 10;
// Row r of the grid is bit r of a selection byte, so "cc" is bit 0 and "cost" bit 7.
const char* const kRowNames[] = {"cc", "qty", "amt", "ret", "disc", "sur", "tax", "cost"};
constexpr int kRowTexts[] = {78, 79, 80, 81, 82, 83, 84, 85};
// Indexed by report pointer (0–6), not by tab position; tabPointers supplies the pointer for each
// tab.
const char* const kTabNames[] = {"Standard", "Clerk", "Salesperson", "TimeZone", "Day of Week", "Day of Month",
                                 "Date to Date"};

// Both ends are inclusive and each item's stored value equals its text; from > to gives an empty
// list.
QList<QPair<QString, int>> numbers(int from, int to)
{
    QList<QPair<QString, int>> items;
    for (int v = from; v <= to; ++v)
        items.append({QString::number(v), v});
    return items;
}

// "0", "2", ... "16": the stored value is the index.
QList<QPair<QString, int>> evenBytes()
{
    QList<QPair<QString, int>> items;
    for (int i = 0; i <= 8; ++i)
        items.append({QString::number(2 * i), i});
    return items;
}

// These families show only the first two of the four report periods and drop some department
// flags.
bool twoPeriodFamily(const ApplicationConfig& config)
{
    return config.modelFamily() == '1' || config.modelFamily() == '2';
}
}  // namespace

QPair<int, int> TFileConfig_90::recordRange(const ApplicationConfig& config, int file)
{
    const auto [min, max] = ModelChoice::recordRange(config, file);
    return {min, max};
}

// Family '2' has every pointer except 5; other families besides '1' have all seven.
QList<int> TFileConfig_90::tabPointers(const ApplicationConfig& config)
{
    const char family = config.modelFamily();
    if (family == '2')
        return {0, 1, 2, 3, 4, 6};
    if (family == '1') {
        // Family '1' examples: variant R with a nonzero salesperson limit gives {0, 1, 2, 3, 4,
        // 6}; a non-R model without salespersons gives {0, 1, 3, 6}.
        const int dayTab = config.isVariantR() ? 4 : 6;
        const bool salesperson = ModelLimits::limit(config, 7) != 0;
        QList<int> pointers = salesperson ? QList<int>{0, 1, 2, 3} : QList<int>{0, 1, 3};
        pointers << dayTab;
        // Keeps pointer 6 from being listed twice when it is already the day tab.
        if (dayTab != 6)
            pointers << 6;
        return pointers;
    }
    return {0, 1, 2, 3, 4, 5, 6};
}

TFileConfig_90::TFileConfig_90(ApplicationConfig& config, int file, QWidget* parent)
    : QDialog(parent), m_config(config), m_file(file)
{
    setObjectName(QStringLiteral("TFileConfig_90"));
    setWindowTitle(uiCaption(90) + QStringLiteral(": ") + uiCaption(FileSizingLayout::nameTextId(file)));
    auto* layout = new QVBoxLayout(this);

    auto* data = new QGroupBox(uiCaption(69));
    data->setObjectName(QStringLiteral("G_data_69"));
    auto* form = new QFormLayout(data);
    // The count is validated on editingFinished and, through the event filter, on Enter.
    m_records = new QLineEdit(QString::number(config.records(file)));
    m_records->setObjectName(QStringLiteral("E_records"));
    form->addRow(uiCaption(65), m_records);
    connect(m_records, &QLineEdit::editingFinished, this, &TFileConfig_90::checkRecords);
    // The filter swallows Enter in this field so it validates the value instead of reaching the
    // dialog.
    m_records->installEventFilter(this);
    layout->addWidget(data);
    // Each combo carries its caption in the "caption" property, read here to label its form row;
    // only combos the file has sizing for exist.
    buildSizeCombos();
    for (const SizeCombo& combo : m_combos)
        form->addRow(combo.box->property("caption").toString(), combo.box);

    struct Flag {
        const char* name;
        int bit;
        int text;
    };
    QList<Flag> flags;
    // Department bits 0 and 1 always appear; bit 2 only outside two-period families; bit 3 there
    // too and also on variant R.
    if (file == kDepartments) {
        flags = {{"CB_kp_99", 0, 99}, {"CB_group2_390", 1, 390}};
        if (!twoPeriodFamily(config))
            flags << Flag{"CB_action_391", 2, 391};
        if (!twoPeriodFamily(config) || config.isVariantR())
            flags << Flag{"C_condi", 3, 388};
    } else if (file == kPlu) {
        // Listed in display order, not bit order; bit 2 is left out on family '1'.
        flags = {{"CB_link_150", 6, 150}, {"CB_kp_99", 5, 99},       {"CB_group2_390", 9, 390},
                 {"CB_action_391", 7, 391}, {"CB_dept2_392", 8, 392}, {"CB_options_151", 1, 151},
                 {"CB_print_152", 0, 152}, {"CB_tax_153", 3, 153},   {"CB_special_154", 4, 154}};
        if (config.modelFamily() != '1')
            flags << Flag{"CB_limit_383", 2, 383};
    }
    for (const Flag& flag : flags) {
        auto* box = new QCheckBox(uiCaption(flag.text));
        box->setObjectName(QLatin1String(flag.name));
        box->setChecked(config.fileFlag(file, flag.bit));
        form->addRow(box);
        // OK walks these pairs to write each box back to its bit.
        m_flagBoxes.append({box, flag.bit});
    }

    m_report = new QGroupBox(uiCaption(70));
    m_report->setObjectName(QStringLiteral("G_report_70"));
    auto* reportLayout = new QVBoxLayout(m_report);
    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("RepPointer"));
    for (int pointer : tabPointers(config))
        m_tabs->addTab(QLatin1String(kTabNames[pointer]));
    reportLayout->addWidget(m_tabs);
    auto* grid = new QGridLayout;
    const bool twoPeriods = twoPeriodFamily(config);
    for (int period = 0; period < 4; ++period) {
        // Texts 86–89 head period columns 1–4; column 0 holds the row labels.
        auto* label = new QLabel(uiText(86 + period));
        // Periods 3 and 4 are hidden, not omitted: their boxes still load and save bits, so the
        // stored values of hidden periods pass through OK unchanged.
        label->setVisible(!(twoPeriods && period >= 2));
        grid->addWidget(label, 0, period + 1);
    }
    for (int row = 0; row < 8; ++row) {
        grid->addWidget(new QLabel(uiText(kRowTexts[row])), row + 1, 0);
        for (int period = 0; period < 4; ++period) {
            auto* box = new QCheckBox;
            box->setObjectName(QStringLiteral("C_%1%2").arg(QLatin1String(kRowNames[row])).arg(period + 1));
            box->setVisible(!(twoPeriods && period >= 2));
            grid->addWidget(box, row + 1, period + 1);
            m_checks[row][period] = box;
        }
    }
    reportLayout->addLayout(grid);
    layout->addWidget(m_report);
    // Without a report layout, m_shownPointer stays -1 and keepPointer does nothing, and OK skips
    // the layout as well.
    const bool hasReport = ApplicationConfig::hasReportLayout(file);
    m_report->setVisible(hasReport);
    if (hasReport) {
        m_layout = config.reportLayout(file);
        showPointer(0);
        // currentChanged fires after the tab has moved, but m_shownPointer still names the old
        // pointer, so keepPointer saves the grid there before showPointer loads the new one.
        connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) {
            keepPointer();
            showPointer(tab);
        });
    }

    if (file == kPlu) {
        m_storeManagement = new QCheckBox(uiCaption(1249));
        m_storeManagement->setObjectName(QStringLiteral("C_sm"));
        m_smAtOpen = config.fileFlag(kPlu, kStoreManagementBit);
        m_storeManagement->setChecked(m_smAtOpen);
        // Hidden when text 1249 is empty, yet still created, so OK still writes its state.
        m_storeManagement->setVisible(!uiText(1249).isEmpty());
        reportLayout->addWidget(m_storeManagement);
        connect(m_storeManagement, &QCheckBox::clicked, this, &TFileConfig_90::storeManagementClicked);
    }

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(uiCaption(52), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("B_ok_52"));
    QPushButton* cancel = buttons->addButton(uiCaption(53), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("B_cancel_53"));
    // Auto-default is off so that Enter never presses OK or Cancel.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TFileConfig_90::B_ok_52Click);
    connect(cancel, &QPushButton::clicked, this, &TFileConfig_90::B_cancel_53Click);
    layout->addWidget(buttons);
}

// Skips fields the file has no sizing for. values runs parallel to the items so OK can turn the
// selected index back into a stored value; a stored value missing from the items leaves index 0
// selected.
void TFileConfig_90::addSizeCombo(SizingField field, const QString& name, const QString& caption,
                                  const QList<QPair<QString, int>>& items)
{
    if (!ApplicationConfig::hasSizing(m_file, field))
        return;
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->setProperty("caption", caption);
    QList<int> values;
    const int current = int(m_config.sizing(m_file, field));
    int index = 0;
    for (const auto& [text, value] : items) {
        box->addItem(text);
        if (value == current)
            index = int(values.size());
        values << value;
    }
    box->setCurrentIndex(index);
    m_combos.append({field, box, values});
}

void TFileConfig_90::buildSizeCombos()
{
    const bool twelve = m_config.pricesOf12Digits();
    const int country = m_config.countryId();
    const bool fiscalLinks = country == ApplicationConfig::CountrySweden ||
                             country == ApplicationConfig::CountryBelgium ||
                             country == ApplicationConfig::CountryNorway;
    QList<QPair<QString, int>> levels;
    // Family '1' offers 1–4 price levels; others 15 with 12-digit prices, else 20.
    const int maxLevels = m_config.modelFamily() == '1' ? 4 : (twelve ? 15 : 20);
    for (int i = 1; i <= maxLevels; ++i)
        levels.append({QString::number(i), i});
    addSizeCombo(SizingField::CaptionSize, QStringLiteral("CB_caption"), QStringLiteral("Caption Size"), numbers(0, 25));
    addSizeCombo(SizingField::ExtraCaptionSize, QStringLiteral("CB_extra_389"), uiCaption(389), numbers(0, 25));
    addSizeCombo(SizingField::CodeSize, QStringLiteral("CB_code_92"), uiCaption(92), evenBytes());
    addSizeCombo(SizingField::PriceSize, QStringLiteral("CB_price_93"), uiCaption(93), numbers(0, twelve ? 5 : 4));
    addSizeCombo(SizingField::PriceLevels, QStringLiteral("CB_levels_94"), uiCaption(94), levels);
    addSizeCombo(SizingField::CostPriceSize, QStringLiteral("CB_cost_95"), uiCaption(95), numbers(0, twelve ? 5 : 4));
    addSizeCombo(SizingField::InventoryQuantitySize, QStringLiteral("CB_invq_96"), uiCaption(96), evenBytes());
    addSizeCombo(SizingField::InventoryAmountSize, QStringLiteral("CB_inva_97"), uiCaption(97), evenBytes());
    addSizeCombo(SizingField::InventoryMinimumSize, QStringLiteral("CB_invm_98"), uiCaption(98), evenBytes());
    addSizeCombo(SizingField::RegularBreakPoints, QStringLiteral("CB_regular"), QStringLiteral("Regular Break Points"),
                 numbers(0, 50));
    addSizeCombo(SizingField::IrregularBreakPoints, QStringLiteral("CB_irregular"),
                 QStringLiteral("Irregular Break Points"), numbers(0, 50));
    // Sweden, Belgium and Norway need at least 12 report links.
    addSizeCombo(SizingField::ReportLinks, QStringLiteral("CB_links_143"), uiCaption(143),
                 numbers(fiscalLinks ? 12 : 0, 38));
    addSizeCombo(SizingField::TextLines, QStringLiteral("CB_lines_141"), uiCaption(141), numbers(0, 99));
    addSizeCombo(SizingField::TextSize, QStringLiteral("CB_textsize_140"), uiCaption(140), numbers(0, 40));
    addSizeCombo(SizingField::Keystrokes, QStringLiteral("CB_keys_351"), uiCaption(351), numbers(0, 99));
    // File 25 allows at most 12 items.
    addSizeCombo(SizingField::Items, QStringLiteral("CB_items_352"), uiCaption(352),
                 numbers(0, m_file == 25 ? 12 : 99));
    addSizeCombo(SizingField::Steps, QStringLiteral("CB_steps"), QStringLiteral("Steps"), numbers(0, 10));
    if (m_file == kClerks && m_config.modelFamily() != '1') {
        // "0", "2" ... "32": indexes above 8 are stored as index - 8 with flag bit6.
        QList<QPair<QString, int>> times;
        // 17 items "0" to "32" with value i, while the stored size only reaches 8.
        for (int i = 0; i <= 16; ++i)
            times.append({QString::number(2 * i), i});
        addSizeCombo(SizingField::SignOnTimes, QStringLiteral("CB_signon"), QStringLiteral("Sign On/Off Times"), times);
        // addSizeCombo matched the raw stored value, so with bit 6 set it is re-selected 8 higher:
        // stored 3 becomes index 11, shown as "22". The last-entry check guards the case where the
        // file has no sign-on sizing and no combo was added.
        if (!m_combos.isEmpty() && m_combos.last().field == SizingField::SignOnTimes && m_config.fileFlag(kClerks, 6))
            m_combos.last().box->setCurrentIndex(int(m_config.sizing(kClerks, SizingField::SignOnTimes)) + 8);
        addSizeCombo(SizingField::ReportTimePeriods, QStringLiteral("CB_periods"), QStringLiteral("Report Time Periods"),
                     numbers(0, 4));
    }
}

// An out-of-range tab such as -1 is ignored; bit r of each period's selection byte sets row r.
void TFileConfig_90::showPointer(int tab)
{
    const QList<int> pointers = tabPointers(m_config);
    if (tab < 0 || tab >= pointers.size())
        return;
    m_shownPointer = pointers[tab];
    for (int period = 0; period < 4; ++period) {
        const std::uint8_t selection = m_layout.selection(period, m_shownPointer);
        for (int row = 0; row < 8; ++row)
            m_checks[row][period]->setChecked(selection & (1 << row));
    }
}

// Packs row r into bit r per period; does nothing before the first showPointer.
void TFileConfig_90::keepPointer()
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

// m_smToggled flips on every click, so it is true only after an odd number of clicks. Switching on
// remembers the four combos' indexes, forces them to the first entry and disables them; switching
// off restores the remembered indexes and enables them again.
void TFileConfig_90::storeManagementClicked(bool on)
{
    m_smToggled = !m_smToggled;
    const SizingField sizes[] = {SizingField::CostPriceSize, SizingField::InventoryQuantitySize,
                                 SizingField::InventoryAmountSize, SizingField::InventoryMinimumSize};
    for (int i = 0; i < 4; ++i) {
        for (SizeCombo& combo : m_combos) {
            if (combo.field != sizes[i])
                continue;
            if (on) {
                m_remembered[i] = combo.box->currentIndex();
                combo.box->setCurrentIndex(0);
            } else {
                combo.box->setCurrentIndex(m_remembered[i]);
            }
            combo.box->setEnabled(!on);
        }
    }
    // On forces the cost row off in every period and leaves only the qty row checked in period 2;
    // that column and the cost row then stay locked while on.
    if (on) {
        m_checks[7][0]->setChecked(false);
        for (int row = 0; row < 8; ++row)
            m_checks[row][1]->setChecked(row == 1);
        m_checks[7][2]->setChecked(false);
        m_checks[7][3]->setChecked(false);
    }
    for (int row = 0; row < 8; ++row)
        m_checks[row][1]->setEnabled(!on);
    for (int period = 0; period < 4; ++period)
        m_checks[7][period]->setEnabled(!on);
}

// Only runs when the text changed since the last check. The modified flag is cleared first, so the
// editingFinished raised when the warning takes focus returns early instead of warning twice.
void TFileConfig_90::checkRecords()
{
    if (!m_records->isModified())
        return;
    m_records->setModified(false);
    const auto [min, max] = recordRange(m_config, m_file);
    bool ok = false;
    const int value = m_records->text().trimmed().toInt(&ok);
    if (ok && value >= min && value <= max)
        return;
    Prompter::current().show({uiCaption(206),
                              uiText(207) + QStringLiteral(": ") + QString::number(min) + QStringLiteral(" - ") +
                                  QString::number(max),
                              Prompter::Icon::Warning, Prompter::Buttons::Ok, Prompter::Answer::Ok});
    // Non-numbers and values below the range become min, values above it max: with 1–200, "abc"
    // gives 1 and "500" gives 200.
    m_records->setText(QString::number(!ok || value < min ? min : max));
}

void TFileConfig_90::B_ok_52Click()
{
    checkRecords();
    bool ok = false;
    int records = m_records->text().trimmed().toInt(&ok);
    // If the text still does not parse, files 1, 3 and 8 get 1 record and all others 0.
    if (!ok)
        records = (m_file == 1 || m_file == kDepartments || m_file == kTenders) ? 1 : 0;
    m_config.setRecords(m_file, records);
    for (const SizeCombo& combo : m_combos) {
        const int index = combo.box->currentIndex();
        if (index < 0 || index >= combo.values.size())
            continue;
        if (combo.field == SizingField::SignOnTimes) {
            // Index 12 ("24") is stored as 4 with bit 6 set; index 8 is stored as 8 with bit 6
            // cleared.
            m_config.setSizing(m_file, combo.field, index > 8 ? index - 8 : index);
            m_config.setFileFlag(m_file, 6, index > 8);
            continue;
        }
        m_config.setSizing(m_file, combo.field, combo.values[index]);
    }
    for (const auto& [box, bit] : m_flagBoxes)
        m_config.setFileFlag(m_file, bit, box->isChecked());
    if (m_storeManagement)
        m_config.setFileFlag(kPlu, kStoreManagementBit, m_storeManagement->isChecked());
    // Belgian clerk files always get flag bit 5 set on OK, whatever was shown.
    if (m_file == kClerks && m_config.countryId() == ApplicationConfig::CountryBelgium)
        m_config.setFileFlag(kClerks, 5, true);
    // Files 37, 39 and 41 have their Reserved sizing zeroed on every OK.
    if (m_file == 37 || m_file == 39 || m_file == 41)
        m_config.setSizing(m_file, SizingField::Reserved, 0);
    if (ApplicationConfig::hasReportLayout(m_file)) {
        // Saves the current tab's boxes, which no tab change has stored yet.
        keepPointer();
        m_config.setReportLayout(m_file, m_layout);
    }
    accept();
}

void TFileConfig_90::B_cancel_53Click()
{
    // The default answer is No; answering No keeps the dialog open and loses nothing.
    if (!Prompter::current().askYesNo(uiCaption(53), uiText(200), Prompter::Answer::No))
        return;
    // Cleared so the caller sees no store-management change after a cancel.
    m_smToggled = false;
    reject();
}

void TFileConfig_90::keyPressEvent(QKeyEvent* event)
{
    // Escape goes through the same confirmation instead of QDialog's direct reject.
    if (event->key() == Qt::Key_Escape) {
        B_cancel_53Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFileConfig_90::eventFilter(QObject* watched, QEvent* event)
{
    // Only Enter in the records field is consumed; every other key and widget passes through.
    if (watched == m_records && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            checkRecords();  // Enter checks the records; it does not close the dialog
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
