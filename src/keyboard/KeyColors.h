#pragma once

#include <QColor>

#include "keyboard/KeyboardTypes.h"

namespace tillwise::keyboard {

/// Colour conversions of keys and screen areas: Windows colour values, the VGA and 3-3-2
/// palettes, and the RGB565 form of touch registers and key pictures.
namespace KeyColors {

/// A Windows colour value (red in the low byte) as a QColor, and back.
QColor fromColorRef(quint32 value);
quint32 toColorRef(const QColor& colour);

/// Entry i of the VGA default 256-colour palette.
QColor vgaPalette(int index);
/// Entry i of the 3-3-2 palette.
QColor palette332(int index);
/// The nearest entry of the 3-3-2 palette (per-component nearest level).
int nearest332(const QColor& colour);

/// A stored key colour shown on screen under the type's colour model; palette indexes
/// outside 0..255 show white as background and black as text.
QColor displayColour(quint32 stored, KeyboardTypes::ColourModel model, bool background);

/// RGB565 of colours (with the +7/+3 rounding when read back).
quint16 colourToRgb565(const QColor& colour);
QColor colourFromRgb565(quint16 value);
/// RGB565 of picture pixels (no rounding when read back).
quint16 pixelToRgb565(const QColor& colour);
QColor pixelFromRgb565(quint16 value);

} // namespace KeyColors

} // namespace tillwise::keyboard
