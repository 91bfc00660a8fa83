#pragma once

#include "common/Ipv4Address.h"
#include "common/Result.h"
#include "store/ReportLayout.h"
#include "store/ReportTotalizerSizes.h"
#include "store/SizingField.h"

#include <QByteArray>

#include <array>
#include <cstdint>

namespace tillwise::store {

class FileSizing;

/// The 5111-byte configuration record of one application: model and country, per-file
/// sizing, memory map, option bits and parameters, receipt texts, keyboard fields and
/// general options. A value type; every multi-byte number is kept little-endian.
///
/// Named accessors cover the fields this class owns; other parts of the program add their
/// own views on top of the raw `u8`/`u16`/`u32` access by offset.
class ApplicationConfig final {
public:
    static constexpr int Size = 5111;
    static constexpr int FileCount = 41;
    static constexpr int FileBaseEntries = 63;
    static constexpr int ReportAreaEntries = 32;
    static constexpr int TextLines = 9;
    static constexpr int TextLineSize = 42;

    // Offsets of the fields named in this class.
    static constexpr int IdentificationOffset = 0;
    static constexpr int IdentificationSize = 10;
    static constexpr int HeaderTextOffset = 10;
    static constexpr int TrailerTextOffset = 388;
    static constexpr int SlipHeaderTextOffset = 766;
    static constexpr int SlipTrailerTextOffset = 1144;
    static constexpr int TextBlockSize = TextLines * TextLineSize; // 378
    static constexpr int KeyTableOffset = 1522; // keys 1..128, u16
    static constexpr int KeyAttributesOffset = 1778; // keys 1..128, byte
    static constexpr int MemoryUsedOffset = 1906;
    static constexpr int FileBaseOffset = 1910;
    static constexpr int ValueOptionsOffset = 2162; // parameters 1..128
    static constexpr int OptionBitsOffset = 2290; // options 1..512
    static constexpr int TimeZoneCountOffset = 2354;
    static constexpr int TimeZonesOffset = 2355; // 48 x u16
    static constexpr int DayOfWeekZoneCountOffset = 2499;
    static constexpr int DayOfMonthZoneCountOffset = 2514;
    static constexpr int DateToDateZoneCountOffset = 2577;
    static constexpr int ZoneTablesSize = 259;
    static constexpr int ReportTotalizerSizesOffset = 2614;
    static constexpr int KeyboardTypeOffset = 3901;
    static constexpr int GraphicLogoOffset = 3902;
    static constexpr int GraphicLogo2Offset = 3903;
    static constexpr int ScreenLogoOffset = 3904;
    static constexpr int HeaderSlotsOffset = 3905;
    static constexpr int GeneralFlagsOffset = 3917;
    static constexpr int KeyTable2Offset = 3918; // keys 129..256, u16
    static constexpr int KeySystemCodesOffset = 4174; // keys 129..256, byte
    static constexpr int DealerIdOffset = 4302;
    static constexpr int NetworkAddressesOffset = 4306; // 3 x 4 octets
    static constexpr int KeyboardValuesOffset = 4352; // 15 x u16
    static constexpr int KeyboardValueCount = 15;
    static constexpr int ValueOptions2Offset = 4382; // parameters 129..256
    static constexpr int CountryIdOffset = 4548;
    static constexpr int ReportAreaOffset = 4550;
    static constexpr int OptionBits2Offset = 4684; // options 513..1024
    static constexpr int ConfigFlagsOffset = 4758;
    static constexpr int RomWordOffset = 5108;
    static constexpr int RomByteOffset = 5110;

    /// Bits of `generalFlags`.
    enum GeneralFlag : std::uint8_t {
        PricesOf12Digits = 0x01,
        NonResettableGrandTotal = 0x02,
        Period3And4ForBackup = 0x04,
        ValidationCounter = 0x08,
        BelgianTicketCode = 0x10,
        DailyReceiptTotals = 0x40,
    };
    /// Bits of `configFlags`.
    enum ConfigFlag : std::uint16_t {
        KeptAsLoaded = 0x01,
        VbcActivated = 0x02,
        VbcArticleReportByClerk = 0x04,
        VbcProfit = 0x08,
    };
    /// The four receipt texts.
    enum class TextBlock { Header, Trailer, SlipHeader, SlipTrailer };

