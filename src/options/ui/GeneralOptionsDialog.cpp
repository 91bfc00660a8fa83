/*
 * Edits a configuration's logo sizes, zone counts and switch bits through combo boxes and check
 * boxes built from two tables plus three VBC check boxes. Every control is stored in `m_combos` or
 * `m_flags` under its text id, so `vbcToggled` and `accept` look controls up by the same ids used
 * to create them. Logo, zone and general-switch settings whose text is empty are hidden and left
 * as loaded on OK. OK, Cancel and the window's close button all end in `accept` or `reject`, which
 * set `m_closing` so `closeEvent` lets the window go.
 */
#include "options/ui/GeneralOptionsDialog.h"

#include "base/AppContext.h"
#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/DialogButtons.h"
#include "base/ui/HelpKey.h"
#include "base/ui/WindowPlacement.h"
#include "store/ApplicationConfig.h"
#include "store/CountryPresets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::options {

namespace {

// Key under which this dialog's position and size are restored in the constructor and stored on OK
// or Cancel.
constexpr int WindowId = 4;

/// A zone count setting: its text id, configuration byte and largest count.
struct ZoneCount {
    int textId;
    int offset;
    int maximum;
    const char* name;
};
// Each row becomes a combo offering 0..maximum; the chosen index is written back as the
// configuration byte at `offset`, so index and count are the same number.
constexpr ZoneCount kZoneCounts[] = {
    { 366, 2354, 48, "CB_time_366" },
    { 367, 2499, 7, "CB_dow_367" },
    { 368, 2514, 31, "CB_dom_368" },
    { 369, 2577, 12, "CB_date_369" },
};

/// A `generalFlags` switch: its text id, bit and control name.
struct GeneralSwitch {
    int textId;
    ApplicationConfig::GeneralFlag bit;
    const char* name;
};
// Each row becomes a check box whose state is written back into the matching `generalFlags` bit,
// unless its text is empty.
constexpr GeneralSwitch kSwitches[] = {
    { 450, ApplicationConfig::PricesOf12Digits, "CBox_price12_450" },
    { 555, ApplicationConfig::NonResettableGrandTotal, "CBox_NRGT_555" },
    { 926, ApplicationConfig::Period3And4ForBackup, "CBox_Backup_926" },
    { 927, ApplicationConfig::ValidationCounter, "CBox_ValidCount_927" },
    { 1024, ApplicationConfig::BelgianTicketCode, "CBox_TicketCode_1024" },
    { 1210, ApplicationConfig::DailyReceiptTotals, "CBox_Receipt_1210" },
};

// Gives maximum + 1 entries starting at zero, e.g. numbers(3) is "0", "1", "2", "3", so a combo's
// index equals the count it shows.
QStringList numbers(int maximum)
{
    QStringList list;
    for (int n = 0; n <= maximum; ++n)
        list << QString::number(n);
    return list;
}

} // namespace

GeneralOptionsDialog::GeneralOptionsDialog(
    base::AppContext& app, ApplicationConfig& config, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_config(config)
{
    setWindowTitle(uiCaption(TextId::GeneralOptions));
    auto* form = new QFormLayout;
    const QString off = uiText(TextId::NotActive);
    const QStringList graphic = { off, "120 x 90", "240 x 90", "288 x 216", "576 x 216",
        "432 x 216", "576 x 90", "384 x 90" };
    const QStringList screen = { off, "128 x 64", "192 x 32", "192 x 64", "320 x 240" };
    // The stored value is clamped to the last entry so the index stays inside the list: a stored 9
    // shows as index 7, "384 x 90", and OK writes 7.
    addCombo("CB_logo1", 365, graphic, qMin<int>(config.graphicLogo(), 7), form);
    addCombo("CB_logo2", 419, graphic, qMin<int>(config.graphicLogo2(), 7), form);
    addCombo("CB_logo3", 420, screen, qMin<int>(config.screenLogo(), 4), form);

    const char family = config.modelFamily();
    const char variant = config.modelVariant();
    for (const ZoneCount& zone : kZoneCounts) {
        QComboBox* box = addCombo(zone.name, zone.textId, numbers(zone.maximum),
            qMin<int>(config.u8(zone.offset), zone.maximum), form);
        // Family '1' hides the day-of-week count unless the variant is 'R'; families '1' and '2'
        // hide the day-of-month count. Hiding only affects display: `accept` still writes these
        // bytes back, with their clamped loaded index, when their text is non-empty.
        const bool hidden = (zone.textId == 367 && family == '1' && variant != 'R')
            || (zone.textId == 368 && (family == '1' || family == '2'));
        if (hidden) {
            box->hide();
            if (QWidget* label = form->labelForField(box))
                label->hide();
        }
    }

    auto* flags = new QVBoxLayout;
    for (const GeneralSwitch& sw : kSwitches)
        addFlag(sw.name, sw.textId, config.generalFlag(sw.bit), flags);
    addFlag(
        "CBox_VBC_Activated_1640", 1640, config.configFlag(ApplicationConfig::VbcActivated), flags);
    addFlag("CBox_VBC_Article_1641", 1641,
        config.configFlag(ApplicationConfig::VbcArticleReportByClerk), flags);
    addFlag("CBox_VBC_Profit_1642", 1642, config.configFlag(ApplicationConfig::VbcProfit), flags);

    // The country presets force these two flags.
    if (CountryPresets::preset(config) != CountryPresets::Preset::None) {
        // When a country preset applies, these two boxes keep their loaded state but cannot be
        // changed; `accept` still writes that state back.
        m_flags[555]->setEnabled(false);
        m_flags[1210]->setEnabled(false);
    }
    // Run once before connecting so the VBC-dependent boxes start in a consistent state; the
    // `setChecked` calls here can fire `markChanged`.
    vbcToggled();
    connect(m_flags[1640], &QCheckBox::toggled, this, &GeneralOptionsDialog::vbcToggled);

    QHBoxLayout* buttons = DialogButtons::okCancelHelp(this);
    auto* columns = new QHBoxLayout;
    columns->addLayout(form);
    columns->addLayout(flags);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    // Cleared because the initial `vbcToggled` may already have marked the dialog as changed.
    m_changed = false;
    HelpKey::attach(m_app, this, 403000);
    WindowPlacement::restore(m_app.windowPositions(), this, WindowId, QSize(520, 360));
}

QComboBox* GeneralOptionsDialog::addCombo(
    const char* name, int textId, const QStringList& items, int current, QFormLayout* form)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    box->setCurrentIndex(current);
    form->addRow(uiText(textId), box);
    // A row whose text is empty is hidden together with its label and is skipped by `accept`.
    if (uiText(textId).isEmpty()) {
        box->hide();
        if (QWidget* label = form->labelForField(box))
            label->hide();
    }
    // Connected after `setCurrentIndex`, so the initial selection does not count as a change.
    connect(box, &QComboBox::currentIndexChanged, this, &GeneralOptionsDialog::markChanged);
    m_combos[textId] = box;
    return box;
}

