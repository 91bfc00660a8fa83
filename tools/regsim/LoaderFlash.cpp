/*
 * Simulates one loader memory over a byte array: flash starts all 0xFF and RAM all 0x00, every
 * access is range-checked through contains, and writes follow the rules of the memory's kind.
 */
#include "LoaderFlash.h"

#include "common/Crc16.h"

using namespace tillwise;

LoaderFlash::LoaderFlash(uint32_t size, uint32_t sectorSize, Kind kind)
    : m_bytes(qsizetype(size), char(kind == Kind::Flash ? 0xFF : 0x00))
    , m_sectorSize(sectorSize)
    , m_kind(kind)
{
}

bool LoaderFlash::contains(uint32_t address, uint32_t length) const
{
    // Summed in 64 bits so that an address near the 32-bit limit plus a length cannot wrap round
    // and pass; an empty range at the very end (address == size, length 0) counts as inside.
    return uint64_t(address) + length <= uint64_t(m_bytes.size());
}

std::optional<QByteArray> LoaderFlash::read(uint32_t address, uint32_t length) const
{
    if (!contains(address, length))
        return std::nullopt;
    return m_bytes.mid(address, length);
}

bool LoaderFlash::write(uint32_t address, const QByteArray& data)
{
    if (!contains(address, uint32_t(data.size())))
        return false;
    if (m_kind == Kind::Ram) {
        m_bytes.replace(address, data.size(), data);
        return true;
    }
    // Only a write that begins exactly on a sector boundary erases that sector; a write starting
    // elsewhere programs over whatever is there.
    if (address % m_sectorSize == 0) {
        m_bytes.replace(address, m_sectorSize, QByteArray(m_sectorSize, char(0xFF)));
        ++m_erases;
        if (m_stuck && *m_stuck == address / m_sectorSize)
            m_bytes[address + m_sectorSize / 2] = '\0';
    }
    // Programming ANDs each byte, so bits only go from 1 to 0: 0x3C written over 0xF0 leaves 0x30.
    for (qsizetype i = 0; i < data.size(); ++i)
        m_bytes[address + i] = char(m_bytes[address + i] & data[i]);
    return true;
}

std::optional<uint16_t> LoaderFlash::crc(uint32_t address, uint32_t length) const
{
    if (!contains(address, length))
        return std::nullopt;
    return Crc16::of(reinterpret_cast<const std::uint8_t*>(m_bytes.constData()) + address, length);
}

void LoaderFlash::preset(uint32_t address, const QByteArray& data)
{
    if (contains(address, uint32_t(data.size())))
        m_bytes.replace(address, data.size(), data);
}
