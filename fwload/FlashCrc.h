#pragma once

#include <QByteArray>

#include <cstdint>

namespace fwload {

/// The register link's CRC-16 as the firmware updater uses it: over image ranges, over
/// header fields and as the value the loader's XV reports.
namespace FlashCrc {
uint16_t crc16(const char* data, qsizetype length);
inline uint16_t crc16(const QByteArray& data)
{
    return crc16(data.constData(), data.size());
}
/// The CRC-16 of `length` bytes 0xFF, the value XV reports for an erased range.
uint16_t blankCrc16(qsizetype length);
} // namespace FlashCrc

} // namespace fwload
