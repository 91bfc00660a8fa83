#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace fwload {

/// A program image of a register or of one of its modules, loaded into a 0xFF-filled
/// buffer: its accepted type codes, its header check and block table, and the patching of
/// name and machine number before it is written.
class ProgramImage final {
public:
    /// The largest file that is loaded; also the image buffer's size.
    static constexpr qsizetype BufferSize = 0x201000;
    static constexpr qsizetype TypeOffset = 1792;
    static constexpr qsizetype PatchMarkerOffset = 1793;
    static constexpr qsizetype MoreTypesOffset = 1796;
    static constexpr qsizetype NameOffset = 1808;
    static constexpr qsizetype NameSize = 16;
    static constexpr qsizetype MachineNumberOffset = 1904;
    static constexpr qsizetype HeaderCheckOffset = 1912;
    static constexpr qsizetype BlockTableOffset = 1920;
    static constexpr qsizetype DataOffset = 2048;
    static constexpr qsizetype BlockSize = 0x10000;

    /// Register programs carry CRC-16 checks, module programs CRC-32 checks.
    enum class Form { Crc16, Crc32 };

    /// One range the loader is asked to check with XV after a write.
    struct BlockCheck {
        uint32_t offset = 0;
        uint32_t length = 0;
        uint16_t crc = 0;
        friend bool operator==(const BlockCheck&, const BlockCheck&) = default;
    };

    ProgramImage();
    /// Fails for a file larger than BufferSize.
    static tillwise::Result<ProgramImage> fromFile(const QByteArray& file);

    qsizetype fileSize() const { return m_fileSize; }
    /// The image: the file followed by 0xFF up to BufferSize.
    QByteArray bytes() const { return m_buffer.left(BufferSize); }
    /// The first `length` bytes of the image, 0xFF beyond the buffer.
    QByteArray range(qsizetype offset, qsizetype length) const;

    /// True when `typeCode` + 1 is the type byte or one of the four further type bytes.
    bool acceptsType(int typeCode) const;
    bool headerHolds(Form form) const;
    bool blocksHold(Form form) const;
    /// All three checks together: the image is a program for that type code.
    bool isValidFor(int typeCode, Form form) const;

    /// The XV checks of the CRC-16 block table (entries of length 0xFFFF left out).
    QList<BlockCheck> blockChecks() const;

    /// Writes the base name (at most 16 characters, rest 0xFF) and the machine number
    /// into the header and renews the header check, unless the patch marker is a blank.
    void patch(const QByteArray& baseName, const QByteArray& machineNumber, Form form);
    /// Renews the header check.
    void sealHeader(Form form);
    /// Renews the block table from the data (CRC-16: one entry per 64 KB block of the
    /// file; CRC-32: one entry over the file from offset 2048).
    void sealBlocks(Form form);
    /// Sets a byte of the image (for building images).
    void setByte(qsizetype offset, unsigned char value);

private:
    int blockCount() const;
    uint16_t u16(qsizetype offset) const;
    uint32_t u32(qsizetype offset) const;
    void putU16(qsizetype offset, uint16_t value);
    void putU32(qsizetype offset, uint32_t value);

    // Kept one block longer than BufferSize so every block range stays inside it.
    QByteArray m_buffer;
    qsizetype m_fileSize = 0;
};

} // namespace fwload
