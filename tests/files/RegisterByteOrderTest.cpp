#include "files/RegisterByteOrder.h"
#include "files/FileCatalogue.h"
#include "files/RecordEncoding.h"

#include "SampleContext.h"

#include <gtest/gtest.h>

using namespace tillwise::files;

namespace {
QByteArray patterned(int size, int seed)
{
    QByteArray record(size, '\0');
    for (int i = 0; i < size; ++i)
        record[i] = char((i * 37 + seed * 11 + 5) & 0xFF);
    return record;
}

std::vector<int> pcFiles()
{
    std::vector<int> files;
    for (const auto& e : FileCatalogue::entries())
        if (e.pcRecordSize > 0)
            files.push_back(e.number);
    return files;
}
} // namespace

TEST(RegisterByteOrder, EveryRecordTypeConvertsBackToItself)
{
    RecordContext ctx = sampleContext();
    for (bool twelveDigits : { false, true }) {
        ctx.generalFlags = twelveDigits ? 0x01 : 0x00;
        for (int n : pcFiles()) {
            for (int seed : { 0, 1, 2 }) {
                const QByteArray pc = patterned(FileCatalogue::pcRecordSize(n), seed + n);
                const QByteArray reg = RegisterByteOrder::toRegisterOrder(n, pc, ctx);
                EXPECT_EQ(RegisterByteOrder::fromRegisterOrder(n, reg, ctx), pc) << "file " << n;
                if (n != 24) { // Macro's test their option bit in PC order
                    EXPECT_EQ(RegisterByteOrder::toRegisterOrder(n, reg, ctx), pc) << "file " << n;
                }
            }
        }
    }
}

TEST(RegisterByteOrder, NumbersTurnBigEndianAndTotalsStayAsTheyAre)
{
    const RecordContext ctx = sampleContext();
    QByteArray plu(194, '\0');
    RecordEncoding::setU16(plu, 61, 0x0102);
    RecordEncoding::setU32(plu, 81 + 4 * 19, 0x0A0B0C0D); // price level 20
    const QByteArray reg = RegisterByteOrder::toRegisterOrder(4, plu, ctx);
    EXPECT_EQ(RecordEncoding::u16be(reg, 61), 0x0102);
    EXPECT_EQ(RecordEncoding::u32be(reg, 157), 0x0A0B0C0Du);

    // With 12-digit prices only levels 1..16 are numbers; the rest holds high bytes.
    RecordContext twelve = ctx;
    twelve.generalFlags = 0x01;
    EXPECT_EQ(RegisterByteOrder::toRegisterOrder(4, plu, twelve).mid(145, 16), plu.mid(145, 16));

    const QByteArray totals = patterned(174, 3);
    for (int n : { 16, 17, 18, 35 })
        EXPECT_EQ(
            RegisterByteOrder::toRegisterOrder(n, totals.left(FileCatalogue::pcRecordSize(n)), ctx),
            totals.left(FileCatalogue::pcRecordSize(n)));
}

TEST(RegisterByteOrder, ConfiguredListLengthsLimitTheConversion)
{
    RecordContext ctx = sampleContext();
    ctx.menuItems = 2;
    const QByteArray menu = patterned(201, 7);
    const QByteArray reg = RegisterByteOrder::toRegisterOrder(25, menu, ctx);
    EXPECT_NE(reg.mid(45 + 13, 4), menu.mid(45 + 13, 4)); // item 2 turned
    EXPECT_EQ(reg.mid(45 + 26, 4), menu.mid(45 + 26, 4)); // item 3 is beyond the configured items
}

TEST(RegisterByteOrder, MacroKeyCodesFollowTheStoreKeyCodesBitInPcOrder)
{
    const RecordContext ctx = sampleContext(); // 20 keystrokes: 10 key codes
    QByteArray macro(130, '\0');
    RecordEncoding::setU16(macro, 28, 0x0200); // Options2 bit1 only: key numbers
    RecordEncoding::setU16(macro, 31, 0x1234);
    QByteArray reg = RegisterByteOrder::toRegisterOrder(24, macro, ctx);
    EXPECT_EQ(reg.mid(31, 2), macro.mid(31, 2)); // key numbers are single bytes
    EXPECT_EQ(RegisterByteOrder::fromRegisterOrder(24, reg, ctx), macro);
    // In register order the same word has the bit in its first byte, so a second
    // conversion towards the register would wrongly treat the list as key codes.
    EXPECT_NE(RegisterByteOrder::toRegisterOrder(24, reg, ctx), macro);

    RecordEncoding::setU16(macro, 28, 0x0002); // Options1 bit1 "Store Key Codes"
    RecordEncoding::setU16(macro, 31 + 2 * 9, 0xABCD); // key code 10, the last one
    RecordEncoding::setU16(macro, 31 + 2 * 10, 0x5678); // beyond half the keystrokes
    reg = RegisterByteOrder::toRegisterOrder(24, macro, ctx);
    EXPECT_EQ(RecordEncoding::u16be(reg, 31), 0x1234);
    EXPECT_EQ(RecordEncoding::u16be(reg, 49), 0xABCD);
    EXPECT_EQ(RecordEncoding::u16(reg, 51), 0x5678);
    EXPECT_EQ(RegisterByteOrder::fromRegisterOrder(24, reg, ctx), macro);
}
