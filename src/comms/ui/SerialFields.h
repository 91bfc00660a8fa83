#pragma once

#include "common/ComPortTable.h"

#include <QString>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QWidget;

namespace tillwise::base {
class SettingsRecord;
}

namespace tillwise::comms {

class ComPortBox;

/// The serial line's controls that both connection dialogs show: the COM port box
/// `CB_comport`, the baud rate box `CB_baudrate` and the automatic scan check box, which
/// refills the port box when it is toggled. The dialog lays them out and captions them.
class SerialFields final {
public:
    /// The controls are children of `parent`; the check box is named `autoScanName`.
    SerialFields(const ComPortTable& ports, const QString& autoScanName, QWidget* parent);

    ComPortBox* comPort() const { return m_comPort; }
    QComboBox* baud() const { return m_baud; }
    QCheckBox* autoScan() const { return m_autoScan; }

    /// Shows the settings' port and baud rate (out-of-range values as COM1 and 9600) and
    /// the automatic scan choice.
    void load(const base::SettingsRecord& settings, bool automaticScan);

private:
    ComPortBox* m_comPort;
    QComboBox* m_baud;
    QCheckBox* m_autoScan;
};

} // namespace tillwise::comms
