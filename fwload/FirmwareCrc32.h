#pragma once

#include <QByteArray>

#include <cstdint>

namespace fwload {

/// The CRC-32 that protects module firmware images and 32 KB images: polynomial
/// 0x04C11DB7 shifted left (not reflected), initial value 0xFFFFFFFF, no final XOR, fed
/// with whole 32-bit little-endian words.
class FirmwareCrc32 final {
public:
    /// CRC over the first `length` bytes of `data`, cut down to a multiple of 4.
    static uint32_t compute(const char* data, qsizetype length);
    static uint32_t compute(const QByteArray& data)
    {
        return compute(data.constData(), data.size());
    }
};

} // namespace fwload
