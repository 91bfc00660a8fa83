/*
 * Adapts the shared Crc16 to byte arrays and gives the CRC of an erased range by hashing a buffer
 * of 0xFF bytes.
 */
#include "FlashCrc.h"

#include "common/Crc16.h"

using namespace tillwise;

namespace fwload {

uint16_t FlashCrc::crc16(const char* data, qsizetype length)
{
    return Crc16::of(reinterpret_cast<const std::uint8_t*>(data), std::size_t(length));
}

uint16_t FlashCrc::blankCrc16(qsizetype length)
{
    return crc16(QByteArray(length, char(0xFF)));
}

} // namespace fwload
