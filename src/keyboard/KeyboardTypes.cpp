/*
 * Holds the fixed table of the 23 keyboard types and places each key index on a 16 x 16 grid
 * through per-type blocks, each filled row by row from the bottom left. positionOfKey is the
 * forward map; keyIndexAt inverts it by scanning, and bitmapSlot builds on that to find a key's
 * slot in the bitmap file. The remaining functions derive list lengths, picture sizes, slot sizes
 * and pixel widths from the type, and most of them pass it through normalisedType first.
 */
#include "keyboard/KeyboardTypes.h"

#include <array>

namespace tillwise::keyboard {

namespace KeyboardTypes {
namespace {

using CM = ColourModel;

// clang-format off
constexpr std::array<Info, TypeCount> kTypes = {{
    {312,  64,  8,  8,  64, false, CM::Rgb, 0},
    {313, 112,  8, 14, 112, false, CM::Rgb, 0},
    {314, 128,  8, 16, 128, false, CM::Rgb, 0},
    {752, 156, 13, 12, 156, false, CM::Rgb, 0},
    {839,  72,  9,  8,  56, true,  CM::VgaPalette, 0},
    {907,  72,  9,  8,  56, true,  CM::Palette332, 0},
    {951,  72,  9,  8,  56, true,  CM::Rgb, 0},
    {960,  72,  9,  8,  56, true,  CM::Rgb, 0},
    {1065, 40,  8,  5,  40, false, CM::Rgb, 0},
    {1132, 99, 11,  9,  79, true,  CM::Rgb, 0},
    {1177,132, 11, 12,  94, true,  CM::Rgb, 0},
    {1217, 36,  6,  6,  36, false, CM::Rgb, 0},
    {1310,104, 13,  8, 104, false, CM::Rgb, 0},
    {1311,117, 13,  9, 117, false, CM::Rgb, 0},
    {1404,110, 11, 10,  76, true,  CM::Rgb, 0},
    {1405,110, 11, 10,  76, true,  CM::Rgb, 0},
    {1406,143, 13, 11, 101, true,  CM::Rgb, 0},
    {1566, 42,  7,  6,  42, false, CM::Rgb, 0},
    {1574, 48,  6,  8,  48, true,  CM::Rgb, 4},
    {1575, 64,  8,  8,  64, true,  CM::Rgb, 4},
    {1576, 56,  7,  8,  56, true,  CM::Rgb, 4},
    {1650, 55, 11,  5,  55, false, CM::Rgb, 0},
    {1651, 84, 14,  6,  84, false, CM::Rgb, 0},
}};

/// A run of key indexes filled row by row from the bottom left.
struct Block {
    // The block covers the half-open index range first..end; width is the number of keys per row,
    // and firstColumn is the grid column of each row's leftmost key.
    int first;
    int end;
    int width;
    int firstColumn;
};

// Up to three blocks, of which only the first `count` are used; unused entries stay zero.
struct BlockSet {
    std::array<Block, 3> blocks;
    int count;
};

// The type must already be normalised, because the default case indexes kTypes with it.
constexpr BlockSet blocksOf(int type)
{
    switch (type) {
    case 3: return {{{{0, 96, 8, 0}, {96, 156, 5, 8}, {}}}, 2};
    // For types 4 to 7, 16 keys sit 4 wide in columns 0..3 (4 rows), then 40 keys sit 5 wide from
    // column 4 (8 rows), which fills the table's 9 columns by 8 rows.
    case 4: case 5: case 6: case 7: return {{{{0, 16, 4, 0}, {16, 56, 5, 4}, {}}}, 2};
    case 9: return {{{{0, 16, 4, 0}, {16, 79, 7, 4}, {}}}, 2};
    case 10: return {{{{0, 20, 4, 0}, {20, 90, 7, 4}, {}}}, 2};
    case 11: return {{{{0, 36, 6, 0}, {}, {}}}, 1};
    case 12: return {{{{0, 104, 13, 0}, {}, {}}}, 1};
    case 13: return {{{{0, 117, 13, 0}, {}, {}}}, 1};
    // Index 58, for example, falls in the third block at offset 2 and so sits at row 1, column 9.
    case 14: case 15: return {{{{0, 16, 4, 0}, {16, 56, 5, 4}, {56, 156, 2, 9}}}, 3};
    case 16: return {{{{0, 16, 4, 0}, {16, 79, 7, 4}, {79, 156, 2, 11}}}, 3};
    case 17: return {{{{0, 42, 7, 0}, {}, {}}}, 1};
    case 18: return {{{{0, 48, 6, 0}, {}, {}}}, 1};
    case 19: return {{{{0, 64, 8, 0}, {}, {}}}, 1};
    case 20: return {{{{0, 56, 7, 0}, {}, {}}}, 1};
    case 21: return {{{{0, 55, 11, 0}, {}, {}}}, 1};
    case 22: return {{{{0, 84, 14, 0}, {}, {}}}, 1};
    // Types 0, 1, 2 and 8 fill cells 8 wide; type 1's 112 cells, for example, give its 14 rows.
    default: return {{{{0, kTypes[static_cast<size_t>(type)].cells, 8, 0}, {}, {}}}, 1};
    }
}
// clang-format on

constexpr std::array<Position, 4> kType10Tail
    = { { { 10, 9 }, { 10, 10 }, { 11, 9 }, { 11, 10 } } };

} // namespace

int normalisedType(int type)
{
    return type < 0 || type >= TypeCount ? 0 : type;
}

const Info& keyboardTypeInfo(int type)
{
    return kTypes[static_cast<size_t>(normalisedType(type))];
}

bool isTouch(int type)
{
    return keyboardTypeInfo(type).touch;
}

std::optional<Position> positionOfKey(int type, int keyIndex)
{
    type = normalisedType(type);
    if (keyIndex < 0)
        return std::nullopt;
    if ((type >= 14 && type <= 16) && keyIndex >= 156)
        return std::nullopt;
    // Keys 90..93 of type 10 lie past its last block and take fixed places; index 92, for example,
    // goes to row 11, column 9.
    if (type == 10 && keyIndex >= 90 && keyIndex < 94)
        return kType10Tail[static_cast<size_t>(keyIndex - 90)];
    const BlockSet set = blocksOf(type);
    for (int i = 0; i < set.count; ++i) {
        const Block& block = set.blocks[static_cast<size_t>(i)];
        if (keyIndex >= block.first && keyIndex < block.end) {
            const int offset = keyIndex - block.first;
            // Example: for type 3, index 100 falls in block 2 at offset 4, giving row 0 and column
            // 8 + 4 = 12.
            return Position { offset / block.width, block.firstColumn + offset % block.width };
        }
    }
    return std::nullopt;
}

// Scans indexes 0..255 through positionOfKey and returns the lowest one that lands on the place.
std::optional<int> keyIndexAt(int type, Position position)
{
    for (int index = 0; index < 256; ++index) {
        const auto found = positionOfKey(type, index);
        if (found && *found == position)
            return index;
    }
    return std::nullopt;
}

// For the split types, this is shorter than the table's cells; type 10 counts its four fixed tail
// keys, giving 94.
int keyNumberListLength(int type)
{
    type = normalisedType(type);
    switch (type) {
    case 10:
        return 94;
    case 14:
    case 15:
        return 76;
    case 16:
        return 101;
    case 18:
        return 48;
    case 19:
        return 64;
    case 20:
        return 56;
    default:
        return keyboardTypeInfo(type).cells;
    }
}

// `left` covers columns 0..3, the first block of the split types; type 16 widens again from column
// 11.
PictureSize pictureSize(int type, int column)
{
    type = normalisedType(type);
    const bool left = column < 4;
    switch (type) {
    case 9:
        return left ? PictureSize { 71, 48 } : PictureSize { 66, 48 };
    case 16:
        return left        ? PictureSize { 71, 48 }
            : column <= 10 ? PictureSize { 66, 48 }
                           : PictureSize { 91, 48 };
    case 4:
    case 5:
    case 6:
    case 7:
    case 10:
    case 14:
    case 15:
    case 20:
        return left ? PictureSize { 69, 53 } : PictureSize { 91, 53 };
    case 18:
        return { 91, 53 };
    case 11:
    case 17:
    case 21:
        return { 63, 63 };
    default:
        return { 69, 53 };
    }
}

// Each value is the largest picture of the type: 71 x 48 = 3408, 91 x 48 = 4368, 91 x 53 = 4823.
int slotPixels(int type)
{
    type = normalisedType(type);
    return type == 9 ? 3408 : type == 16 ? 4368 : 4823;
}

int bytesPerPixel(int type, bool colorKeyBitmaps)
{
    return colorKeyBitmaps && normalisedType(type) != 5 ? 2 : 1;
}

// gridRow counts from the top and is flipped to rowFromBottom. Example: type 0 (8 rows), gridRow
// 7, column 0 gives index 0, and on level 2 the slot is 0 + 2 x 64 = 128.
std::optional<int> bitmapSlot(int type, int gridRow, int column, int level)
{
    const Info& info = keyboardTypeInfo(type);
    if (gridRow < 0 || gridRow >= info.rows || level < 0)
        return std::nullopt;
    const auto index = keyIndexAt(type, { info.rows - 1 - gridRow, column });
    if (!index)
        return std::nullopt;
    return *index + level * info.keysPerLevel;
}

} // namespace KeyboardTypes

} // namespace tillwise::keyboard
