// The simulated loader: flash that erases whole sectors and only clears bits when
// programmed, the reply forms, XV with and without support, forwarding to modules and
// the touch terminal's file system.
#include "regsim/LoaderDevice.h"

#include "common/Crc16.h"

#include <gtest/gtest.h>

using namespace tillwise;

namespace {
QByteArray le32(uint32_t v)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
    return out;
}

QByteArray xw(int area, uint32_t address, const QByteArray& data)
{
    return QByteArray("MDXW") + char(area) + le32(address) + char(data.size() & 0xFF)
        + char(data.size() >> 8) + data;
}

QByteArray xv(int area, uint32_t address, uint32_t length)
{
    return QByteArray("MDXV") + char(area) + le32(address) + le32(length);
}

const QByteArray AckReply("MX\x00\x06", 4);
} // namespace

TEST(LoaderFlash, SectorStartErasesAndProgrammingOnlyClearsBits)
{
    LoaderFlash flash(0x30000, 0x10000);
    ASSERT_TRUE(flash.write(0x10000, QByteArray(4, char(0x0F))));
    ASSERT_TRUE(flash.write(0x10002, QByteArray(4, char(0xF3))));
    EXPECT_EQ(flash.read(0x10000, 6).value(), QByteArray("\x0F\x0F\x03\x03\xF3\xF3", 6));
    // A write that starts the sector erases it first.
    ASSERT_TRUE(flash.write(0x10000, QByteArray(1, char(0xFE))));
    EXPECT_EQ(flash.read(0x10000, 4).value(), QByteArray("\xFE\xFF\xFF\xFF", 4));
    // Other sectors are not touched.
    flash.preset(0x20000, "keep");
    ASSERT_TRUE(flash.write(0x10000, QByteArray(32, char(0xFF))));
    EXPECT_EQ(flash.read(0x20000, 4).value(), QByteArray("keep"));
    EXPECT_EQ(flash.crc(0x10000, 0x10000).value(), Crc16::of(QByteArray(0x10000, char(0xFF))));

    EXPECT_FALSE(flash.write(0x2FFFF, "ab"));
    EXPECT_FALSE(flash.read(0x2FFFF, 2).has_value());

    flash.setStuckSector(0x10000);
    flash.write(0x10000, QByteArray(32, char(0xFF)));
    EXPECT_NE(flash.crc(0x10000, 0x10000).value(), Crc16::of(QByteArray(0x10000, char(0xFF))));
}

TEST(LoaderDevice, ReplyFormsAndMemoryCommands)
{
    LoaderDevice::Options options;
    options.typeCode = 38;
    options.flashType = 0x93;
    options.networkModule = true;
    LoaderDevice device(options);

    const QByteArray identity = device.handle("MDXI");
    ASSERT_TRUE(identity.startsWith(AckReply));
    EXPECT_EQ(uchar(identity[4 + 1]), 38);
    EXPECT_EQ(uchar(identity[4 + 14]), 0x93);
    EXPECT_EQ(uchar(identity[4 + 21]), 1);
    // Without the prefix the reply is the status byte and the data.
    EXPECT_EQ(uchar(device.handle("XI")[0]), 6);

    EXPECT_EQ(device.handle(xw(17, 0x20000, "hello")), AckReply);
    EXPECT_EQ(device.handle(QByteArray("MDXR\x11") + le32(0x20000) + QByteArray("\x05\x00", 2)),
        AckReply + "hello");
    const uint16_t crc = Crc16::of(QByteArray("hello"));
    EXPECT_EQ(device.handle(xv(17, 0x20000, 5)), AckReply + char(crc & 0xFF) + char(crc >> 8));
    // Out of range, unknown area, wrong length: refused with NAK.
    EXPECT_EQ(device.handle(xw(17, 0xFFFFF, "ab")), QByteArray("MX\x00\x15", 4));
    EXPECT_EQ(device.handle(xw(99, 0, "ab")), QByteArray("MX\x00\x15", 4));
    EXPECT_EQ(device.handle(QByteArray("MDQQ")), QByteArray("MX\x00\x04", 4));

    device.setVerify(false);
    EXPECT_EQ(device.handle(xv(17, 0, 16)), QByteArray("MX\x00\x04", 4));

    // RB is not answered; RB 2 starts the program, whose type code is one higher.
    EXPECT_TRUE(device.handle(QByteArray("MDRB\x02", 5)).isEmpty());
    EXPECT_EQ(uchar(device.handle("MDXI")[5]), 39);
}

TEST(LoaderDevice, ForwardsToModulesAndKeepsTouchTerminalFiles)
{
    LoaderDevice device(LoaderDevice::Options {});
    LoaderDevice::Options module;
    module.typeCode = 64;
    device.attach(40, std::make_unique<LoaderDevice>(module));

    const QByteArray inner = device.handle(QByteArray("MDXD\x28XI", 7));
    ASSERT_TRUE(inner.startsWith(AckReply));
    EXPECT_EQ(uchar(inner[4]), 6);
    EXPECT_EQ(uchar(inner[4 + 1 + 1]), 64);
    EXPECT_EQ(device.handle(QByteArray("MDXD\x02XI", 7)), QByteArray("MX\x00\x15", 4));
    device.handle(QByteArray("MDXD\x28", 5) + xw(17, 0x100, "mod").mid(2));
    EXPECT_EQ(device.module(40)->area(17)->read(0x100, 3).value(), QByteArray("mod"));
    EXPECT_EQ(device.area(17)->read(0x100, 3).value(), QByteArray(3, char(0xFF)));

    // Open for appending creates the file; the write answers with the count.
    const QByteArray opened = device.handle(QByteArray("MDEOa\x00/d/f.vtu\x00", 15));
    ASSERT_TRUE(opened.startsWith(AckReply));
    const char handle = opened[4];
    EXPECT_EQ(device.handle(QByteArray("MDEW") + handle + '\0' + le32(3) + "abc"),
        AckReply + QByteArray("\x00\x03\x00", 3));
    EXPECT_EQ(device.handle(QByteArray("MDEC") + handle), AckReply);
    EXPECT_EQ(device.files().value("/d/f.vtu"), QByteArray("abc"));
    EXPECT_EQ(device.handle(QByteArray("MDEOr\x00/d/none\x00", 14)), QByteArray("MX\x00\x15", 4));
    EXPECT_EQ(device.handle(QByteArray("MDED/d/f.vtu\x00", 13)), AckReply);
    EXPECT_TRUE(device.files().isEmpty());
}
