#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace fwload {

/// fwload32's settings file: 41 little-endian u16 values (82 bytes), with the range
/// checks and replacements applied when it is read. Values it does not use are kept.
class FwloadSettings final {
public:
    static constexpr int ValueCount = 41;
    static constexpr int FileSize = 2 * ValueCount;

    enum Offset {
        PortIndex = 0,
        BaudIndex = 2,
        Connection = 8,
        Ip1 = 16,
        Model = 36,
        Subnet1 = 62,
        Gateway1 = 70,
    };

    /// The values used when there is no file.
    FwloadSettings();
    /// Reads the values from bytes (missing values keep their defaults) and replaces
    /// those out of range.
    static FwloadSettings fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    /// Reads the file; a missing or unreadable file gives the defaults.
    static FwloadSettings load(const QString& path);
    /// Writes the settings file; a file error with the path when it cannot be written.
    tillwise::Status save(const QString& path) const;

    /// The value at a byte offset (even, 0..80).
    uint16_t value(int offset) const { return m_values[offset / 2]; }
    void setValue(int offset, uint16_t value) { m_values[offset / 2] = value; }

    int portIndex() const { return value(PortIndex); }
    int baudIndex() const { return value(BaudIndex); }
    bool network() const { return value(Connection) == 1; }
    int model() const { return value(Model); }
    /// Byte `i` (0..3) of the IP address, subnet mask or gateway.
    int ip(int i) const { return value(Ip1 + 2 * i); }
    int subnet(int i) const { return value(Subnet1 + 2 * i); }
    int gateway(int i) const { return value(Gateway1 + 2 * i); }

private:
    void applyRanges();
    std::array<uint16_t, ValueCount> m_values {};
};

} // namespace fwload
