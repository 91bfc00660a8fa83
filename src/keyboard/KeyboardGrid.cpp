/*
 * Maps each cell of a keyboard type's drawing grid to what the editor shows there, and gives
 * per-type drawing sizes. Grid row 0 is the top row, while KeyboardTypes counts rows from the
 * bottom, so keyIndex and placeOfKey flip rows with rows-1-row. cellKind first checks a few fixed
 * non-key cells per type, then the grey screen block of touch types, then the power buttons. Only
 * after those does it ask KeyboardTypes for a key index. Millimetre sizes, zoom and window size
 * are per-type tables used when nothing else is stored.
 */
#include "keyboard/KeyboardGrid.h"

#include "keyboard/KeyboardTypes.h"

namespace tillwise::keyboard {

namespace KeyboardGrid {

namespace {

// The last grid row of the grey screen-area block in columns 0..3, -1 when the type has
// none beside the keys.
int screenBlockLastRow(int type)
{
    switch (type) {
    case 6:
    case 10:
    case 16:
        return 6;
    case 7:
        return 3;
    case 9:
        return 4;
    case 14:
        return 8;
    case 15:
        return 5;
    default:
        return -1;
    }
}

// The last column of the screen-area block in grid rows 0 and 1.
int screenBlockLastColumn(int type)
{
    switch (type) {
    case 10:
    case 14:
    case 15:
        return 8;
    case 16:
        return 10;
    default:
        return 3;
    }
}

bool withAreaColumns(int type)
{
    // Types 18..20 place their screen block in the extra columns to the right of the key columns,
    // not at the top left.
    return type >= 18 && type <= 20;
}

bool inScreenBlock(int type, int gridRow, int column)
{
    // Non-touch types and touch types 4 and 5 have no screen block.
    const KeyboardTypes::Info& info = KeyboardTypes::keyboardTypeInfo(type);
    if (!info.touch || type == 4 || type == 5)
        return false;
    // For types 18..20, every cell from the first extra column on belongs to the block.
    if (withAreaColumns(type))
        return column >= info.columns;
    const int lastRow = screenBlockLastRow(type);
    if (lastRow < 0)
        return false;
    // The block is L-shaped: columns 0..3 down to the type's last block row, plus rows 0 and 1 out
    // to its last block column. For type 10, row 1 column 7 is inside and row 5 column 7 is not.
    if (column <= 3 && gridRow <= lastRow)
        return true;
    return gridRow <= 1 && column <= screenBlockLastColumn(type);
}

} // namespace

int gridColumns(int type)
{
    const KeyboardTypes::Info& info = KeyboardTypes::keyboardTypeInfo(type);
    return info.columns + info.extraColumns;
}

int gridRows(int type)
{
    return KeyboardTypes::keyboardTypeInfo(type).rows;
}

int screenArea(int type, int gridRow, int column)
{
    if (!inScreenBlock(type, gridRow, column))
        return -1;
    // For types 18..20 the first extra column is skipped. With 12 key columns, column 12 gives
    // area column -1 and column 13 gives area column 0.
    const int areaColumn = withAreaColumns(type)
        ? column - KeyboardTypes::keyboardTypeInfo(type).columns - 1
        : column;
    if (areaColumn < 0 || areaColumn > 2 || gridRow < 0 || gridRow > 2)
        return -1;
    // Areas are numbered row by row over the top-left 3x3 of the block. The ninth cell (row 2,
    // area column 2) would be 8 and gives -1, like every other block cell; cellKind draws those
    // grey.
    const int area = gridRow * 3 + areaColumn;
    return area < 8 ? area : -1;
}

int keyIndex(int type, int gridRow, int column)
{
    const int rows = gridRows(type);
    // Columns are capped at 16, the width of the key index table, not at the type's grid width.
    if (gridRow < 0 || gridRow >= rows || column < 0 || column >= 16)
        return -1;
    // KeyboardTypes counts rows from the bottom. With 8 rows, grid row 0 is row 7 from the bottom.
    const auto index = KeyboardTypes::keyIndexAt(type, { rows - 1 - gridRow, column });
    return index ? *index : -1;
}

bool placeOfKey(int type, int index, int* gridRow, int* column)
{
    // The inverse of keyIndex. The outputs are written only on success, so callers keep their old
    // values when it returns false.
    const auto position = KeyboardTypes::positionOfKey(type, index);
    if (!position)
        return false;
    const int row = gridRows(type) - 1 - position->rowFromBottom;
    if (row < 0 || position->column >= gridColumns(type))
        return false;
    *gridRow = row;
    *column = position->column;
    return true;
}

CellKind cellKind(int type, int gridRow, int column)
{
    // The order matters: the holes of types 1, 4/5 and 21 and the screen block are checked before
    // keyIndex. Those cells therefore show as non-keys whatever KeyboardTypes says for them.
    type = KeyboardTypes::normalisedType(type);
    if (type == 1 && gridRow == 5)
        return CellKind::NotKey;
    if ((type == 4 || type == 5) && column <= 3 && gridRow <= 3)
        return CellKind::NotKey;
    if (type == 21 && gridRow == 0 && column <= 4)
        return CellKind::NotKey;
    if (inScreenBlock(type, gridRow, column))
        return screenArea(type, gridRow, column) >= 0 ? CellKind::ScreenArea : CellKind::NotKey;
    if ((type == 17 && gridRow == 0 && column == 6) || (type == 11 && gridRow == 0 && column == 5))
        return CellKind::Power;
    return keyIndex(type, gridRow, column) >= 0 ? CellKind::Key : CellKind::NotKey;
}

QSizeF cellMillimetres(int type, int column)
{
    type = KeyboardTypes::normalisedType(type);
    const KeyboardTypes::Info& info = KeyboardTypes::keyboardTypeInfo(type);
    // Non-touch types use one fixed cell size per type, whatever the column.
    if (!info.touch) {
        if (type == 2)
            return { 19, 16 };
        if (type == 3 || type == 13)
            return { 18.5, 15.3 };
        return { 13, 13 };
    }
    const bool narrowTouch = type == 9 || type == 16;
    // Touch cells start at 16x13 mm on types 9 and 16 and at 24x14 mm on the others. Columns 0..3
    // are then made 5 % wider on the narrow types, or two thirds wide (16 mm) on the others except
    // type 18.
    QSizeF size = narrowTouch ? QSizeF(16, 13) : QSizeF(24, 14);
    if (column <= 3) {
        if (narrowTouch)
            size.setWidth(size.width() * 1.05);
        else if (type != 18)
            size.setWidth(size.width() * 2 / 3);
    }
    // Type 16 columns from 11 on are 24 mm wide. On type 19 beyond column 3, and in the
    // screen-area columns of 18..20, cells are 16 mm wide.
    if (type == 16 && column >= 11)
        size.setWidth(24);
    if ((type == 19 && column > 3) || (withAreaColumns(type) && column >= info.columns))
        size.setWidth(24.0 * 2 / 3);
    return size;
}

int defaultZoom(int type)
{
    // Types not listed fall back to 110 %.
    switch (KeyboardTypes::normalisedType(type)) {
    case 0:
    case 1:
        return 135;
    case 2:
    case 3:
    case 10:
    case 13:
    case 14:
    case 15:
    case 16:
        return 100;
    case 8:
        return 130;
    case 11:
    case 17:
        return 160;
    case 12:
    case 22:
        return 120;
    case 21:
        return 145;
    default:
        return 110;
    }
}

QSize defaultWindowSize(int type)
{
    // Types not listed fall back to 990 x 600.
    switch (KeyboardTypes::normalisedType(type)) {
    case 0:
        return { 780, 600 };
    case 1:
        return { 780, 725 };
    case 2:
        return { 810, 725 };
    case 3:
        return { 1150, 725 };
    case 8:
        return { 740, 600 };
    case 9:
        return { 970, 600 };
    case 10:
        return { 1100, 710 };
    case 11:
    case 17:
    case 21:
    case 22:
        return { 700, 600 };
    case 13:
        return { 1130, 600 };
    case 14:
    case 15:
        return { 1100, 600 };
    case 16:
        return { 1085, 610 };
    default:
        return { 990, 600 };
    }
}

} // namespace KeyboardGrid

} // namespace tillwise::keyboard
