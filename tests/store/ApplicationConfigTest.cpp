/*
 * Tests ApplicationConfig as a fixed-size byte record. It covers round trips through bytes and the
 * size check, little-endian raw access clipped to the record, and the offsets used for option
 * bits, parameters, sizing fields and report layouts. It also checks that conversion to register
 * order reverses only number fields, and that the named fields and default record hold the
 * expected values.
 */
#include "store/ApplicationConfig.h"

#include <gtest/gtest.h>

using namespace tillwise::store;

namespace {

// Byte i is (i*7+3)&0xFF, so neighbouring bytes differ; for example, bytes 0, 1 and 2 are 3, 10
// and 17. A moved or swapped byte then shows up in a comparison.
QByteArray patternBytes()
{
    QByteArray bytes(ApplicationConfig::Size, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + 3) & 0xFF);
    return bytes;
}

TEST(ApplicationConfig, BytesRoundTripAndSizeCheck)
{
    const QByteArray bytes = patternBytes();
    const auto config = ApplicationConfig::fromBytes(bytes);
    ASSERT_TRUE(config.ok());
    EXPECT_EQ(config->toBytes(), bytes);

    // Only a buffer of exactly Size bytes is accepted, including the empty case, so one byte too
    // few or too many is refused.
    for (const int size : { 0, 10, ApplicationConfig::Size - 1, ApplicationConfig::Size + 1 })
        EXPECT_FALSE(ApplicationConfig::fromBytes(QByteArray(size, 'x')).ok()) << size;
}

TEST(ApplicationConfig, RawAccessIsLittleEndianAndBounded)
{
    ApplicationConfig config;
    // The value is stored lowest byte first: 0x44 at 1906 through 0x11 at 1909. A u16 read at 1907
    // takes 0x33 and 0x22, giving 0x2233. memoryUsed reads the same four bytes.
    config.setU32(1906, 0x11223344u);
    EXPECT_EQ(config.u8(1906), 0x44);
    EXPECT_EQ(config.u8(1909), 0x11);
    EXPECT_EQ(config.u16(1907), 0x2233);
    EXPECT_EQ(config.memoryUsed(), 0x11223344);

    // Outside the record: reads give 0, writes are dropped, a straddling value is cut.
    config.setU32(ApplicationConfig::Size - 2, 0xAABBCCDDu);
    EXPECT_EQ(config.u16(ApplicationConfig::Size - 2), 0xCCDD);
    EXPECT_EQ(config.u32(ApplicationConfig::Size - 2), 0xCCDDu);
    config.setU8(-1, 5);
    config.setU8(ApplicationConfig::Size, 5);
    EXPECT_EQ(config.u8(-1), 0);
    EXPECT_EQ(config.bytes(ApplicationConfig::Size - 3, 10).size(), 3);
}

TEST(ApplicationConfig, OptionAndParameterAddressing)
{
    struct Case {
        int option;
        int offset;
        int bit;
    };
    // Options 1 to 512 use byte 2290 + (n-1)/8 at bit (n-1)%8; for example, 512 gives 2290+63 =
    // 2353, bit 7. Options 513 to 1024 continue the same way from byte 4684.
    const Case cases[] = {
        { 1, 2290, 0 },
        { 8, 2290, 7 },
        { 9, 2291, 0 },
        { 512, 2353, 7 },
        { 513, 4684, 0 },
        { 1024, 4747, 7 },
    };
    for (const Case& c : cases) {
        ApplicationConfig config;
        config.setOption(c.option);
        EXPECT_EQ(config.u8(c.offset), 1 << c.bit) << c.option;
        EXPECT_TRUE(config.option(c.option));
        config.setOption(c.option, false);
        // Clearing the bit brings back a record equal to a new one, so setOption changes nothing
        // but its own bit.
        EXPECT_EQ(config.toBytes(), ApplicationConfig().toBytes()) << c.option;
    }

    // Parameter n is one byte: 1 to 128 sit at 2161+n, and 129 to 256 at 4253+n; for example, 129
    // gives 4382.
    const std::pair<int, int> parameters[]
        = { { 1, 2162 }, { 128, 2289 }, { 129, 4382 }, { 256, 4509 } };
    for (const auto& [n, offset] : parameters) {
        ApplicationConfig config;
        config.setParameter(n, 0xA5);
        EXPECT_EQ(config.u8(offset), 0xA5) << n;
        EXPECT_EQ(config.parameter(n), 0xA5) << n;
    }

    // Option numbers 0, negatives and above 1024, and parameters 0 and 257, are ignored on write
    // and read as false.
    ApplicationConfig config;
    for (const int n : { 0, -3, 1025 })
        config.setOption(n);
    config.setParameter(0, 1);
    config.setParameter(257, 1);
    EXPECT_EQ(config, ApplicationConfig());
    EXPECT_FALSE(config.option(1025));
}

