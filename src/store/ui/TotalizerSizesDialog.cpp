/*
 * Edits the report totalizer sizes of the configuration as a grid of combos, with one row per kind
 * and one column per report period. The constructor loads each combo from the configuration's
 * current sizes. B_ok_52Click reads them back, and for two-period model families it copies the
 * second period into the third and fourth. The configuration is written only on OK, and Cancel
 * leaves it untouched.
 */
#include "store/ui/TotalizerSizesDialog.h"

#include "base/AppContext.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/HelpKey.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::store {

namespace {
// Object name parts per row; row 1 in period 3 becomes "CB_qty3".
const char* const kRowNames[] = { "cc", "qty", "amt", "cur" };
constexpr int kRowTexts[] = { 78, 79, 80, 0 };
constexpr int kPeriodTexts[] = { 86, 87, 88, 89 };

// Model families '1' and '2' show only the first two periods.
bool twoPeriodFamily(const ApplicationConfig& config)
{
    return config.modelFamily() == '1' || config.modelFamily() == '2';
}
} // namespace

TotalizerSizesDialog::TotalizerSizesDialog(
    base::AppContext& app, ApplicationConfig& config, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_config(config)
{
    setObjectName(QStringLiteral("TReportSizes_68"));
    setWindowTitle(uiCaption(TextId::ChangeReportTotalizerSizes));
    auto* grid = new QGridLayout;
    const ReportTotalizerSizes sizes = config.reportTotalizerSizes();
    const bool twoPeriods = twoPeriodFamily(config);
    const int country = config.countryId();
    // For these countries the first period's combos are disabled but still read on OK, so their
    // loaded values are kept.
    const bool fixedFirstPeriod = country == ApplicationConfig::CountrySweden
        || country == ApplicationConfig::CountryBelgium
        || country == ApplicationConfig::CountryNorway;
    for (int period = 0; period < 4; ++period) {
        auto* label = new QLabel(uiCaption(kPeriodTexts[period]));
        label->setVisible(!(twoPeriods && period >= 2));
        grid->addWidget(label, 0, period + 1);
    }
    for (int row = 0; row < 4; ++row) {
        // The fourth row is built but always hidden.
        auto* label = new QLabel(row < 3 ? uiText(kRowTexts[row]) : QStringLiteral("C&urrencies"));
        label->setVisible(row < 3);
        grid->addWidget(label, row + 1, 0);
        for (int period = 0; period < 4; ++period) {
            auto* box = new QComboBox;
            box->setObjectName(
                QStringLiteral("CB_%1%2").arg(QLatin1String(kRowNames[row])).arg(period + 1));
            // The combo shows 0, 2, ... 16 bytes, and the stored size is the index. Example: a
            // stored 3 shows "6", and choosing "10" stores 5.
            for (int bytes = 0; bytes <= 16; bytes += 2)
                box->addItem(QString::number(bytes));
            box->setCurrentIndex(sizes.size(period, ReportTotalizerSizes::Kind(row)));
            box->setVisible(row < 3 && !(twoPeriods && period >= 2));
            box->setEnabled(!(fixedFirstPeriod && period == 0));
            grid->addWidget(box, row + 1, period + 1);
            m_combos[row][period] = box;
        }
    }
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(uiCaption(TextId::Ok), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("B_ok_52"));
    QPushButton* cancel
        = buttons->addButton(uiCaption(TextId::Cancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("B_cancel_53"));
    connect(ok, &QPushButton::clicked, this, &TotalizerSizesDialog::B_ok_52Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    HelpKey::attach(m_app, this, 404000);
}

void TotalizerSizesDialog::B_ok_52Click()
{
    ReportTotalizerSizes sizes = m_config.reportTotalizerSizes();
    // Only the three shown rows are read; the hidden fourth row keeps its loaded values.
    for (int row = 0; row < 3; ++row) {
        for (int period = 0; period < 4; ++period)
            sizes.setSize(period, ReportTotalizerSizes::Kind(row),
                std::uint8_t(m_combos[row][period]->currentIndex()));
    }
    // Period 2 is copied into periods 3 and 4 for all four kinds, the hidden row included, so the
    // hidden periods match the shown one.
    if (twoPeriodFamily(m_config)) {
        for (int row = 0; row < 4; ++row) {
            const auto kind = ReportTotalizerSizes::Kind(row);
            sizes.setSize(2, kind, sizes.size(1, kind));
            sizes.setSize(3, kind, sizes.size(1, kind));
        }
    }
    // The whole size record is written back at once, and only then is the dialog accepted.
    m_config.setReportTotalizerSizes(sizes);
    accept();
}

} // namespace tillwise::store
