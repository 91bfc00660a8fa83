/*
 * Builds the serial-line controls shared by the connection dialogs and fills them from stored
 * settings. The constructor creates the port box, the eight-entry baud list and the scan check
 * box, and ties the check box to a refill of the port box; load() then shows one settings record.
 */
#include "comms/ui/SerialFields.h"

#include "base/SettingsRecord.h"
#include "comms/ui/ComPortBox.h"

#include <QCheckBox>
#include <QComboBox>

using namespace tillwise::base;

namespace tillwise::comms {

SerialFields::SerialFields(const ComPortTable& ports, const QString& autoScanName, QWidget* parent)
    : m_comPort(new ComPortBox(ports, parent))
    , m_baud(new QComboBox(parent))
    , m_autoScan(new QCheckBox(parent))
{
    m_comPort->setObjectName(QStringLiteral("CB_comport"));
    m_baud->setObjectName(QStringLiteral("CB_baudrate"));
    for (const char* rate : { "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200" })
        m_baud->addItem(QString::fromLatin1(rate));
    m_autoScan->setObjectName(autoScanName);
    ComPortBox* comPort = m_comPort;
    // The lambda holds the box pointer, not this, and the box is the connection's context; the
    // selected port is kept across the refill, with 0xFFFF refilled as index 0.
    QObject::connect(m_autoScan, &QCheckBox::toggled, comPort, [comPort](bool on) {
        const std::uint16_t selected = comPort->selectedPort();
        comPort->fill(on, selected == 0xFFFF ? 0 : selected);
    });
}

void SerialFields::load(const SettingsRecord& settings, bool automaticScan)
{
    // The list index is the settings' baud index; a value past the eight entries shows entry 3.
    m_baud->setCurrentIndex(settings.baudIndex() > 7 ? 3 : settings.baudIndex());
    // Blocking signals keeps setChecked from running the toggled refill, so the port box is filled
    // once, below.
    m_autoScan->blockSignals(true);
    m_autoScan->setChecked(automaticScan);
    m_autoScan->blockSignals(false);
    m_comPort->fill(automaticScan, settings.comPortIndex() > 254 ? 0 : settings.comPortIndex());
}

} // namespace tillwise::comms