// The initial `setChecked` also happens before the connect, so it does not mark a change either.
QCheckBox* GeneralOptionsDialog::addFlag(const char* name, int textId, bool on, QVBoxLayout* layout)
{
    auto* box = new QCheckBox(uiText(textId), this);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(on);
    box->setVisible(!uiText(textId).isEmpty());
    layout->addWidget(box);
    connect(box, &QCheckBox::toggled, this, &GeneralOptionsDialog::markChanged);
    m_flags[textId] = box;
    return box;
}

// With VBC off, the article and profit boxes are cleared and locked; with VBC on, the
// backup-period box (926) is cleared and locked instead, so the two groups never end up checked
// together.
void GeneralOptionsDialog::vbcToggled()
{
    const bool vbc = m_flags[1640]->isChecked();
    for (int id : { 1641, 1642 }) {
        if (!vbc)
            m_flags[id]->setChecked(false);
        m_flags[id]->setEnabled(vbc);
    }
    if (vbc)
        m_flags[926]->setChecked(false);
    m_flags[926]->setEnabled(!vbc);
}

void GeneralOptionsDialog::accept()
{
    const auto written = [](int textId) { return !uiText(textId).isEmpty(); };
    if (written(365))
        m_config.setGraphicLogo(m_combos[365]->currentIndex());
    if (written(419))
        m_config.setGraphicLogo2(m_combos[419]->currentIndex());
    if (written(420))
        m_config.setScreenLogo(m_combos[420]->currentIndex());
    for (const ZoneCount& zone : kZoneCounts) {
        if (written(zone.textId))
            m_config.setU8(zone.offset, std::uint8_t(m_combos[zone.textId]->currentIndex()));
    }
    for (const GeneralSwitch& sw : kSwitches) {
        if (written(sw.textId))
            m_config.setGeneralFlag(sw.bit, m_flags[sw.textId]->isChecked());
    }
    // Only the `KeptAsLoaded` bits survive from the loaded flags; the three VBC bits are rebuilt
    // from the boxes, and checking VBC also sets every `KeptAsLoaded` bit.
    std::uint16_t flags = m_config.configFlags() & ApplicationConfig::KeptAsLoaded;
    if (m_flags[1640]->isChecked())
        flags |= ApplicationConfig::KeptAsLoaded | ApplicationConfig::VbcActivated;
    if (m_flags[1641]->isChecked())
        flags |= ApplicationConfig::VbcArticleReportByClerk;
    if (m_flags[1642]->isChecked())
        flags |= ApplicationConfig::VbcProfit;
    m_config.setConfigFlags(flags);
    m_closing = true;
    WindowPlacement::store(m_app.windowPositions(), this, WindowId);
    QDialog::accept();
}

void GeneralOptionsDialog::reject()
{
    // Defaults to No; declining keeps the dialog open with its edits.
    if (!m_app.prompter().askYesNo(
            uiCaption(TextId::Cancel), uiText(TextId::DiscardChanges), Prompter::Answer::No))
        return;
    m_closing = true;
    WindowPlacement::store(m_app.windowPositions(), this, WindowId);
    QDialog::reject();
}

// Closing the window is routed through `reject`, so it asks the same question as Cancel; once
// `accept` or `reject` has set `m_closing`, the event is let through.
void GeneralOptionsDialog::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    event->ignore();
    reject();
}

} // namespace tillwise::options
