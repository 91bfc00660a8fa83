#pragma once

#include <QSize>
#include <QSizeF>

namespace tillwise::keyboard {

/// The editor's picture of a keyboard type: what each grid cell is (key, screen area,
/// grey filler, power button), how big cells are drawn and the window's default zoom.
/// Grid row 0 is the top row.
namespace KeyboardGrid {

enum class CellKind {
    Key, ///< a key with a key index
    NotKey, ///< grey, without text
    ScreenArea, ///< one of the eight screen areas of a touch keyboard
    Power, ///< the power button of the small keyboards
};

/// Grid columns including the screen-area columns of types 18..20.
int gridColumns(int type);
int gridRows(int type);
CellKind cellKind(int type, int gridRow, int column);
/// The screen area 0..7 shown in a cell, or -1.
int screenArea(int type, int gridRow, int column);
/// The key index of a key cell, or -1.
int keyIndex(int type, int gridRow, int column);
/// The grid place of a key index; false when it has none.
bool placeOfKey(int type, int keyIndex, int* gridRow, int* column);

/// Width and height of a cell in millimetres at 100 % zoom.
QSizeF cellMillimetres(int type, int column);
/// The zoom (percent) and window size used when nothing is stored for a type.
int defaultZoom(int type);
QSize defaultWindowSize(int type);

} // namespace KeyboardGrid

} // namespace tillwise::keyboard
