#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

/// One memory of the simulated loader. Flash behaves like the real part: a write that
/// starts a sector erases the sector first (all 0xFF), and programming can only clear
/// bits. Working memory (RAM) takes every write as it is.
class LoaderFlash final {
public:
    enum class Kind { Flash, Ram };

    LoaderFlash(uint32_t size, uint32_t sectorSize, Kind kind = Kind::Flash);

    uint32_t size() const { return uint32_t(m_bytes.size()); }
    uint32_t sectorSize() const { return m_sectorSize; }
    bool contains(uint32_t address, uint32_t length) const;

    /// The bytes of a range; nothing when it leaves the memory.
    std::optional<QByteArray> read(uint32_t address, uint32_t length) const;
    /// Writes a range; false when it leaves the memory.
    bool write(uint32_t address, const QByteArray& data);
    /// The CRC-16 of a range as XV reports it.
    std::optional<uint16_t> crc(uint32_t address, uint32_t length) const;
    /// Sets bytes without the flash rules (the register's state before a test).
    void preset(uint32_t address, const QByteArray& data);

    /// The sector holding `address` fails to erase: one byte stays 0x00.
    void setStuckSector(uint32_t address) { m_stuck = address / m_sectorSize; }
    /// How many sector erases ran.
    int erases() const { return m_erases; }

private:
    QByteArray m_bytes;
    uint32_t m_sectorSize;
    Kind m_kind;
    std::optional<uint32_t> m_stuck;
    int m_erases = 0;
};
