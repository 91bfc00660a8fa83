#pragma once

#include "common/ComPortTable.h"

#include <QComboBox>

#include <cstdint>

namespace tillwise::comms {

/// The COM combo box: one entry per COM number of the port table, showing the device the
/// number stands for ("COM33 (/dev/ttyUSB0)"); with automatic scan it is rebuilt each time
/// it drops down.
class ComPortBox final : public QComboBox {
    Q_OBJECT
public:
    explicit ComPortBox(const ComPortTable& ports, QWidget* parent = nullptr);

    /// Fills the list (present ports with automatic scan, else COM1..COM255) and selects
    /// `comPortIndex` + 1.
    void fill(bool autoScan, int comPortIndex);
    /// Selects the entry numbered `comPortIndex` + 1, else the first entry.
    void selectPort(int comPortIndex);
    /// The selected entry's number minus one (from its text with automatic scan, else the
    /// list index), or 0xFFFF when nothing is selected.
    std::uint16_t selectedPort() const;
    bool autoScan() const { return m_autoScan; }

protected:
    void showPopup() override;

private:
    const ComPortTable& m_ports;
    bool m_autoScan = false;
};

} // namespace tillwise::comms
