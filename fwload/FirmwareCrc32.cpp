/*
 * Computes the firmware CRC-32 from a 256-entry table built at compile time for the MSB-first
 * polynomial. compute then feeds each whole little-endian word through it, top byte first.
 */
#include "FirmwareCrc32.h"

#include <array>

namespace fwload {

namespace {
constexpr uint32_t Polynomial = 0x04C11DB7u;

constexpr std::array<uint32_t, 256> makeTable()
{
    std::array<uint32_t, 256> table {};
    for (uint32_t i = 0; i < 256; ++i) {
        // Entry i is the register after byte i, placed in the top byte, has been shifted through
        // eight polynomial steps.
        uint32_t crc = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ Polynomial : crc << 1;
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint32_t, 256> Table = makeTable();
} // namespace

uint32_t FirmwareCrc32::compute(const char* data, qsizetype length)
{
    uint32_t crc = 0xFFFFFFFFu;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    // Only whole words count, so 1 to 3 trailing bytes are ignored. For example, 7 bytes are
    // treated as 4.
    const qsizetype words = length / 4;
    for (qsizetype w = 0; w < words; ++w) {
        // A little-endian word is shifted in most significant byte first.
        const unsigned char* p = bytes + 4 * w;
        // p[3] goes first, so the bytes 01 02 03 04 are fed as 04 03 02 01.
        for (int i = 3; i >= 0; --i)
            crc = (crc << 8) ^ Table[((crc >> 24) ^ p[i]) & 0xFFu];
    }
    return crc;
}

} // namespace fwload
