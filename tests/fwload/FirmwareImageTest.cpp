// Checks of firmware images: the CRC-32 word form, program images in the CRC-16 and
// CRC-32 forms with their type-code list, and the 32 KB font, logo and config images.
#include "AreaImage.h"
#include "FirmwareCrc32.h"
#include "ProgramImage.h"

#include "common/Crc16.h"

#include <gtest/gtest.h>

using namespace tillwise;

using fwload::AreaImage;
using fwload::FirmwareCrc32;
using fwload::ProgramImage;

namespace {
// Stores v with the least significant byte first, the order every image field in these tests uses.
void putU16(QByteArray& b, qsizetype at, uint16_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void putU32(QByteArray& b, qsizetype at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

uint16_t crc16(const QByteArray& b, qsizetype from, qsizetype length)
{
    return Crc16::of(
        reinterpret_cast<const std::uint8_t*>(b.constData()) + from, std::size_t(length));
}

// A CRC-16 form program image of `blocks` 64 KB blocks for loader type `type`, sealed by
// hand: block 0 from offset 2048, the last block left blank (0xFFFF entry).
QByteArray crc16Image(int type, int blocks)
{
    // The file starts as all 0xFF, so the last block, which is never filled, stays blank. Header
    // bytes that are never set also stay 0xFF.
    QByteArray file(blocks * 0x10000, char(0xFF));
    for (qsizetype i = 2048; i < (blocks - 1) * 0x10000; ++i)
        file[i] = char((i * 7 + 3) & 0xFF);
    // The type byte at 1792 holds the loader type plus one, as the accepted cases below require.
    file[1792] = char(type + 1);
    for (int j = 0; j < blocks; ++j) {
        const qsizetype start = j == 0 ? 2048 : j * 0x10000;
        // Each block has a four-byte entry from offset 1920: the length, then the CRC-16. With
        // blocks = 3, block 0 covers 2048..0xFFFF (length 0xF800). Block 1 covers
        // 0x10000..0x1FFFF; its length 0x10000 does not fit in 16 bits, so it is stored as 0.
        // Block 2 gets the blank FFFF FFFF entry.
        const qsizetype entry = 1920 + 4 * j;
        if (j == blocks - 1) {
            putU16(file, entry, 0xFFFF);
            putU16(file, entry + 2, 0xFFFF);
        } else {
            const qsizetype length = (j + 1) * 0x10000 - start;
            putU16(file, entry, uint16_t(length == 0x10000 ? 0 : length));
            putU16(file, entry + 2, crc16(file, start, length));
        }
    }
    // The header ends with its own length, 1916, and the CRC-16 of bytes 0..1915. The type byte
    // lies inside that range, which is why it is written before the seal.
    putU16(file, 1916, 1916);
    putU16(file, 1918, crc16(file, 0, 1916));
    return file;
}

bool valid16(const QByteArray& file, int type)
{
    Result<ProgramImage> image = ProgramImage::fromFile(file);
    return image && image->isValidFor(type, ProgramImage::Form::Crc16);
}
} // namespace

TEST(FirmwareCrc32, WordsAreTakenLittleEndianMostSignificantBitFirst)
{
    // One word 0x12345678 stored as 78 56 34 12: the known value of this CRC form.
    EXPECT_EQ(FirmwareCrc32::compute(QByteArray("\x78\x56\x34\x12", 4)), 0xDF8A8A2Bu);
    // Trailing bytes short of a word are not taken.
    EXPECT_EQ(FirmwareCrc32::compute(QByteArray("\x78\x56\x34\x12\x99\x98", 6)), 0xDF8A8A2Bu);
    // With no complete word, nothing is taken and the result stays 0xFFFFFFFF.
    EXPECT_EQ(FirmwareCrc32::compute(QByteArray()), 0xFFFFFFFFu);
    // Two words, 0x34333231 and 0x38373635 (reference value from a bit-by-bit model).
    EXPECT_EQ(FirmwareCrc32::compute(QByteArray("12345678", 8)), 0xFEFC54F9u);
}

TEST(ProgramImage, Crc16FormIsAcceptedForItsTypeCodes)
{
    const QByteArray file = crc16Image(25, 3);
    struct Case {
        const char* name;
        unsigned char typeByte;
        QByteArray moreTypes;
        int registerType;
        bool accepted;
    };
    const Case cases[] = {
        { "type byte is loader + 1", 26, QByteArray(4, char(0xFF)), 25, true },
        { "type byte equals the loader code", 25, QByteArray(4, char(0xFF)), 25, false },
        { "listed among the four further codes", 99, QByteArray("\x30\x27\x2F\x40", 4), 38, true },
        { "last of the further codes", 99, QByteArray("\x30\x27\x2F\x40", 4), 63, true },
        { "not listed anywhere", 99, QByteArray("\x30\x27\x2F\x40", 4), 44, false },
    };
    for (const Case& c : cases) {
        QByteArray changed = file;
        changed[1792] = char(c.typeByte);
        // The four further type codes sit at 1796..1799. Each case changes bytes inside the header
        // range, so the header CRC is recomputed; without that, every case would be refused on the
        // header check. For example, 0x27 is 39 and accepts register type 38, 0x40 is 64 and
        // accepts 63, while 44 would need 45, which is not listed.
        changed.replace(1796, 4, c.moreTypes);
        putU16(changed, 1918, crc16(changed, 0, 1916));
        EXPECT_EQ(valid16(changed, c.registerType), c.accepted) << c.name;
    }
}

TEST(ProgramImage, Crc16FormRefusesEveryBrokenCheck)
{
    const QByteArray good = crc16Image(25, 3);
    ASSERT_TRUE(valid16(good, 25));
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> change;
    };
    const Case cases[] = {
        { "header byte changed", [](QByteArray& f) { f[100] = char(f[100] ^ 1); } },
        { "header length field wrong", [](QByteArray& f) { putU16(f, 1916, 1915); } },
        { "data byte in block 0", [](QByteArray& f) { f[3000] = char(f[3000] ^ 0x40); } },
        { "data byte in block 1", [](QByteArray& f) { f[0x1FFFF] = char(f[0x1FFFF] ^ 1); } },
        { "a byte in a block marked blank", [](QByteArray& f) { f[0x20010] = 0; } },
    };
    // The cases are not resealed, so each change must be caught by the check that covers it. These
    // are the header CRC, the header length field, the CRC of block 0, and the CRC of block 1
    // (0x1FFFF is its last byte). The last case puts a zero byte in block 2, which is marked
    // blank.
    for (const Case& c : cases) {
        QByteArray broken = good;
        c.change(broken);
        EXPECT_FALSE(valid16(broken, 25)) << c.name;
    }
    // A file one byte longer than the buffer is refused when it is loaded, before any check runs.
    EXPECT_FALSE(ProgramImage::fromFile(QByteArray(ProgramImage::BufferSize + 1, char(0xFF))).ok());
}

TEST(ProgramImage, BlockTableLengthZeroMeansWholeBlockAndBlankBlocksAreSkipped)
{
    const Result<ProgramImage> image = ProgramImage::fromFile(crc16Image(25, 3));
    ASSERT_TRUE(image.ok());
    const QList<ProgramImage::BlockCheck> checks = image->blockChecks();
    // Three blocks give only two checks because the last entry is blank.
    ASSERT_EQ(checks.size(), 2);
    EXPECT_EQ(checks[0].offset, 2048u);
    EXPECT_EQ(checks[0].length, 0x10000u - 2048);
    EXPECT_EQ(checks[1].offset, 0x10000u);
    EXPECT_EQ(checks[1].length, 0x10000u); // stored as 0
}

TEST(ProgramImage, PatchWritesNameAndNumberAndRenewsTheHeader)
{
    Result<ProgramImage> image = ProgramImage::fromFile(crc16Image(25, 2));
    ASSERT_TRUE(image.ok());
    image->patch("KORVA30_V2_RELEASE", "12345678", ProgramImage::Form::Crc16);
    const QByteArray bytes = image->bytes();
    // The 18-character name is cut to its 16-byte field, and the number fills 8 bytes at 1904. The
    // image still validates, so patch renews the header CRC.
    EXPECT_EQ(bytes.mid(1808, 16), QByteArray("KORVA30_V2_RELEA"));
    EXPECT_EQ(bytes.mid(1904, 8), QByteArray("12345678"));
    EXPECT_TRUE(image->isValidFor(25, ProgramImage::Form::Crc16));

    image->patch("AB", "87654321", ProgramImage::Form::Crc16);
    // A shorter name is padded with 0xFF to the full 16 bytes, overwriting the rest of the
    // earlier, longer name.
    EXPECT_EQ(image->bytes().mid(1808, 16), QByteArray("AB") + QByteArray(14, char(0xFF)));

    QByteArray marked = crc16Image(25, 2);
    // With a space at 1793, patch leaves the whole area of bytes 0..2047 unchanged.
    marked[1793] = ' ';
    putU16(marked, 1918, crc16(marked, 0, 1916));
    Result<ProgramImage> kept = ProgramImage::fromFile(marked);
    kept->patch("NAME", "12345678", ProgramImage::Form::Crc16);
    EXPECT_EQ(kept->bytes().left(2048), marked.left(2048));
}

TEST(ProgramImage, Crc32FormChecksHeaderAndOneLengthOverTheData)
{
    QByteArray file(0x3000, char(0x5A));
    // Type byte 65 accepts register type 64, the same plus-one rule as in the CRC-16 form.
    file[1792] = char(65);
    // The CRC-32 form uses 32-bit fields: header length 1912 with its CRC at 1916 over bytes
    // 0..1911, then one data length at 1920 with its CRC at 1924 over the data from 2048. Here the
    // data is 0x3000 − 2048 = 10240 bytes.
    putU32(file, 1912, 1912);
    putU32(file, 1916, FirmwareCrc32::compute(file.constData(), 1912));
    const uint32_t length = 0x3000 - 2048;
    putU32(file, 1920, length);
    putU32(file, 1924, FirmwareCrc32::compute(file.constData() + 2048, length));
    const auto valid = [](const QByteArray& f) {
        Result<ProgramImage> image = ProgramImage::fromFile(f);
        return image && image->isValidFor(64, ProgramImage::Form::Crc32);
    };
    EXPECT_TRUE(valid(file));
    // The same bytes are refused when checked in the CRC-16 form.
    EXPECT_FALSE(ProgramImage::fromFile(file)->isValidFor(64, ProgramImage::Form::Crc16));

    QByteArray data = file;
    data[0x2FFF] = 0;
    EXPECT_FALSE(valid(data));
    QByteArray unchecked = data;
    // A data length of 0xFFFFFFFF skips the data check, so the damaged byte at 0x2FFF goes
    // unnoticed.
    putU32(unchecked, 1920, 0xFFFFFFFFu);
    putU32(unchecked, 1916, FirmwareCrc32::compute(unchecked.constData(), 1912));
    EXPECT_TRUE(valid(unchecked));
    QByteArray tooLong = file;
    // A data length reaching past the end of the file is refused.
    putU32(tooLong, 1920, 0x7FFFFFFFu);
    EXPECT_FALSE(valid(tooLong));
}

TEST(AreaImage, FontLogoAndConfigForms)
{
    // A 32 KB image with a CRC-32 tail passes as a font and as a logo, but not as a config.
    QByteArray sealed(0x8000, char(0x33));
    putU32(sealed, 0x8000 - 4, FirmwareCrc32::compute(sealed.constData(), 0x8000 - 4));
    // The dash form has '-' at 1, a blank at 14 and zero at 15, and needs no CRC.
    QByteArray dash(0x8000, char(0x33));
    dash[1] = '-';
    dash[14] = ' ';
    dash[15] = '\0';
    // A config image is recognised by "VV" at 16. This 0x100-byte one has no CRC tail and is still
    // accepted.
    QByteArray config(0x100, '\0');
    config[16] = 'V';
    config[17] = 'V';

    struct Case {
        const char* name;
        QByteArray image;
        bool font, logo, config;
    };
    const Case cases[] = {
        { "CRC tail", sealed, true, true, false },
        { "dash form without CRC", dash, true, true, false },
        { "dash form with a non-blank at 14", QByteArray(dash).replace(14, 1, "x"), false, false,
            false },
        { "dash form with non-zero 15", QByteArray(dash).replace(15, 1, "\x01"), false, false,
            false },
        { "short font with CRC tail", sealed.left(0x100).chopped(4) + QByteArray(4, '\0'), false,
            false, false },
        { "one byte too long", dash + QByteArray(1, '\0'), false, false, false },
        { "config with VV", config, false, false, true },
        { "config without VV", QByteArray(0x100, '\0'), false, false, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AreaImage::isFont(c.image), c.font) << c.name;
        EXPECT_EQ(AreaImage::isLogo(c.image), c.logo) << c.name;
        EXPECT_EQ(AreaImage::isConfig(c.image), c.config) << c.name;
    }
    // At 0x400 bytes with a CRC tail, the image passes as a logo but not as a font.
    QByteArray shortLogo(0x400, char(0x44));
    putU32(shortLogo, 0x400 - 4, FirmwareCrc32::compute(shortLogo.constData(), 0x400 - 4));
    EXPECT_TRUE(AreaImage::isLogo(shortLogo));
    EXPECT_FALSE(AreaImage::isFont(shortLogo));
}
