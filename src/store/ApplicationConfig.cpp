/*
 * Keeps one application's configuration record as a fixed byte array with bounds-checked
 * little-endian access. Every named accessor goes through u8/setU8, so an offset outside the
 * record reads as 0 and a write to it is dropped byte by byte. fromBytes insists on the exact
 * size, while fromRegisterOrder takes any length and converts with ConfigByteOrder::reverse. Keys,
 * options and parameters are split over two tables each, and per-file sizing fields are located
 * through FileSizingLayout together with their width.
 */
#include "store/ApplicationConfig.h"

#include "store/ConfigByteOrder.h"
#include "store/DefaultConfig.h"
#include "store/FileSizingLayout.h"

namespace tillwise::store {

ApplicationConfig::ApplicationConfig()
{
    // Gives the all-zero record that fromBytes and fromRegisterOrder then overwrite.
    m_bytes.fill(0);
}

ApplicationConfig ApplicationConfig::defaultRecord()
{
    return DefaultConfig::build();
}

Result<ApplicationConfig> ApplicationConfig::fromBytes(const QByteArray& bytes)
{
    // A size mismatch is a format error with code 1; for example, 5110 bytes gives "has 5110 bytes
    // instead of 5111".
    if (bytes.size() != Size)
        return Error { QStringLiteral("The configuration record has %1 bytes instead of %2")
                           .arg(bytes.size())
                           .arg(Size),
            1, ErrorKind::Format };
    ApplicationConfig config;
    // The size check above guarantees exactly Size bytes, so the copy fills the array without
    // overrunning it.
    std::copy(bytes.cbegin(), bytes.cend(), reinterpret_cast<char*>(config.m_bytes.data()));
    return config;
}

QByteArray ApplicationConfig::toBytes() const
{
    return QByteArray(reinterpret_cast<const char*>(m_bytes.data()), Size);
}

ApplicationConfig ApplicationConfig::fromRegisterOrder(const QByteArray& bytes)
{
    ApplicationConfig config;
    // A shorter input leaves the tail zero and a longer one is cut to Size, so this conversion
    // never fails.
    const int n = qMin(int(bytes.size()), Size);
    std::copy(bytes.cbegin(), bytes.cbegin() + n, reinterpret_cast<char*>(config.m_bytes.data()));
    ConfigByteOrder::reverse(config.m_bytes.data());
    return config;
}

QByteArray ApplicationConfig::toRegisterOrder() const
{
    // Works on a copy so the record itself stays little-endian.
    auto copy = m_bytes;
    ConfigByteOrder::reverse(copy.data());
    return QByteArray(reinterpret_cast<const char*>(copy.data()), Size);
}

std::uint8_t ApplicationConfig::u8(int offset) const
{
    // The single bounds check that every wider and named accessor relies on.
    return offset >= 0 && offset < Size ? m_bytes[offset] : 0;
}

void ApplicationConfig::setU8(int offset, std::uint8_t value)
{
    if (offset >= 0 && offset < Size)
        m_bytes[offset] = value;
}

std::uint16_t ApplicationConfig::u16(int offset) const
{
    // Low byte first: bytes 0x34, 0x12 read as 0x1234. At offset 5110 the high byte lies outside
    // the record and reads as 0.
    return std::uint16_t(u8(offset) | (u8(offset + 1) << 8));
}

void ApplicationConfig::setU16(int offset, std::uint16_t value)
{
    setU8(offset, std::uint8_t(value));
    setU8(offset + 1, std::uint8_t(value >> 8));
}

std::uint32_t ApplicationConfig::u32(int offset) const
{
    // Two u16 halves, the low half at `offset`.
    return std::uint32_t(u16(offset)) | (std::uint32_t(u16(offset + 2)) << 16);
}

void ApplicationConfig::setU32(int offset, std::uint32_t value)
{
    setU16(offset, std::uint16_t(value));
    setU16(offset + 2, std::uint16_t(value >> 16));
}

QByteArray ApplicationConfig::bytes(int offset, int length) const
{
    // Returns empty for an offset outside the record or a non-positive length. A length that runs
    // past the end is clipped; for example, offset 5100 with length 42 yields 11 bytes.
    if (offset < 0 || offset >= Size || length <= 0)
        return {};
    length = qMin(length, Size - offset);
    return QByteArray(reinterpret_cast<const char*>(m_bytes.data()) + offset, length);
}

void ApplicationConfig::setBytes(int offset, const QByteArray& data)
{
    // Each byte goes through setU8, so bytes that land outside the record are dropped one by one
    // while the rest are still written.
    for (int i = 0; i < data.size(); ++i)
        setU8(offset + i, std::uint8_t(data[i]));
}

void ApplicationConfig::setIdentification(const QByteArray& text)
{
    // Cut or NUL-padded to exactly 10 bytes so the old identification is fully overwritten; for
    // example, "AB" becomes AB followed by 8 NULs.
    QByteArray slot = text.left(IdentificationSize);
    slot.append(IdentificationSize - slot.size(), '\0');
    setBytes(IdentificationOffset, slot);
}

void ApplicationConfig::setModelCode(char family, char variant, char printerFlag)
{
    setModelFamily(family);
    setModelVariant(variant);
    setModelPrinterFlag(printerFlag);
}

int ApplicationConfig::textBlockOffset(TextBlock block)
{
    switch (block) {
    case TextBlock::Header:
        return HeaderTextOffset;
    case TextBlock::Trailer:
        return TrailerTextOffset;
    case TextBlock::SlipHeader:
        return SlipHeaderTextOffset;
    case TextBlock::SlipTrailer:
        return SlipTrailerTextOffset;
    }
    // Reached only for a value outside the enum; it falls back to the header block.
    return HeaderTextOffset;
}

QByteArray ApplicationConfig::textBlock(TextBlock block) const
{
    return bytes(textBlockOffset(block), TextBlockSize);
}

void ApplicationConfig::setTextBlock(TextBlock block, const QByteArray& data)
{
    // Longer data is cut to one block. Shorter data leaves the rest of the block unchanged.
    setBytes(textBlockOffset(block), data.left(TextBlockSize));
}

QByteArray ApplicationConfig::textLine(TextBlock block, int line) const
{
    if (line < 0 || line >= TextLines)
        return {};
    return bytes(textBlockOffset(block) + line * TextLineSize, TextLineSize);
}

void ApplicationConfig::setTextLine(TextBlock block, int line, const QByteArray& data)
{
    if (line < 0 || line >= TextLines)
        return;
    setBytes(textBlockOffset(block) + line * TextLineSize, data.left(TextLineSize));
}

std::uint16_t ApplicationConfig::keyCode(int keyNumber) const
{
    // Keys 1..128 and 129..256 live in separate tables of u16; key 130 reads at 3918 + 2 = 3920.
    if (keyNumber >= 1 && keyNumber <= 128)
        return u16(KeyTableOffset + 2 * (keyNumber - 1));
    if (keyNumber >= 129 && keyNumber <= 256)
        return u16(KeyTable2Offset + 2 * (keyNumber - 129));
    return 0;
}

void ApplicationConfig::setKeyCode(int keyNumber, std::uint16_t code)
{
    if (keyNumber >= 1 && keyNumber <= 128)
        setU16(KeyTableOffset + 2 * (keyNumber - 1), code);
    else if (keyNumber >= 129 && keyNumber <= 256)
        setU16(KeyTable2Offset + 2 * (keyNumber - 129), code);
}

std::uint8_t ApplicationConfig::keyAttribute(int keyNumber) const
{
    // The same key number selects an attribute byte in the low range but a system code in the high
    // range.
    if (keyNumber >= 1 && keyNumber <= 128)
        return u8(KeyAttributesOffset + keyNumber - 1);
    if (keyNumber >= 129 && keyNumber <= 256)
        return u8(KeySystemCodesOffset + keyNumber - 129);
    return 0;
}

void ApplicationConfig::setKeyAttribute(int keyNumber, std::uint8_t value)
{
    if (keyNumber >= 1 && keyNumber <= 128)
        setU8(KeyAttributesOffset + keyNumber - 1, value);
    else if (keyNumber >= 129 && keyNumber <= 256)
        setU8(KeySystemCodesOffset + keyNumber - 129, value);
}

std::uint16_t ApplicationConfig::keyboardValue(int index) const
{
    return index >= 0 && index < KeyboardValueCount ? u16(KeyboardValuesOffset + 2 * index) : 0;
}

void ApplicationConfig::setKeyboardValue(int index, std::uint16_t value)
{
    if (index >= 0 && index < KeyboardValueCount)
        setU16(KeyboardValuesOffset + 2 * index, value);
}

std::int32_t ApplicationConfig::fileBase(int entry) const
{
    // Four signed bytes per entry; entry 2 reads at 1910 + 8 = 1918.
    return entry >= 0 && entry < FileBaseEntries ? i32(FileBaseOffset + 4 * entry) : 0;
}

void ApplicationConfig::setFileBase(int entry, std::int32_t value)
{
    if (entry >= 0 && entry < FileBaseEntries)
        setI32(FileBaseOffset + 4 * entry, value);
}

std::int32_t ApplicationConfig::reportArea(int entry) const
{
    return entry >= 0 && entry < ReportAreaEntries ? i32(ReportAreaOffset + 4 * entry) : 0;
}

void ApplicationConfig::setReportArea(int entry, std::int32_t value)
{
    if (entry >= 0 && entry < ReportAreaEntries)
        setI32(ReportAreaOffset + 4 * entry, value);
}

int ApplicationConfig::optionOffset(int n)
{
    // Eight options per byte. Option 10 is at 2290 + 1 = 2291, bit 1. Option 513 starts the second
    // table at 4684, bit 0.
    if (n >= 1 && n <= 512)
        return OptionBitsOffset + (n - 1) / 8;
    if (n >= 513 && n <= 1024)
        return OptionBits2Offset + (n - 513) / 8;
    return -1;
}

bool ApplicationConfig::option(int n) const
{
    const int offset = optionOffset(n);
    return offset >= 0 && ((u8(offset) >> optionBit(n)) & 1);
}

void ApplicationConfig::setOption(int n, bool on)
{
    const int offset = optionOffset(n);
    if (offset < 0)
        return;
    const std::uint8_t mask = std::uint8_t(1u << optionBit(n));
    // Read-modify-write of one bit leaves the other seven options in that byte untouched.
    setU8(offset, on ? (u8(offset) | mask) : (u8(offset) & ~mask));
}

int ApplicationConfig::parameterOffset(int n)
{
    // Parameter 200 is at 4382 + 71 = 4453.
    if (n >= 1 && n <= 128)
        return ValueOptionsOffset + n - 1;
    if (n >= 129 && n <= 256)
        return ValueOptions2Offset + n - 129;
    return -1;
}

std::uint8_t ApplicationConfig::parameter(int n) const
{
    const int offset = parameterOffset(n);
    return offset >= 0 ? u8(offset) : 0;
}

void ApplicationConfig::setParameter(int n, std::uint8_t value)
{
    const int offset = parameterOffset(n);
    if (offset >= 0)
        setU8(offset, value);
}

ReportTotalizerSizes ApplicationConfig::reportTotalizerSizes() const
{
    return ReportTotalizerSizes::fromBytes(
        bytes(ReportTotalizerSizesOffset, ReportTotalizerSizes::Size));
}

void ApplicationConfig::setReportTotalizerSizes(const ReportTotalizerSizes& sizes)
{
    setBytes(ReportTotalizerSizesOffset, sizes.toBytes());
}

bool ApplicationConfig::hasSizing(int file, SizingField field)
{
    return FileSizingLayout::find(file, field) != nullptr;
}

std::int64_t ApplicationConfig::sizing(int file, SizingField field) const
{
    // find returns null when this file has no such field. Its width selects the reader; I32
    // sign-extends into the 64-bit result, while U32 stays positive.
    const auto* f = FileSizingLayout::find(file, field);
    if (!f)
        return 0;
    switch (f->width) {
    case FileSizingLayout::Width::U8:
        return u8(f->offset);
    case FileSizingLayout::Width::U16:
        return u16(f->offset);
    case FileSizingLayout::Width::U32:
        return u32(f->offset);
    case FileSizingLayout::Width::I32:
        return i32(f->offset);
    }
    return 0;
}

void ApplicationConfig::setSizing(int file, SizingField field, std::int64_t value)
{
    const auto* f = FileSizingLayout::find(file, field);
    if (!f)
        return;
    // The cast keeps only the low bits of the field's width; for example, 300 written to a U8
    // field stores 44.
    switch (f->width) {
    case FileSizingLayout::Width::U8:
        setU8(f->offset, std::uint8_t(value));
        break;
    case FileSizingLayout::Width::U16:
        setU16(f->offset, std::uint16_t(value));
        break;
    case FileSizingLayout::Width::U32:
        setU32(f->offset, std::uint32_t(value));
        break;
    case FileSizingLayout::Width::I32:
        setI32(f->offset, std::int32_t(value));
        break;
    }
}

void ApplicationConfig::setFileFlag(int file, int bit, bool on)
{
    // Goes through the Flags sizing field, so for a file without one the read gives 0 and the
    // write is ignored.
    const int flags = fileFlags(file);
    setFileFlags(file, on ? (flags | (1 << bit)) : (flags & ~(1 << bit)));
}

bool ApplicationConfig::hasReportLayout(int file)
{
    return FileSizingLayout::reportLayoutOffset(file) >= 0;
}

ReportLayout ApplicationConfig::reportLayout(int file) const
{
    const int offset = FileSizingLayout::reportLayoutOffset(file);
    return offset < 0 ? ReportLayout() : ReportLayout::fromBytes(bytes(offset, ReportLayout::Size));
}

void ApplicationConfig::setReportLayout(int file, const ReportLayout& layout)
{
    const int offset = FileSizingLayout::reportLayoutOffset(file);
    if (offset >= 0)
        setBytes(offset, layout.toBytes());
}

FileSizing ApplicationConfig::fileSizing(int file)
{
    // The view keeps a pointer to this record and must not be used after the record is gone.
    return FileSizing(*this, file);
}

int ApplicationConfig::fileRecordSize(int file) const
{
    // RecordSize takes precedence where the file's block has it; otherwise DataSize serves as the
    // record size.
    if (hasSizing(file, SizingField::RecordSize))
        return int(sizing(file, SizingField::RecordSize));
    return int(sizing(file, SizingField::DataSize));
}

void ApplicationConfig::setGeneralFlag(GeneralFlag flag, bool on)
{
    setGeneralFlags(on ? (generalFlags() | flag) : (generalFlags() & ~flag));
}

void ApplicationConfig::setConfigFlag(ConfigFlag flag, bool on)
{
    setConfigFlags(on ? (configFlags() | flag) : (configFlags() & ~flag));
}

Ipv4Address ApplicationConfig::networkAddress(int index) const
{
    // Only indexes 0..2 exist; any other index gives a default-constructed address.
    if (index < 0 || index >= 3)
        return {};
    // Four octets per address; index 1 starts at 4306 + 4 = 4310.
    return Ipv4::fromBytes(bytes(NetworkAddressesOffset + 4 * index, 4));
}

void ApplicationConfig::setNetworkAddress(int index, const Ipv4Address& address)
{
    if (index >= 0 && index < 3)
        setBytes(NetworkAddressesOffset + 4 * index, Ipv4::toBytes(address));
}

} // namespace tillwise::store
