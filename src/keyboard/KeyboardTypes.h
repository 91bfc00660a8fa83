#pragma once

#include <optional>

namespace tillwise::keyboard {

/// The fixed table of keyboard types: grid, keys per level, touch or not, colour model,
/// and where each key number sits on the grid and in the key bitmap file.
namespace KeyboardTypes {

enum class ColourModel { Rgb, VgaPalette, Palette332 };

struct Info {
    int nameTextId = 0;
    int cells = 0;
    int columns = 0; ///< key columns, without the screen-area columns
    int rows = 0;
    int keysPerLevel = 0;
    bool touch = false;
    ColourModel colourModel = ColourModel::Rgb;
    int extraColumns = 0; ///< 4 for the types whose screen-area colours sit right of the keys
};

/// A place in a stored 16 x 16 layout: row counted from the bottom, column from the left.
struct Position {
    int rowFromBottom = 0;
    int column = 0;
    bool operator==(const Position&) const = default;
};

constexpr int TypeCount = 23;

/// The row of the table; a type outside 0..22 reads as type 0.
const Info& keyboardTypeInfo(int type);
/// The type as stored in the configuration, with values above 22 read as 0.
int normalisedType(int type);
bool isTouch(int type);

/// Where key index `keyIndex` (key number - 1) sits, or none.
std::optional<Position> positionOfKey(int type, int keyIndex);
/// The inverse of positionOfKey: the key index stored at a place, or none.
std::optional<int> keyIndexAt(int type, Position position);
/// The number of entries of the editor's key number list.
int keyNumberListLength(int type);

/// Picture size of a key in the given grid column.
struct PictureSize {
    int width = 0;
    int height = 0;
};
PictureSize pictureSize(int type, int column);
/// Pixels a bitmap slot holds.
int slotPixels(int type);
/// 2 (RGB565) with colour key bitmaps on any type but 5, else 1 (3-3-2 palette index).
int bytesPerPixel(int type, bool colorKeyBitmaps);
/// Slot number of the key at (grid row, column) on `level` (0-based), or none.
std::optional<int> bitmapSlot(int type, int gridRow, int column, int level);

} // namespace KeyboardTypes

} // namespace tillwise::keyboard
