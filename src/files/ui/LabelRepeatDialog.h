#pragma once

#include "files/ShelfLabels.h"

#include <QDialog>

class QCheckBox;
class QSpinBox;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::files {

/// The repetitions and scaling of the shelf labels: how often each label prints, the
/// scale, the height and width adjustment, the extra caption and the repetitions by stock
/// difference. OK keeps the settings for the rest of the editor's session.
class LabelRepeatDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int WindowId = 20;

    /// `extraCaption`: the PLU file has an extra caption column (else its box is hidden).
    LabelRepeatDialog(base::AppContext& app, const ShelfLabels::Settings& settings,
        bool extraCaption, QWidget* parent = nullptr);

    ShelfLabels::Settings settings() const;
    base::AppContext& m_app;
    QSpinBox* repetitions() const { return m_repetitions; }
    QSpinBox* scale() const { return m_scale; }
    QCheckBox* inventoryRepeat() const { return m_inventory; }
    QCheckBox* extraCaption() const { return m_extra; }

    void done(int result) override;

private:
    QSpinBox* m_repetitions = nullptr;
    QSpinBox* m_scale = nullptr;
    QSpinBox* m_height = nullptr;
    QSpinBox* m_width = nullptr;
    QCheckBox* m_extra = nullptr;
    QCheckBox* m_inventory = nullptr;
};

} // namespace tillwise::files
