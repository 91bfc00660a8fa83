/*
 * Fills a combo box from the port table and maps between the entries and the zero-based COM port
 * index the settings keep. Each entry's item data holds its port number, which is index + 1.
 */
#include "comms/ui/ComPortBox.h"

namespace tillwise::comms {

ComPortBox::ComPortBox(const ComPortTable& ports, QWidget* parent)
    : QComboBox(parent)
    , m_ports(ports)
{
}

void ComPortBox::fill(bool autoScan, int comPortIndex)
{
    m_autoScan = autoScan;
    clear();
    for (int n : m_ports.listed(autoScan))
        addItem(m_ports.entryText(n), n);
    selectPort(comPortIndex);
}

void ComPortBox::selectPort(int comPortIndex)
{
    const int found = findData(comPortIndex + 1);
    // If no entry carries the number, it falls back to the first entry, or to no selection (-1)
    // when the list is empty.
    setCurrentIndex(found >= 0 ? found : (count() > 0 ? 0 : -1));
}

std::uint16_t ComPortBox::selectedPort() const
{
    if (currentIndex() < 0)
        return 0xFFFF;
    if (m_autoScan)
        return static_cast<std::uint16_t>(currentData().toInt() - 1);
    // Without automatic scan, the list index itself is returned.
    return static_cast<std::uint16_t>(currentIndex());
}

void ComPortBox::showPopup()
{
    if (m_autoScan) {
        const std::uint16_t selected = selectedPort();
        // Rebuilding keeps the current port selected. With nothing selected it asks for index 0
        // and so ends on the first entry.
        fill(true, selected == 0xFFFF ? 0 : selected);
    }
    QComboBox::showPopup();
}

} // namespace tillwise::comms