    /// Country codes of `countryId`.
    static constexpr int CountryStandard = 0;
    static constexpr int CountrySweden = 101;
    static constexpr int CountryAlbania = 200;
    static constexpr int CountryBelgium = 301;
    static constexpr int CountryNorway = 401;
    static constexpr int CountryGermany = 500;

    /// An all-zero record (use `defaultRecord()` for a new application).
    ApplicationConfig();
    /// The built-in record a new application starts from.
    static ApplicationConfig defaultRecord();
    /// Exactly 5111 bytes, else an error.
    static Result<ApplicationConfig> fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    /// The record as a family-1 register keeps it (numbers big-endian), and back. The same
    /// reversal converts in both directions. Bytes missing from `bytes` read as zero.
    static ApplicationConfig fromRegisterOrder(const QByteArray& bytes);
    QByteArray toRegisterOrder() const;

    bool operator==(const ApplicationConfig&) const = default;

    // Raw little-endian access by offset. Reads outside the record give 0; writes outside
    // it are ignored.
    std::uint8_t u8(int offset) const;
    void setU8(int offset, std::uint8_t value);
    std::uint16_t u16(int offset) const;
    void setU16(int offset, std::uint16_t value);
    std::uint32_t u32(int offset) const;
    void setU32(int offset, std::uint32_t value);
    std::int16_t i16(int offset) const { return std::int16_t(u16(offset)); }
    void setI16(int offset, std::int16_t value) { setU16(offset, std::uint16_t(value)); }
    std::int32_t i32(int offset) const { return std::int32_t(u32(offset)); }
    void setI32(int offset, std::int32_t value) { setU32(offset, std::uint32_t(value)); }
    /// `length` bytes from `offset` (cut at the end of the record).
    QByteArray bytes(int offset, int length) const;
    /// Writes `data` at `offset` (cut at the end of the record).
    void setBytes(int offset, const QByteArray& data);

    // Identification and model.
    QByteArray identification() const { return bytes(IdentificationOffset, IdentificationSize); }
    void setIdentification(const QByteArray& text);
    /// '1', '2' or 'A'.
    char modelFamily() const { return char(u8(1)); }
    void setModelFamily(char family) { setU8(1, std::uint8_t(family)); }
    /// 'R' marks the "R" variant of families 1 and 2.
    char modelVariant() const { return char(u8(2)); }
    void setModelVariant(char variant) { setU8(2, std::uint8_t(variant)); }
    /// 'F' for the fiscal printer model, else 'P' or 'X'.
    char modelPrinterFlag() const { return char(u8(3)); }
    void setModelPrinterFlag(char flag) { setU8(3, std::uint8_t(flag)); }
    /// Writes the three model letters.
    void setModelCode(char family, char variant, char printerFlag);
    bool isVariantR() const { return modelVariant() == 'R'; }

    // Receipt texts: 9 lines of 42 bytes (40 characters, NUL, print attribute).
    QByteArray textBlock(TextBlock block) const;
    void setTextBlock(TextBlock block, const QByteArray& data);
    /// Line 0..8 of a text block, all 42 bytes.
    QByteArray textLine(TextBlock block, int line) const;
    void setTextLine(TextBlock block, int line, const QByteArray& data);
    static int textBlockOffset(TextBlock block);

    // Keyboard fields.
    /// Key code of key number 1..256 (0 outside).
    std::uint16_t keyCode(int keyNumber) const;
    void setKeyCode(int keyNumber, std::uint16_t code);
    /// Attribute byte of key 1..128, system code of key 129..256 (0 outside).
    std::uint8_t keyAttribute(int keyNumber) const;
    void setKeyAttribute(int keyNumber, std::uint8_t value);
    int keyboardType() const { return u8(KeyboardTypeOffset); }
    void setKeyboardType(int type) { setU8(KeyboardTypeOffset, std::uint8_t(type)); }
    /// The 15 keyboard values after the Levels Extra Keyboard sizing (index 0..14).
    std::uint16_t keyboardValue(int index) const;
    void setKeyboardValue(int index, std::uint16_t value);

