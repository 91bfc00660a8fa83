/*
 * Holds a firmware file in a buffer padded with 0xFF and reads and writes the little-endian fields
 * of its header and block table. isValidFor joins three checks: type bytes, header CRC and block
 * CRCs, with the CRC width chosen by Form. patch and sealHeader renew the header CRC; sealBlocks
 * rebuilds the block table from the data after offset 2048.
 */
#include "ProgramImage.h"

#include "FirmwareCrc32.h"
#include "FlashCrc.h"

#include <algorithm>

using namespace tillwise;

namespace fwload {

namespace {
constexpr qsizetype PaddedSize = ProgramImage::BufferSize + ProgramImage::BlockSize;
constexpr uint16_t SkipBlock16 = 0xFFFF;
constexpr uint32_t SkipBlock32 = 0xFFFFFFFFu;
} // namespace

ProgramImage::ProgramImage()
    : m_buffer(PaddedSize, char(0xFF))
{
}

// A file of exactly BufferSize bytes is accepted.
Result<ProgramImage> ProgramImage::fromFile(const QByteArray& file)
{
    if (file.size() > BufferSize)
        return Error { QStringLiteral("file larger than %1 bytes").arg(BufferSize) };
    ProgramImage image;
    std::copy(file.cbegin(), file.cend(), image.m_buffer.begin());
    image.m_fileSize = file.size();
    return image;
}

// Bytes past the buffer's end come out as 0xFF; an offset at or past the end gives all 0xFF.
QByteArray ProgramImage::range(qsizetype offset, qsizetype length) const
{
    QByteArray out(length, char(0xFF));
    if (offset < m_buffer.size()) {
        const qsizetype n = std::min(length, m_buffer.size() - offset);
        std::copy_n(m_buffer.constData() + offset, n, out.begin());
    }
    return out;
}

bool ProgramImage::acceptsType(int typeCode) const
{
    // Compared as one byte: type code 3 matches a stored 4.
    const auto wanted = static_cast<unsigned char>(typeCode + 1);
    if (static_cast<unsigned char>(m_buffer[TypeOffset]) == wanted)
        return true;
    for (qsizetype i = 0; i < 4; ++i) {
        if (static_cast<unsigned char>(m_buffer[MoreTypesOffset + i]) == wanted)
            return true;
    }
    return false;
}

bool ProgramImage::headerHolds(Form form) const
{
    // CRC-16 form: the word at 1916 must read 1916 and the word at 1918 must be the CRC of bytes
    // 0–1915; the CRC-32 form does the same at 1912 and 1916 over bytes 0–1911.
    if (form == Form::Crc16)
        return u16(1916) == 1916 && u16(1918) == FlashCrc::crc16(m_buffer.constData(), 1916);
    return u32(1912) == 1912 && u32(1916) == FirmwareCrc32::compute(m_buffer.constData(), 1912);
}

int ProgramImage::blockCount() const
{
    // Rounds up to whole 64 KB blocks, at least one: 200000 bytes give 4, an empty image gives 1.
    return std::max<int>(1, int((m_fileSize + BlockSize - 1) / BlockSize));
}

bool ProgramImage::blocksHold(Form form) const
{
    if (form == Form::Crc32) {
        const uint32_t length = u32(BlockTableOffset);
        if (length == SkipBlock32)
            return true;
        // A length beyond the buffer fails instead of reading past it.
        if (length > BufferSize - DataOffset)
            return false;
        return u32(BlockTableOffset + 4)
            == FirmwareCrc32::compute(m_buffer.constData() + DataOffset, length);
    }
    for (int j = 0; j < blockCount(); ++j) {
        const qsizetype entry = BlockTableOffset + 4 * j;
        // Block 0 starts after the header, at 2048, so it spans 63488 bytes.
        const qsizetype start = j == 0 ? DataOffset : j * BlockSize;
        const uint16_t length = u16(entry);
        // A skipped block passes only if its whole range is 0xFF.
        if (length == SkipBlock16) {
            const qsizetype end = (j + 1) * BlockSize;
            if (!std::all_of(m_buffer.cbegin() + start, m_buffer.cbegin() + end,
                    [](char c) { return c == char(0xFF); }))
                return false;
            continue;
        }
        // Length 0 means a full 65536-byte block, which 16 bits cannot hold.
        const qsizetype bytes = length == 0 ? BlockSize : length;
        if (u16(entry + 2) != FlashCrc::crc16(m_buffer.constData() + start, bytes))
            return false;
    }
    return true;
}

bool ProgramImage::isValidFor(int typeCode, Form form) const
{
    return acceptsType(typeCode) && headerHolds(form) && blocksHold(form);
}

QList<ProgramImage::BlockCheck> ProgramImage::blockChecks() const
{
    QList<BlockCheck> checks;
    for (int j = 0; j < blockCount(); ++j) {
        const qsizetype entry = BlockTableOffset + 4 * j;
        const uint16_t length = u16(entry);
        if (length == SkipBlock16)
            continue;
        checks.append({ uint32_t(j == 0 ? DataOffset : j * BlockSize),
            length == 0 ? uint32_t(BlockSize) : length, u16(entry + 2) });
    }
    return checks;
}

void ProgramImage::patch(const QByteArray& baseName, const QByteArray& machineNumber, Form form)
{
    // A blank here leaves the image and its header CRC unchanged.
    if (m_buffer[PatchMarkerOffset] == ' ')
        return;
    const QByteArray name = baseName.left(NameSize);
    for (qsizetype i = 0; i < NameSize; ++i)
        m_buffer[NameOffset + i] = i < name.size() ? name[i] : char(0xFF);
    // Both fields lie below 2048, outside every block CRC, so only the header is resealed.
    for (qsizetype i = 0; i < 8; ++i)
        m_buffer[MachineNumberOffset + i] = i < machineNumber.size() ? machineNumber[i] : '0';
    sealHeader(form);
}

void ProgramImage::sealHeader(Form form)
{
    if (form == Form::Crc16) {
        putU16(1916, 1916);
        putU16(1918, FlashCrc::crc16(m_buffer.constData(), 1916));
    } else {
        putU32(1912, 1912);
        putU32(1916, FirmwareCrc32::compute(m_buffer.constData(), 1912));
    }
}

void ProgramImage::sealBlocks(Form form)
{
    if (form == Form::Crc32) {
        // Counts from offset 2048, rounded down to a multiple of four: a 10003-byte file gives
        // 7955, stored as 7952; files up to 2048 bytes give 0.
        const auto length
            = uint32_t(std::max<qsizetype>(0, m_fileSize - DataOffset) & ~qsizetype(3));
        putU32(BlockTableOffset, length);
        putU32(BlockTableOffset + 4,
            FirmwareCrc32::compute(m_buffer.constData() + DataOffset, length));
        return;
    }
    for (int j = 0; j < blockCount(); ++j) {
        const qsizetype start = j == 0 ? DataOffset : j * BlockSize;
        const qsizetype end = (j + 1) * BlockSize;
        const qsizetype entry = BlockTableOffset + 4 * j;
        // An all-0xFF block gets 0xFFFF in both words, which blocksHold accepts without a CRC.
        if (std::all_of(m_buffer.cbegin() + start, m_buffer.cbegin() + end,
                [](char c) { return c == char(0xFF); })) {
            putU16(entry, SkipBlock16);
            putU16(entry + 2, 0xFFFF);
            continue;
        }
        const qsizetype length = end - start;
        // Each block runs to its 64 KB boundary, padding included, so block 0 stores 63488 and the
        // others store 0.
        putU16(entry, uint16_t(length == BlockSize ? 0 : length));
        putU16(entry + 2, FlashCrc::crc16(m_buffer.constData() + start, length));
    }
}

void ProgramImage::setByte(qsizetype offset, unsigned char value)
{
    m_buffer[offset] = char(value);
    // Growing the size lets blockCount and sealBlocks cover a byte set past the loaded file.
    m_fileSize = std::max(m_fileSize, offset + 1);
}

uint16_t ProgramImage::u16(qsizetype offset) const
{
    const auto* p = reinterpret_cast<const unsigned char*>(m_buffer.constData() + offset);
    // Little-endian: bytes 0x34, 0x12 read as 0x1234.
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t ProgramImage::u32(qsizetype offset) const
{
    const auto* p = reinterpret_cast<const unsigned char*>(m_buffer.constData() + offset);
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void ProgramImage::putU16(qsizetype offset, uint16_t value)
{
    m_buffer[offset] = char(value & 0xFF);
    m_buffer[offset + 1] = char(value >> 8);
}

void ProgramImage::putU32(qsizetype offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_buffer[offset + i] = char((value >> (8 * i)) & 0xFF);
}

} // namespace fwload
