/*
 * Tests the link codec: Crc16 computed in one call and byte by byte, and FrameEncoder's serial
 * frames and datagrams. It also tests FrameDecoder, which takes bytes one at a time; when feed
 * returns true, the finished frame is available from frame(). A serial frame, as the cases spell
 * out, is DLE STX, then the payload with DLE doubled and runs of 0x00 or 0xFF compressed, then DLE
 * ETX, then the CRC high byte first. The decoder is fed the encoder's own output and damaged
 * versions of it.
 */
#include "common/Crc16.h"
#include "common/FrameDecoder.h"
#include "common/FrameEncoder.h"
#include "common/LinkBytes.h"

#include <QList>

#include <gtest/gtest.h>

using namespace tillwise;

namespace {

// Each int is truncated to a char, so 0xFF becomes the byte 0xFF.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

QByteArray crcBytes(quint16 crc)
{
    // High byte first, as the CRC follows a frame on the wire.
    return bytes({ crc >> 8, crc & 0xFF });
}

// Feeds a whole stream; returns every frame the decoder completed, in order.
QList<QByteArray> decodeAll(FrameDecoder& decoder, const QByteArray& stream)
{
    QList<QByteArray> frames;
    for (char c : stream) {
        if (decoder.feed(static_cast<std::uint8_t>(c)))
            frames.append(decoder.frame());
    }
    return frames;
}

} // namespace

TEST(Crc16, KnownValues)
{
    struct Case {
        QByteArray input;
        quint16 crc;
    };
    // An empty input leaves the initial value 0xFFFF. Feeding byte by byte must give the same
    // value as of().
    const Case cases[] = {
        { "123456789", 0x4B37 },
        { "abc", 0x5749 },
        { "", 0xFFFF },
        { bytes({ 0x00 }), 0x40BF },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Crc16::of(c.input), c.crc) << c.input.toHex().constData();
        Crc16 piecewise;
        for (char ch : c.input)
            piecewise.feed(static_cast<std::uint8_t>(ch));
        EXPECT_EQ(piecewise.value(), c.crc);
    }
}

TEST(FrameEncoder, SerialFrames)
{
    struct Case {
        const char* name;
        QByteArray payload;
        bool variant;
        int registerNumber;
        QByteArray wire; // without the trailing CRC
        // The bytes the CRC covers: the payload before doubling and compression, preceded by any
        // XX prefix and #nn register address.
        QByteArray crcOver;
    };
    const QByteArray zeros300(300, '\0');
    // A run is sent as the byte and a count of at most 255. 300 zeros become 0x00 0xFF then 0x00
    // 0x2D (255 + 45), and 256 bytes of 0xFF become 0xFF 0xFF then 0xFF 0x01.
    const Case cases[] = {
        { "plain", "CH", false, 0, bytes({ 0x10, 0x02, 'C', 'H', 0x10, 0x03 }), "CH" },
        { "300 zeros", zeros300, false, 0,
            bytes({ 0x10, 0x02, 0x00, 0xFF, 0x00, 0x2D, 0x10, 0x03 }), zeros300 },
        { "ones run then byte", bytes({ 0xFF, 0xFF, 0xFF, 0x41 }), false, 0,
            bytes({ 0x10, 0x02, 0xFF, 0x03, 0x41, 0x10, 0x03 }),
            bytes({ 0xFF, 0xFF, 0xFF, 0x41 }) },
        { "DLE ETX in payload", bytes({ 0x10, 0x03 }), false, 0,
            bytes({ 0x10, 0x02, 0x10, 0x10, 0x03, 0x10, 0x03 }), bytes({ 0x10, 0x03 }) },
        { "register 7", "CH", false, 7,
            bytes({ 0x10, 0x02, 0x23, 0x30, 0x37, 'C', 'H', 0x10, 0x03 }), "#07CH" },
        { "variant and register 12", bytes({ 0x00 }), true, 12,
            bytes({ 0x10, 0x02, 'X', 'X', '#', '1', '2', 0x00, 0x01, 0x10, 0x03 }),
            bytes({ 'X', 'X', '#', '1', '2', 0x00 }) },
        { "run of 255 then one", QByteArray(256, '\xFF'), false, 0,
            bytes({ 0x10, 0x02, 0xFF, 0xFF, 0xFF, 0x01, 0x10, 0x03 }), QByteArray(256, '\xFF') },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray frame = FrameEncoder::serialFrame(c.payload, c.variant, c.registerNumber);
        // Compared as spaced hex so a failure shows the differing bytes.
        EXPECT_EQ(frame.toHex(' '), (c.wire + crcBytes(Crc16::of(c.crcOver))).toHex(' '));
    }
}

TEST(FrameEncoder, Datagrams)
{
    EXPECT_EQ(
        FrameEncoder::datagram(bytes({ 0x10, 0x00, 0xFF }), false), bytes({ 0x10, 0x00, 0xFF }));
    EXPECT_EQ(FrameEncoder::datagram("CH", true), QByteArray("XXCH"));
    const QByteArray cut = FrameEncoder::datagram(QByteArray(1100, 'a'), true);
    // With the prefix the result is cut to 1054 bytes: "XX" plus the first 1052 payload bytes.
    EXPECT_EQ(cut.size(), 1054);
    EXPECT_TRUE(cut.startsWith("XXaa"));
}