    // Memory map.
    std::int32_t memoryUsed() const { return i32(MemoryUsedOffset); }
    void setMemoryUsed(std::int32_t value) { setI32(MemoryUsedOffset, value); }
    /// Entry 0..62; entry n-1 belongs to register file n.
    std::int32_t fileBase(int entry) const;
    void setFileBase(int entry, std::int32_t value);
    /// Family-2 report areas, entry 0..31.
    std::int32_t reportArea(int entry) const;
    void setReportArea(int entry, std::int32_t value);
    int headerSlots() const { return u8(HeaderSlotsOffset); }
    void setHeaderSlots(int slots) { setU8(HeaderSlotsOffset, std::uint8_t(slots)); }

    // Options (1..1024, one bit each) and parameters (1..256, one byte each). Numbers
    // outside the range read as false / 0 and are not written.
    bool option(int n) const;
    void setOption(int n, bool on = true);
    std::uint8_t parameter(int n) const;
    void setParameter(int n, std::uint8_t value);
    /// Byte offset and bit of option n, or offset -1 outside 1..1024.
    static int optionOffset(int n);
    static int optionBit(int n) { return (n - 1) % 8; }
    /// Byte offset of parameter n, or -1 outside 1..256.
    static int parameterOffset(int n);

    // Zones.
    int timeZoneCount() const { return u8(TimeZoneCountOffset); }
    void setTimeZoneCount(int count) { setU8(TimeZoneCountOffset, std::uint8_t(count)); }
    int dayOfWeekZoneCount() const { return u8(DayOfWeekZoneCountOffset); }
    void setDayOfWeekZoneCount(int count) { setU8(DayOfWeekZoneCountOffset, std::uint8_t(count)); }
    int dayOfMonthZoneCount() const { return u8(DayOfMonthZoneCountOffset); }
    void setDayOfMonthZoneCount(int count)
    {
        setU8(DayOfMonthZoneCountOffset, std::uint8_t(count));
    }
    int dateToDateZoneCount() const { return u8(DateToDateZoneCountOffset); }
    void setDateToDateZoneCount(int count)
    {
        setU8(DateToDateZoneCountOffset, std::uint8_t(count));
    }

    // Report totalizer sizes and per-file sizing.
    ReportTotalizerSizes reportTotalizerSizes() const;
    void setReportTotalizerSizes(const ReportTotalizerSizes& sizes);
    /// True when file n (1..41) has the field.
    static bool hasSizing(int file, SizingField field);
    /// The field of file n; 0 when the file has no such field.
    std::int64_t sizing(int file, SizingField field) const;
    /// Writes the field (cut to its width); ignored when the file has no such field.
    void setSizing(int file, SizingField field, std::int64_t value);
    int records(int file) const { return int(sizing(file, SizingField::Records)); }
    void setRecords(int file, std::int64_t records)
    {
        setSizing(file, SizingField::Records, records);
    }
    int fileFlags(int file) const { return int(sizing(file, SizingField::Flags)); }
    void setFileFlags(int file, int flags) { setSizing(file, SizingField::Flags, flags); }
    bool fileFlag(int file, int bit) const { return (fileFlags(file) >> bit) & 1; }
    void setFileFlag(int file, int bit, bool on);
    /// True when file n keeps a report layout.
    static bool hasReportLayout(int file);
    ReportLayout reportLayout(int file) const;
    void setReportLayout(int file, const ReportLayout& layout);
    /// A read-write view of file n's sizing block.
    FileSizing fileSizing(int file);
    /// The record size the file layer uses: `recordSize` where the block has one (on
    /// family 2 after the exchange of meanings, the data part), else `dataSize`.
    int fileRecordSize(int file) const;

