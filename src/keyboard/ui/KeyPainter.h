#pragma once

#include <QRect>

class QPainter;

namespace tillwise::keyboard {

class KeyboardLayout;

/// Draws one grid cell of a keyboard as the register shows it: grey fillers, screen
/// areas, the power button, pictures, key texts in the key's colours and the alpha code.
/// Used on screen and when printing; `pointScale` scales the font sizes.
namespace KeyPainter {

/// The rectangle a cell covers, extended over the cells of its span; empty for a covered
/// cell (drawn by its carrier). `cellRect` gives the rectangle of any single cell.
template <typename CellRect>
QRect spanRect(const KeyboardLayout& layout, int row, int column, CellRect cellRect);

void drawCell(QPainter& painter, const QRect& rect, const KeyboardLayout& layout, int row,
    int column, double pointScale, bool printing = false);

} // namespace KeyPainter

} // namespace tillwise::keyboard

#include "keyboard/KeyboardLayout.h"

namespace tillwise::keyboard::KeyPainter {

template <typename CellRect>
QRect spanRect(const KeyboardLayout& layout, int row, int column, CellRect cellRect)
{
    if (!layout.touch() || layout.keyIndex(row, column) < 0)
        return cellRect(row, column);
    const KeyRecord record = layout.record(row, column);
    if (record.spanKind() == KeyboardLayout::NoSpan)
        return cellRect(row, column);
    if (record.spanPart() != 0)
        return {};
    QRect rect = cellRect(row, column);
    if (record.spanKind() != KeyboardLayout::Vertical && column + 1 < layout.columns())
        rect = rect.united(cellRect(row, column + 1));
    if (record.spanKind() != KeyboardLayout::Horizontal && row + 1 < layout.rows())
        rect = rect.united(cellRect(row + 1, column));
    return rect;
}

} // namespace tillwise::keyboard::KeyPainter
