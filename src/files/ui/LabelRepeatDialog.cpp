/*
 * A dialog that edits the shelf label settings: repetitions, scale, height and width adjustments,
 * the extra caption and the inventory repeat. The constructor loads the widgets from the given
 * settings and restores the stored window placement. settings() reads all six values back, and
 * done stores the placement when the dialog closes.
 */
#include "files/ui/LabelRepeatDialog.h"

#include "base/AppContext.h"
#include "base/UiTextTable.h"
#include "base/ui/DialogButtons.h"
#include "base/ui/WindowPlacement.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::files {

namespace {
// Builds a named spin box. The range is set before the value, so a stored value outside the range
// is clamped to it; for example, a scale of 600 shows as 500.
QSpinBox* spin(QWidget* parent, const char* name, int minimum, int maximum, int step, int value)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    box->setValue(value);
    return box;
}
} // namespace

LabelRepeatDialog::LabelRepeatDialog(base::AppContext& app, const ShelfLabels::Settings& settings,
    bool extraCaption, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
{
    setObjectName(QStringLiteral("TPrintRepeatDialog"));
    setWindowTitle(uiTextOr(1388, "Repetitions and scaling of one label"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    m_repetitions = spin(this, "UpDown_Repeat", 1, 9999, 1, settings.repetitions);
    form->addRow(uiTextOr(1387, "Label printing repetitions:"), m_repetitions);
    m_scale = spin(this, "UpDown_Scale", 25, 500, 5, settings.scalePercent);
    form->addRow(uiTextOr(1389, "Scalingfactor in Percent:"), m_scale);
    auto* adjust = new QGroupBox(uiTextOr(1399, "Print Adjustment"), this);
    auto* adjustForm = new QFormLayout(adjust);
    m_height = spin(adjust, "UpDown_Height", -50, 50, 5, settings.heightAdjust);
    adjustForm->addRow(uiTextOr(1400, "Adjustment Height (mm)"), m_height);
    m_width = spin(adjust, "UpDown_Width", -50, 50, 5, settings.widthAdjust);
    adjustForm->addRow(uiTextOr(1401, "Adjustment Width (mm)"), m_width);
    layout->addWidget(adjust);
    m_extra = new QCheckBox(uiTextOr(1473, "print extra caption"), this);
    m_extra->setObjectName(QStringLiteral("CheckBox_ExtraCaption"));
    // Without an extra caption column the box is hidden and unchecked, so settings() returns false
    // for it whatever the stored choice was.
    m_extra->setChecked(settings.extraCaption && extraCaption);
    m_extra->setVisible(extraCaption);
    layout->addWidget(m_extra);
    m_inventory = new QCheckBox(uiTextOr(1474, "Inventory dif. repeat"), this);
    m_inventory->setObjectName(QStringLiteral("CheckBox_InventoryRepeat"));
    m_inventory->setChecked(settings.inventoryRepeat);
    layout->addWidget(m_inventory);
    layout->addStretch(1);
    layout->addLayout(DialogButtons::okCancel(this));
    // This is set explicitly because setChecked above ran before the connection and sent it no
    // signal. The repetitions value is still returned while the box is disabled.
    m_repetitions->setEnabled(!settings.inventoryRepeat);
    connect(m_inventory, &QCheckBox::toggled, m_repetitions, &QWidget::setDisabled);
    WindowPlacement::restore(m_app.windowPositions(), this, WindowId, QSize(260, 365));
}

ShelfLabels::Settings LabelRepeatDialog::settings() const
{
    ShelfLabels::Settings s;
    s.repetitions = m_repetitions->value();
    s.scalePercent = m_scale->value();
    s.heightAdjust = m_height->value();
    s.widthAdjust = m_width->value();
    s.extraCaption = m_extra->isChecked();
    s.inventoryRepeat = m_inventory->isChecked();
    return s;
}

void LabelRepeatDialog::done(int result)
{
    // done is reached from OK, Cancel and Escape alike, so the position is saved whichever way the
    // dialog closes.
    WindowPlacement::store(m_app.windowPositions(), this, WindowId);
    QDialog::done(result);
}

} // namespace tillwise::files
