/*
 * Fills and lays out the register-information panel from labels found by object name. showInfo
 * writes the localized captions and the given values, measures each label's text, hands those
 * sizes to CrInfoLayout::compute and applies the returned rectangles and panel size. hideInfo
 * hides the panel and empties the two value labels so stale register data is not shown later.
 */
#include "shell/ui/CrInfoPanel.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "shell/CrInfoLayout.h"

#include <QFrame>
#include <QLabel>

using namespace tillwise::base;

namespace tillwise::shell {

namespace {
/// The width the label needs for its text (the text's bounding box, which may be a pixel
/// wider than its advance).
int textWidth(const QLabel* label)
{
    // An empty label counts as zero width, so a missing firmware or serial value takes no room in
    // the computed layout.
    return label->text().isEmpty() ? 0 : label->sizeHint().width();
}
} // namespace

CrInfoPanel::CrInfoPanel(QFrame* panel)
    : m_panel(panel)
{
}

QLabel* CrInfoPanel::child(const char* name) const
{
    // Returns null when no label has that name. Every caller except the warning-picture lookup
    // dereferences the result unchecked, so those labels must exist in the panel.
    return m_panel->findChild<QLabel*>(QString::fromLatin1(name));
}

void CrInfoPanel::showInfo(
    const QString& firmware, const QString& serial, bool serialCaption, bool update)
{
    QLabel* firmwareCaption = child("Label_Firmware");
    QLabel* serialCaptionLabel = child("Label_Serial");
    QLabel* firmwareValue = child("Label_FirmwareInfo");
    QLabel* serialValue = child("Label_SerialInfo");
    QLabel* updateLabel = child("Label_Update");
    QLabel* warning = child("Image_UpdateWarning");

    // The captions fall back to the given English text when the UI text table has no entry. They
    // are set before measuring, so the widths follow the current language.
    firmwareCaption->setText(uiCaptionOr(TextId::RegisterFirmwareVersion, "CR-Firmware-Version:"));
    serialCaptionLabel->setText(uiCaptionOr(TextId::RegisterSerialNumber, "CR Serial Number:"));
    updateLabel->setText(uiCaptionOr(TextId::UpdateAvailable, "Update available"));
    firmwareValue->setText(firmware);
    serialValue->setText(serial);

    // The measurements are taken after all texts are set. The update label keeps its current left
    // edge, and its height equals the caption font's line height.
    CrInfoLayout::Input in;
    in.firmwareCaptionWidth = textWidth(firmwareCaption);
    in.serialCaptionWidth = textWidth(serialCaptionLabel);
    in.firmwareValueWidth = textWidth(firmwareValue);
    in.serialValueWidth = textWidth(serialValue);
    in.labelHeight = firmwareCaption->fontMetrics().height();
    in.updateLeft = updateLabel->x();
    in.updateWidth = textWidth(updateLabel);
    in.updateHeight = in.labelHeight;
    in.showUpdate = update;
    const CrInfoLayout::Result out = CrInfoLayout::compute(in);

    firmwareCaption->setGeometry(out.firmwareCaption);
    serialCaptionLabel->setGeometry(out.serialCaption);
    firmwareValue->setGeometry(out.firmwareValue);
    serialValue->setGeometry(out.serialValue);
    // The serial caption is hidden rather than removed, so the computed geometry still reserves
    // its place.
    serialCaptionLabel->setVisible(serialCaption);
    updateLabel->setVisible(update);
    // The warning picture is optional and follows the update label's visibility.
    if (warning)
        warning->setVisible(update);
    if (update)
        updateLabel->setGeometry(out.update);
    m_panel->resize(out.panelWidth, out.panelHeight);
    m_panel->show();
}

void CrInfoPanel::hideInfo()
{
    m_panel->hide();
    child("Label_FirmwareInfo")->clear();
    child("Label_SerialInfo")->clear();
}

} // namespace tillwise::shell
