#pragma once

#include "store/ApplicationConfig.h"

#include <QDialog>

class QComboBox;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::store {

/// "Change Report Totalizer Sizes": the byte sizes of the customer-count, quantity and
/// amount totalizers of each report period.
class TotalizerSizesDialog final : public QDialog {
    Q_OBJECT
public:
    /// Edits `config` (written on OK only).
    TotalizerSizesDialog(
        base::AppContext& app, ApplicationConfig& config, QWidget* parent = nullptr);

    /// The combo of a row (0 customer count, 1 quantity, 2 amount, 3 currencies) and
    /// period (0..3).
    QComboBox* combo(int row, int period) const { return m_combos[row][period]; }

    void B_ok_52Click();

private:
    base::AppContext& m_app;
    ApplicationConfig& m_config;
    QComboBox* m_combos[4][4] = {};
};

} // namespace tillwise::store