TEST(ApplicationConfig, SizingFieldsLandAtTheirOffsets)
{
    struct Case {
        int file;
        SizingField field;
        int offset;
        int width;
    };
    // Widths differ by file and field (1, 2 or 4 bytes), so each offset and width is listed
    // instead of derived.
    const Case cases[] = {
        { 1, SizingField::Records, 2630, 2 },
        { 1, SizingField::RecordSize, 2688, 4 },
        { 1, SizingField::DataSize, 2692, 2 },
        { 1, SizingField::CaptionSize, 2694, 1 },
        { 4, SizingField::Records, 2828, 4 },
        { 4, SizingField::FullDataSize, 2894, 2 },
        { 4, SizingField::Flags, 2906, 2 },
        { 6, SizingField::Flags, 2987, 2 },
        { 16, SizingField::TextLines, 3483, 1 },
        { 19, SizingField::Records, 3473, 2 },
        { 21, SizingField::LineSize, 3519, 2 },
        { 24, SizingField::CaptionSize, 3539, 2 },
        { 25, SizingField::RecordSize, 3601, 4 },
        { 32, SizingField::DataSize, 3895, 4 },
        { 33, SizingField::Records, 3906, 1 },
        { 38, SizingField::Flags, 4530, 2 },
        { 41, SizingField::Reserved, 4682, 2 },
    };
    for (const Case& c : cases) {
        ApplicationConfig config;
        // Each field receives the low width bytes of 0x7A6B5C4D, lowest first. The byte just past
        // the field must stay zero, so the write never spills into its neighbour.
        config.setSizing(c.file, c.field, 0x7A6B5C4D);
        const QByteArray expected = QByteArray("\x4D\x5C\x6B\x7A", 4).left(c.width);
        EXPECT_EQ(config.bytes(c.offset, c.width), expected) << c.file << " at " << c.offset;
        EXPECT_EQ(config.bytes(c.offset + c.width, 1), QByteArray(1, '\0'));
    }

    ApplicationConfig config;
    // These file and field pairs have no place in the record, so setting them leaves it equal to a
    // new one.
    config.setSizing(40, SizingField::Records, 5);
    config.setSizing(19, SizingField::DataSize, 5);
    EXPECT_EQ(config, ApplicationConfig());

    ReportLayout layout;
    layout.setSelection(3, ReportLayout::DateToDate, 0x81);
    layout.setSize(0, ReportLayout::Standard, 9);
    // The layout of file 25 starts at 3545. Its size entry lands there, and the selection lands at
    // 3545 + 42 + 12 + 1 = 3600, which reportLayout reads back.
    config.setReportLayout(25, layout);
    EXPECT_EQ(config.u8(3545), 9);
    EXPECT_EQ(config.u8(3545 + 14 * 3 + 2 * 6 + 1), 0x81);
    EXPECT_EQ(config.reportLayout(25), layout);
}

