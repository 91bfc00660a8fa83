#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace tillwise {

/// Numbers the machine's serial devices as COM ports: /dev/ttyS<n> is COM n+1,
/// /dev/ttyUSB<n> COM 33+n, /dev/ttyACM<n> COM 65+n; a mapping (a setting, or the
/// environment variable TILLWISE_COM<n>) puts any device path, a pseudo-terminal
/// included, under COM n and wins over the built-in numbering.
class ComPortTable final {
public:
    static constexpr int MaxPort = 255;

    /// Adds the mappings of the environment (TILLWISE_COM1..TILLWISE_COM255).
    ComPortTable();

    /// Maps a device path to a COM number (1..255); an empty path removes the mapping.
    void setMapping(int comNumber, const QString& devicePath);
    const QMap<int, QString>& mappings() const { return m_mappings; }

    /// The device path of COM n (1..255), or an empty text when there is none.
    QString devicePath(int comNumber) const;
    /// The COM numbers whose device exists and can be opened for reading and writing,
    /// in ascending order.
    QList<int> presentPorts() const;
    /// The COM list as the dialogs show it: with automatic scan the present ports, else
    /// COM1..COM255.
    QList<int> listed(bool autoScan) const;

    /// The entry of COM n in a port list: its name and, when it has one, its device
    /// ("COM33 (/dev/ttyUSB0)").
    QString entryText(int comNumber) const;

    /// "COM" followed by the number.
    static QString portName(int comNumber);
    /// The number of an entry such as "COM3" or "COM3 (/dev/ttyS2)", or 0 when the text is
    /// not one.
    static int portNumber(const QString& name);
    /// The built-in device path of COM n, before mappings ("" past the known ranges).
    static QString builtInPath(int comNumber);

private:
    QMap<int, QString> m_mappings;
};

} // namespace tillwise