TEST(FrameDecoder, DecodesWhatTheEncoderSends)
{
    QByteArray mixed;
    // Mixes zeros, DLEs, 0xFF and other bytes at irregular places to exercise doubling and runs
    // together.
    for (int i = 0; i < 521; ++i)
        mixed.append(static_cast<char>(
            (i * 37) % 7 == 0 ? 0x00 : (i % 11 == 0 ? 0x10 : (i % 13 == 0 ? 0xFF : i))));
    const QByteArray payloads[] = {
        bytes({ 0x10, 0x03 }),
        QByteArray(300, '\0'),
        QByteArray(512, '\xFF'),
        bytes({ 0x10, 0x10, 0x10, 0x02 }),
        bytes({ 0x06 }),
        mixed,
    };
    FrameDecoder decoder;
    for (const QByteArray& payload : payloads) {
        const QList<QByteArray> frames
            = decodeAll(decoder, FrameEncoder::serialFrame(payload, false, 0));
        ASSERT_EQ(frames.size(), 1) << payload.left(8).toHex().constData();
        EXPECT_EQ(frames[0], payload);
        // After each frame the decoder is back in Data, so one decoder serves all payloads in
        // turn.
        EXPECT_EQ(decoder.state(), FrameDecoder::State::Data);
    }
    // A request with prefix and address decodes with them in front, as the register sees it.
    const QList<QByteArray> addressed
        = decodeAll(decoder, FrameEncoder::serialFrame("PR", true, 7));
    ASSERT_EQ(addressed.size(), 1);
    // The prefix and address come out as part of the frame's contents.
    EXPECT_EQ(addressed[0], QByteArray("XX#07PR"));
}

TEST(FrameDecoder, DropsDamagedFramesAndRecovers)
{
    const QByteArray good = FrameEncoder::serialFrame(bytes({ 0x06 }), false, 0);
    struct Case {
        const char* name;
        QByteArray stream;
        int framesExpected;
    };
    QByteArray badCrc = good;
    // Flipping the last CRC bit spoils the first frame; the good frame after it must still decode.
    badCrc[badCrc.size() - 1] = static_cast<char>(badCrc.back() ^ 0x01);
    QByteArray flippedPayload = FrameEncoder::serialFrame("PW0123", false, 0);
    // Index 3 is the 'W' of the payload, after DLE STX and 'P', so only the CRC check can catch
    // the change.
    flippedPayload[3] = 'X';
    const Case cases[] = {
        { "bad CRC then good", badCrc + good, 1 },
        { "changed payload", flippedPayload, 0 },
        { "noise before the frame", bytes({ 0x41, 0x00, 0x05, 0xFF, 0x10 }) + good, 1 },
        { "DLE EOT restarts a frame", bytes({ 0x10, 0x02, 'Z', 'Z', 0x10, 0x04 }) + good.mid(2),
            1 },
        { "truncated then a whole one", good.left(3) + good, 1 },
        { "two frames back to back", good + good, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh decoder per case, so no state carries over between streams.
        FrameDecoder decoder;
        const QList<QByteArray> frames = decodeAll(decoder, c.stream);
        ASSERT_EQ(frames.size(), c.framesExpected);
        for (const QByteArray& frame : frames)
            EXPECT_EQ(frame, bytes({ 0x06 }));
    }
}

TEST(FrameDecoder, OverlongFrameWrapsAndFailsItsCrc)
{
    // 1100 plain bytes wrap the 1056-byte buffer: the CRC over what is left cannot match.
    QByteArray payload;
    for (int i = 0; i < 1100; ++i)
        payload.append(static_cast<char>('A' + i % 26));
    FrameDecoder decoder;
    EXPECT_TRUE(decodeAll(decoder, FrameEncoder::serialFrame(payload, false, 0)).isEmpty());
    // The buffer is empty again after the failed check.
    EXPECT_EQ(decoder.length(), 0u);
    // The decoder is usable afterwards.
    EXPECT_EQ(
        decodeAll(decoder, FrameEncoder::serialFrame("ok", false, 0)), QList<QByteArray> { "ok" });
}

TEST(FrameDecoder, ClearKeepsStateButEmptiesTheBuffer)
{
    FrameDecoder decoder;
    decoder.feed(0x41);
    decoder.feed(LinkBytes::Dle);
    decoder.clear();
    EXPECT_EQ(decoder.length(), 0u);
    // clear empties the buffer but keeps the AfterDle state left by the last DLE; only reset
    // returns to Data.
    EXPECT_EQ(decoder.state(), FrameDecoder::State::AfterDle);
    decoder.reset();
    EXPECT_EQ(decoder.state(), FrameDecoder::State::Data);
}