    // Looks and general options.
    int graphicLogo() const { return u8(GraphicLogoOffset); }
    void setGraphicLogo(int kind) { setU8(GraphicLogoOffset, std::uint8_t(kind)); }
    int graphicLogo2() const { return u8(GraphicLogo2Offset); }
    void setGraphicLogo2(int kind) { setU8(GraphicLogo2Offset, std::uint8_t(kind)); }
    int screenLogo() const { return u8(ScreenLogoOffset); }
    void setScreenLogo(int kind) { setU8(ScreenLogoOffset, std::uint8_t(kind)); }
    std::uint8_t generalFlags() const { return u8(GeneralFlagsOffset); }
    void setGeneralFlags(std::uint8_t flags) { setU8(GeneralFlagsOffset, flags); }
    bool generalFlag(GeneralFlag flag) const { return generalFlags() & flag; }
    void setGeneralFlag(GeneralFlag flag, bool on);
    std::uint16_t configFlags() const { return u16(ConfigFlagsOffset); }
    void setConfigFlags(std::uint16_t flags) { setU16(ConfigFlagsOffset, flags); }
    bool configFlag(ConfigFlag flag) const { return configFlags() & flag; }
    void setConfigFlag(ConfigFlag flag, bool on);
    bool pricesOf12Digits() const { return generalFlag(PricesOf12Digits); }
    bool vbcActive() const { return configFlag(VbcActivated); }

    // Identity, country and network.
    std::uint32_t dealerId() const { return u32(DealerIdOffset); }
    void setDealerId(std::uint32_t id) { setU32(DealerIdOffset, id); }
    /// The register's network address 0..2 (IP address, subnet mask, gateway), kept as its
    /// four octets, most significant first; 0.0.0.0 for another index.
    Ipv4Address networkAddress(int index) const;
    void setNetworkAddress(int index, const Ipv4Address& address);
    int countryId() const { return u16(CountryIdOffset); }
    void setCountryId(int id) { setU16(CountryIdOffset, std::uint16_t(id)); }

    // The two values copied separately into a ROM image.
    std::int16_t romWord() const { return i16(RomWordOffset); }
    void setRomWord(std::int16_t value) { setI16(RomWordOffset, value); }
    std::uint8_t romByte() const { return u8(RomByteOffset); }
    void setRomByte(std::uint8_t value) { setU8(RomByteOffset, value); }

private:
    std::array<std::uint8_t, Size> m_bytes {};
};

/// A read-write view of one file's sizing block inside an `ApplicationConfig`.
class FileSizing final {
public:
    FileSizing(ApplicationConfig& config, int file)
        : m_config(&config)
        , m_file(file)
    {
    }

    int file() const { return m_file; }
    bool has(SizingField field) const { return ApplicationConfig::hasSizing(m_file, field); }
    std::int64_t get(SizingField field) const { return m_config->sizing(m_file, field); }
    void set(SizingField field, std::int64_t value) { m_config->setSizing(m_file, field, value); }

    int records() const { return int(get(SizingField::Records)); }
    void setRecords(std::int64_t value) { set(SizingField::Records, value); }
    int captionSize() const { return int(get(SizingField::CaptionSize)); }
    int dataSize() const { return int(get(SizingField::DataSize)); }
    int recordSize() const { return int(get(SizingField::RecordSize)); }
    int flags() const { return int(get(SizingField::Flags)); }
    bool flag(int bit) const { return (flags() >> bit) & 1; }
    void setFlag(int bit, bool on) { m_config->setFileFlag(m_file, bit, on); }
    bool hasReportLayout() const { return ApplicationConfig::hasReportLayout(m_file); }
    ReportLayout reportLayout() const { return m_config->reportLayout(m_file); }
    void setReportLayout(const ReportLayout& layout) { m_config->setReportLayout(m_file, layout); }

private:
    ApplicationConfig* m_config;
    int m_file;
};

} // namespace tillwise::store
