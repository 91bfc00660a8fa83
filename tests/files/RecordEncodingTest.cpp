/*
 * Exercises the RecordEncoding free functions that read and write fields inside a raw record
 * QByteArray: packed BCD digits, bit lists, prices of up to five bytes, NUL-terminated text slots,
 * plain integers and signed decimals. Every refused write is checked to leave the record byte for
 * byte as it was. Every read that falls outside the record is checked to give zero or an empty
 * text.
 */
#include "files/RecordEncoding.h"

#include <gtest/gtest.h>

using namespace tillwise::files;

using namespace RecordEncoding;

TEST(RecordEncoding, BcdEncodesLeastSignificantByteFirst)
{
    struct Case {
        const char* digits;
        int bytes;
        QByteArray stored; // empty = refused
    };
    // Two digits go in each byte, with the least significant pair first, after left-padding to the
    // field width: "123" in 2 bytes becomes 0123 and is stored as 0x23 then 0x01. An empty stored
    // value marks a case that must be refused, so no case here can expect an empty encoding.
    const Case cases[] = {
        { "0012", 2, QByteArray("\x12\x00", 2) },
        { "12", 2, QByteArray("\x12\x00", 2) },
        { "1234", 2, QByteArray("\x34\x12", 2) },
        { "123", 2, QByteArray("\x23\x01", 2) },
        { "", 2, QByteArray("\x00\x00", 2) },
        { "9876543210123456", 8, QByteArray("\x56\x34\x12\x10\x32\x54\x76\x98", 8) },
        { "12345", 2, {} }, // five digits do not fit two bytes
        { "12a4", 2, {} }, // letters are refused
        { "-12", 2, {} },
    };
    for (const Case& c : cases) {
        const auto encoded = encodeBcd(c.digits, c.bytes);
        if (c.stored.isEmpty()) {
            EXPECT_FALSE(encoded) << c.digits;
        } else {
            ASSERT_TRUE(encoded) << c.digits;
            EXPECT_EQ(*encoded, c.stored) << c.digits;
        }
    }
}

TEST(RecordEncoding, BcdDecodingWithAndWithoutZeroSuppression)
{
    const QByteArray record("\xFF\x12\x00\xFF", 4);
    // Bytes 1 and 2 hold 0x12 and 0x00, which read back as digits 0012, and suppression drops the
    // leading zeros. In the letter case, bytes 0xA1 then 0x0B read as 0BA1, and the leading zero
    // goes, leaving "BA1". Zero suppression turns an all-zero field into "".
    EXPECT_EQ(decodeBcd(record, 1, 2), "12");
    EXPECT_EQ(decodeBcd(record, 1, 2, false), "0012");
    EXPECT_EQ(decodeBcd(QByteArray(2, '\0'), 0, 2), "");
    // Nibbles above 9 come from foreign data: they show as letters and never crash.
    EXPECT_EQ(decodeBcd(QByteArray("\xA1\x0B", 2), 0, 2), "BA1");
    // A field running past the record reads as empty.
    EXPECT_EQ(decodeBcd(record, 3, 2), "");
}

TEST(RecordEncoding, FailedBcdWriteLeavesTheFieldUnchanged)
{
    QByteArray record("\x11\x22\x33\x44", 4);
    // Each write is refused for a different reason: five digits overflow two bytes, 'x' is not a
    // digit, and offset 3 plus 2 bytes runs past the 4-byte record.
    EXPECT_FALSE(writeBcd(record, 1, "12345", 2));
    EXPECT_FALSE(writeBcd(record, 1, "1x", 2));
    EXPECT_FALSE(writeBcd(record, 3, "12", 2)); // outside the record
    EXPECT_EQ(record, QByteArray("\x11\x22\x33\x44", 4));
    // "7" is padded to 0007 and lands as 0x07 then 0x00 in bytes 1 and 2, leaving bytes 0 and 3
    // alone.
    EXPECT_TRUE(writeBcd(record, 1, "7", 2));
    EXPECT_EQ(record, QByteArray("\x11\x07\x00\x44", 4));
}

TEST(RecordEncoding, BitLists)
{
    struct Case {
        const char* typed;
        quint8 flags;
        const char* shown;
    };
    // Digit d sets bit d-1, so "813" sets bits 7, 0 and 2, giving 0x85. The digits 9 and 0,
    // letters and spaces are ignored, and a repeated digit sets its bit once. bitListText lists
    // the set bits in ascending order, so "813" reads back as "138".
    const Case cases[] = {
        { "813", 0x85, "138" },
        { "90", 0x00, "" },
        { "a8 b", 0x80, "8" },
        { "12345678", 0xFF, "12345678" },
        { "11", 0x01, "1" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseBitList(c.typed), c.flags) << c.typed;
        EXPECT_EQ(bitListText(c.flags), QByteArray(c.shown)) << c.typed;
    }
}

