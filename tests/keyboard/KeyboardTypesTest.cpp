/*
 * Checks the per-type keyboard geometry tables: where a key index sits on the grid and the lookup
 * back, which picture slot a cell uses, and each type's pixel counts, picture sizes, pixel depth
 * and key list length. Cases are listed as data and compared one by one.
 */
#include "keyboard/KeyboardTypes.h"

#include <gtest/gtest.h>

using namespace tillwise::keyboard;

using namespace KeyboardTypes;

TEST(KeyboardTypes, KeyPositionsFollowTheBlocksOfEachType)
{
    struct Case {
        int type;
        int keyIndex;
        std::optional<Position> expected;
    };
    // In the expected positions the first value steps along a row and the second steps down rows;
    // on type 3, index 95 = 7 × 12 + 11 is {11, 7}, and 96 starts {0, 8}.
    const Case cases[] = {
        { 0, 0, Position { 0, 0 } }, { 0, 9, Position { 1, 1 } }, { 0, 64, std::nullopt },
        { 3, 95, Position { 11, 7 } }, { 3, 96, Position { 0, 8 } },
        { 3, 155, Position { 11, 12 } }, { 4, 15, Position { 3, 3 } }, { 4, 16, Position { 0, 4 } },
        { 4, 55, Position { 7, 8 } }, { 10, 89, Position { 9, 10 } },
        { 10, 90, Position { 10, 9 } }, { 10, 93, Position { 11, 10 } }, { 10, 94, std::nullopt },
        { 14, 56, Position { 0, 9 } }, { 14, 155, Position { 49, 10 } }, { 14, 156, std::nullopt },
        { 16, 79, Position { 0, 11 } }, { 22, 83, Position { 5, 13 } },
        { 99, 0, Position { 0, 0 } }, // unknown types read as type 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(positionOfKey(c.type, c.keyIndex), c.expected)
            << "type " << c.type << " index " << c.keyIndex;
}

TEST(KeyboardTypes, InverseLookupAndBitmapSlots)
{
    EXPECT_EQ(keyIndexAt(4, { 0, 4 }), 16);
    EXPECT_EQ(keyIndexAt(4, { 0, 9 }), std::nullopt);
    // Grid row 0 is the top row: on type 4 (8 rows) it is stored row 7.
    EXPECT_EQ(bitmapSlot(4, 7, 0, 0), 0);
    EXPECT_EQ(bitmapSlot(4, 7, 4, 2), 16 + 2 * 56);
    // Stored row 8 lies past type 4's eight rows, so there is no slot.
    EXPECT_EQ(bitmapSlot(4, 8, 0, 0), std::nullopt);
}

TEST(KeyboardTypes, PictureGeometry)
{
    EXPECT_EQ(slotPixels(9), 3408);
    EXPECT_EQ(slotPixels(16), 4368);
    // 4823 equals 91 × 53.
    EXPECT_EQ(slotPixels(7), 4823);
    EXPECT_EQ(pictureSize(16, 3).width, 71);
    EXPECT_EQ(pictureSize(16, 10).width, 66);
    EXPECT_EQ(pictureSize(16, 11).width, 91);
    EXPECT_EQ(pictureSize(11, 0).height, 63);
    EXPECT_EQ(bytesPerPixel(5, true), 1);
    EXPECT_EQ(bytesPerPixel(6, true), 2);
    EXPECT_EQ(bytesPerPixel(6, false), 1);
    // 94 agrees with type 10's last valid key index of 93 above.
    EXPECT_EQ(keyNumberListLength(10), 94);
    EXPECT_EQ(keyNumberListLength(14), 76);
    EXPECT_EQ(keyNumberListLength(2), 128);
}
