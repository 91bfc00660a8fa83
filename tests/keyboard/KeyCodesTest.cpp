/*
 * Tests the KeyCodes helpers. keyKindOfCode maps code ranges to file kinds, defaultKeyText and
 * systemCodeText give display texts, and codeOffset finds a code's range base. defaultBackground
 * picks a colour from the code and a second argument, and systemCodeFollowsKeyCode answers yes or
 * no per code.
 */
#include "keyboard/KeyCodes.h"
#include "base/UiTextTable.h"

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::keyboard;

using namespace KeyCodes;

TEST(KeyCodes, FileOfEachCodeRange)
{
    // Each pair is a code and its expected kind. 5001 and 9999 share kind 3 while 10001 is 4, some
    // single codes (14, 242 to 253) have their own kinds, and 1, 48 and 254 give 0.
    const std::pair<int, int> cases[] = {
        { 10001, 4 },
        { 5001, 3 },
        { 9999, 3 },
        { 4001, 20 },
        { 3001, 7 },
        { 2001, 6 },
        { 1950, 2 },
        { 1750, 14 },
        { 1601, 29 },
        { 1501, 24 },
        { 1401, 30 },
        { 1301, 15 },
        { 1201, 13 },
        { 1101, 12 },
        { 1001, 11 },
        { 901, 10 },
        { 801, 9 },
        { 701, 8 },
        { 601, 25 },
        { 501, 31 },
        { 401, 27 },
        { 301, 26 },
        { 285, 28 },
        { 261, 5 },
        { 257, 1 },
        { 14, 35 },
        { 242, 41 },
        { 243, 58 },
        { 249, 16 },
        { 250, 17 },
        { 251, 18 },
        { 252, 23 },
        { 253, 22 },
        { 1, 0 },
        { 48, 0 },
        { 254, 0 },
    };
    for (const auto& [code, file] : cases)
        EXPECT_EQ(keyKindOfCode(code), file) << code;
}

TEST(KeyCodes, DisplayTexts)
{
    // Range texts add the distance from the range base. 263 is 3 above 260's "Keyboard Level#",
    // which gives "Keyboard Level# 3".
    EXPECT_EQ(defaultKeyText(256), QStringLiteral("#")); // fixed text wins over "Number Entry"
    EXPECT_EQ(defaultKeyText(53), QStringLiteral("5"));
    EXPECT_EQ(defaultKeyText(7), QStringLiteral("000"));
    EXPECT_EQ(defaultKeyText(1), QStringLiteral("CLR"));
    EXPECT_EQ(defaultKeyText(260), QStringLiteral("Keyboard Level#"));
    EXPECT_EQ(defaultKeyText(263), QStringLiteral("Keyboard Level# 3"));
    EXPECT_EQ(defaultKeyText(285), QStringLiteral("Tare# 3"));
    EXPECT_EQ(defaultKeyText(5003), QString());
    EXPECT_EQ(systemCodeText(13), QStringLiteral("CR"));
    EXPECT_EQ(systemCodeText(32), QStringLiteral("SP"));
    EXPECT_EQ(systemCodeText('A'), QStringLiteral("A"));
    // Code 0x80 shows as the euro sign.
    EXPECT_EQ(systemCodeText(0x80), QString::fromUtf8("\u20ac"));
}

TEST(KeyCodes, OffsetsAndBackgrounds)
{
    // A code maps to the base of its range, for example 1234 to 1200, 4321 to 4000 and 10042 to
    // 10000. Codes up to 255 map to 0.
    const std::pair<int, int> offsets[] = { { 255, 0 }, { 263, 260 }, { 1234, 1200 },
        { 2001, 2000 }, { 4321, 4000 }, { 5003, 5000 }, { 10001, 10000 }, { 10042, 10000 } };
    for (const auto& [code, offset] : offsets)
        EXPECT_EQ(codeOffset(code), offset) << code;
    // With 6 as the second argument the results are 24-bit RGB values. With 4 or 5 the same kinds
    // of code give small numbers (5000 gives 36, 5001 gives 28).
    EXPECT_EQ(defaultBackground(0, 6), 0xFFFFFFu);
    EXPECT_EQ(defaultBackground(48, 6), 0xFFFF00u);
    EXPECT_EQ(defaultBackground(28, 6), 0xFF00FFu); // SUB: fixed function outside the cyan set
    EXPECT_EQ(defaultBackground(701, 6), 0x00FFFFu);
    EXPECT_EQ(defaultBackground(5001, 6), 0x00FF00u);
    EXPECT_EQ(defaultBackground(5000, 4), 36u); // DEPT# is in the fixed table
    EXPECT_EQ(defaultBackground(5001, 5), 28u);
    // Code 57 is followed by a system code but 28 is not.
    EXPECT_TRUE(systemCodeFollowsKeyCode(57));
    EXPECT_FALSE(systemCodeFollowsKeyCode(28));
}