TEST(RecordEncoding, PricesOfFiveBytesUseTheHighByte)
{
    QByteArray record(10, '\0');
    // 4294967296 is 2^32, so the four low bytes at offset 0 stay zero and the fifth byte, at
    // offset 8, holds 1.
    ASSERT_TRUE(writePrice(record, 0, 8, 5, 4294967296ull));
    EXPECT_EQ(u32(record, 0), 0u);
    EXPECT_EQ(u8(record, 8), 1);
    EXPECT_EQ(readPrice(record, 0, 8, 5), 4294967296ull);
    // With four bytes the high byte is neither read nor written.
    EXPECT_EQ(readPrice(record, 0, 8, 4), 0u);
    // Width 4 ignores offset 8, so 2^32 cannot be written there. Two bytes cannot hold 65536, and
    // 2^40 exceeds five bytes. None of these refusals alter the stored price.
    EXPECT_FALSE(writePrice(record, 0, 8, 4, 4294967296ull));
    EXPECT_FALSE(writePrice(record, 0, 8, 2, 65536));
    EXPECT_FALSE(writePrice(record, 0, 8, 5, 1ull << 40));
    EXPECT_EQ(readPrice(record, 0, 8, 5), 4294967296ull);
}

TEST(RecordEncoding, TextSlotsAreCutToTheCaptionSize)
{
    struct Case {
        QByteArray typed;
        int keep;
        QByteArray stored;
    };
    const QByteArray long30(30, 'x');
    // Writing keeps at most keep bytes and NUL-terminates them, and reading stops at the NUL. The
    // slot at offset 2 ends at byte 27, which is NUL after every write, so at most 25 characters
    // survive even when keep is 40. The 0x55 fill in bytes 1 and 28 must be untouched.
    const Case cases[] = {
        { "Department", 4, "Depa" },
        { "Tax", 12, "Tax" },
        { QByteArray(25, 'y'), 25, QByteArray(25, 'y') },
        { long30, 25, QByteArray(25, 'x') },
        { long30, 40, QByteArray(25, 'x') }, // never past the slot's NUL
        { "", 12, "" },
    };
    for (const Case& c : cases) {
        QByteArray record(30, '\x55');
        ASSERT_TRUE(writeText(record, 2, c.typed, c.keep));
        EXPECT_EQ(readText(record, 2), c.stored) << c.typed.constData();
        EXPECT_EQ(record[2 + c.stored.size()], '\0');
        EXPECT_EQ(record[27], '\0'); // last byte of the slot
        EXPECT_EQ(record[28], '\x55'); // the next field is untouched
        EXPECT_EQ(record[1], '\x55');
    }
}

TEST(RecordEncoding, ReadsOutsideTheRecordAreZero)
{
    // In a 3-byte record, u32 at 0 needs four bytes and u16 at 2 needs bytes 2 and 3, so both read
    // 0, as does a negative offset. The refused writes leave the record as it was.
    QByteArray record(3, '\x01');
    EXPECT_EQ(u32(record, 0), 0u);
    EXPECT_EQ(u16(record, 2), 0u);
    EXPECT_EQ(u16(record, -1), 0u);
    EXPECT_EQ(readText(record, 5), "");
    EXPECT_FALSE(setU32(record, 0, 1));
    EXPECT_FALSE(writeText(record, 0, "ab", 2));
    EXPECT_EQ(record, QByteArray(3, '\x01'));
}

TEST(RecordEncoding, SignedDecimalsRoundTrip)
{
    struct Case {
        const char* typed;
        const char* shown;
        bool ok;
    };
    // Three fraction digits pass and four are refused, a second point or a letter is refused, and
    // trailing zeros such as "-12.50" are shown as typed. An empty text parses and reads back
    // empty.
    const Case cases[] = {
        { "-12.50", "-12.50", true },
        { "3", "3", true },
        { "0.005", "0.005", true },
        { "", "", true },
        { "1.2345", "", false },
        { "1a", "", false },
        { "1.2.3", "", false },
    };
    for (const Case& c : cases) {
        const auto parsed = parseSignedDecimal(c.typed);
        ASSERT_EQ(bool(parsed), c.ok) << c.typed;
        if (!parsed)
            continue;
        // The 0xEE fill means the round trip can only match if the write sets every byte that the
        // read depends on.
        QByteArray record(9, '\xEE');
        ASSERT_TRUE(writeSignedDecimal(record, 0, 4, *parsed)) << c.typed;
        EXPECT_EQ(signedDecimalText(readSignedDecimal(record, 0, 4)), QByteArray(c.shown))
            << c.typed;
    }
    QByteArray record(9, '\0');
    // The value 123 does not fit one byte, and the refused write leaves the zero record unchanged.
    EXPECT_FALSE(writeSignedDecimal(record, 0, 1, *parseSignedDecimal("123"))); // 3 digits, 1 byte
    EXPECT_EQ(record, QByteArray(9, '\0'));
}