TEST(ApplicationConfig, RegisterOrderReversesNumbersOnly)
{
    // The pattern bytes fill every area, so the kept areas checked below hold non-zero data.
    ApplicationConfig config = ApplicationConfig::fromBytes(patternBytes()).value();
    config.setMemoryUsed(0x01020304);
    config.setCountryId(0x0102);
    config.setDealerId(0x0A0B0C0D);
    config.setRecords(4, 0x11223344);
    config.setKeyCode(1, 0x0102);
    config.setKeyCode(129, 0x0304);

    const QByteArray reg = config.toRegisterOrder();
    ASSERT_EQ(reg.size(), ApplicationConfig::Size);
    struct Case {
        int offset;
        QByteArray bytes;
    };
    // In register order these numbers come most significant byte first. Key code 1 sits at 1522
    // and key code 129 at 3918.
    const Case converted[] = {
        { 1906, QByteArray("\x01\x02\x03\x04", 4) },
        { 4548, QByteArray("\x01\x02", 2) },
        { 4302, QByteArray("\x0A\x0B\x0C\x0D", 4) },
        { 2828, QByteArray("\x11\x22\x33\x44", 4) },
        { 1522, QByteArray("\x01\x02", 2) },
        { 3918, QByteArray("\x03\x04", 2) },
    };
    for (const Case& c : converted)
        EXPECT_EQ(reg.mid(c.offset, c.bytes.size()), c.bytes) << c.offset;

    // Texts, options, parameters, the two Levels Extra Keyboard words, the report areas
    // and the configuration flags stay as they are.
    const QByteArray original = config.toBytes();
    const std::pair<int, int> kept[] = { { 0, 1522 }, { 1778, 128 }, { 2162, 192 }, { 4346, 4 },
        { 4382, 128 }, { 4550, 128 }, { 4684, 64 }, { 4758, 2 } };
    for (const auto& [offset, length] : kept)
        EXPECT_EQ(reg.mid(offset, length), original.mid(offset, length)) << offset;

    // Converting back gives the same record, and a second conversion gives the same bytes, for
    // both the pattern and the default record.
    EXPECT_EQ(ApplicationConfig::fromRegisterOrder(reg), config);
    EXPECT_EQ(ApplicationConfig::fromRegisterOrder(reg).toRegisterOrder(), reg);
    const ApplicationConfig defaults = ApplicationConfig::defaultRecord();
    EXPECT_EQ(ApplicationConfig::fromRegisterOrder(defaults.toRegisterOrder()), defaults);
}

TEST(ApplicationConfig, NamedFieldsAndTexts)
{
    ApplicationConfig config;
    config.setTextLine(ApplicationConfig::TextBlock::Trailer, 8, QByteArray("THANK YOU", 9));
    EXPECT_EQ(config.bytes(388 + 8 * 42, 9), QByteArray("THANK YOU"));
    EXPECT_TRUE(config.textLine(ApplicationConfig::TextBlock::Trailer, 9).isEmpty());
    config.setTextLine(ApplicationConfig::TextBlock::SlipTrailer, 8, QByteArray(100, 'x'));
    // A 100-byte text is cut to its line, so the key table starting at 1522 stays zero.
    EXPECT_EQ(config.u8(1522), 0) << "a long line must not spill into the key table";

    config.setKeyAttribute(128, 7);
    config.setKeyAttribute(129, 9);
    config.setKeyboardValue(14, 0x0102);
    // Key attributes 1 to 128 sit at 1777+n, while 129 is at 4174. Keyboard value 14 is the u16 at
    // 4380. An address is stored as given, most significant part first.
    config.setNetworkAddress(2, { 192, 168, 1, 254 });
    EXPECT_EQ(config.u8(1778 + 127), 7);
    EXPECT_EQ(config.u8(4174), 9);
    EXPECT_EQ(config.u16(4380), 0x0102);
    EXPECT_EQ(config.bytes(4314, 4), QByteArray("\xC0\xA8\x01\xFE", 4)) << "most significant first";

    config.setGeneralFlag(ApplicationConfig::DailyReceiptTotals, true);
    config.setConfigFlag(ApplicationConfig::VbcProfit, true);
    // The general flag is bit 0x40 of byte 3917, and the configuration flag is bit 0x08 of the
    // word at 4758.
    EXPECT_EQ(config.u8(3917), 0x40);
    EXPECT_EQ(config.u16(4758), 0x08);
}

TEST(ApplicationConfig, DefaultRecordIsAWorkingFamilyAApplication)
{
    const ApplicationConfig config = ApplicationConfig::defaultRecord();
    EXPECT_EQ(config.identification(), QByteArray("VAPP 1.01\0", 10));
    EXPECT_EQ(config.modelFamily(), 'A');
    EXPECT_EQ(config.keyboardType(), 4);
    EXPECT_EQ(config.countryId(), 0);
    for (const int file : { 1, 2, 3, 4, 5, 6, 8 })
        EXPECT_GT(config.records(file), 0) << file;
}

} // namespace
