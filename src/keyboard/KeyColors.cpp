/*
 * Converts key and picture colours between QColor and their stored forms: Windows colour values
 * with red in the low byte, indexes into a VGA palette built from 6-bit components or into a 3-3-2
 * palette, and two RGB565 packings that differ only in how they read back. displayColour picks the
 * form from the keyboard type's colour model. The VGA table is built on first use and kept.
 * nearest332 maps a colour back to a 3-3-2 index one component at a time.
 */
#include "keyboard/KeyColors.h"

#include <array>
#include <cstdlib>

namespace tillwise::keyboard {

namespace KeyColors {
namespace {

// Eight levels for the 3-bit red and green fields, indexed by field value; the last step jumps to
// 255.
constexpr std::array<int, 8> kLevel8 = { 0, 32, 64, 96, 128, 160, 192, 255 };
// Four levels for the 2-bit blue field.
constexpr std::array<int, 4> kLevel4 = { 0, 64, 128, 255 };

/// The 6-bit components of the VGA default palette: 16 standard colours, 16 greys, the
/// 216-entry hue/saturation/value rings, then 8 black entries.
std::array<std::array<int, 3>, 256> buildVga()
{
    std::array<std::array<int, 3>, 256> table {};
    constexpr int standard[16][3]
        = { { 0, 0, 0 }, { 0, 0, 42 }, { 0, 42, 0 }, { 0, 42, 42 }, { 42, 0, 0 }, { 42, 0, 42 },
              { 42, 21, 0 }, { 42, 42, 42 }, { 21, 21, 21 }, { 21, 21, 63 }, { 21, 63, 21 },
              { 21, 63, 63 }, { 63, 21, 21 }, { 63, 21, 63 }, { 63, 63, 21 }, { 63, 63, 63 } };
    for (int i = 0; i < 16; ++i)
        table[static_cast<size_t>(i)] = { standard[i][0], standard[i][1], standard[i][2] };
    constexpr int greys[16] = { 0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63 };
    for (int i = 0; i < 16; ++i)
        table[static_cast<size_t>(16 + i)] = { greys[i], greys[i], greys[i] };
    // Three value rings (high, medium, low) of three saturations with 24 hues each; every
    // saturation has five component levels from its floor to its peak.
    constexpr int levels[9][5]
        = { { 0, 16, 31, 47, 63 }, { 31, 39, 47, 55, 63 }, { 45, 49, 54, 58, 63 },
              { 0, 7, 14, 21, 28 }, { 14, 17, 21, 24, 28 }, { 20, 22, 24, 26, 28 },
              { 0, 4, 8, 12, 16 }, { 8, 10, 12, 14, 16 }, { 11, 12, 13, 15, 16 } };
    // Entries 0..31 are filled above; the nine level sets of 24 entries each fill 32..247.
    int index = 32;
    // Each level set walks the hue wheel in six runs of four; for the first set (lo 0, hi 63) the
    // first run gives {0,0,63}, {16,0,63}, {31,0,63}, {47,0,63}.
    for (const auto& v : levels) {
        const int lo = v[0];
        const int hi = v[4];
        // Hue wheel: blue -> magenta -> red -> yellow -> green -> cyan -> back to blue.
        for (int s = 0; s < 4; ++s)
            table[static_cast<size_t>(index++)] = { v[s], lo, hi };
        // Runs alternate rising v[s] and falling v[4 - s], so each run stops one level short of
        // the next run's first colour and no colour repeats at the joins.
        for (int s = 0; s < 4; ++s)
            table[static_cast<size_t>(index++)] = { hi, lo, v[4 - s] };
        for (int s = 0; s < 4; ++s)
            table[static_cast<size_t>(index++)] = { hi, v[s], lo };
        for (int s = 0; s < 4; ++s)
            table[static_cast<size_t>(index++)] = { v[4 - s], hi, lo };
        for (int s = 0; s < 4; ++s)
            table[static_cast<size_t>(index++)] = { lo, hi, v[s] };
        for (int s = 0; s < 4; ++s)
            table[static_cast<size_t>(index++)] = { lo, v[4 - s], hi };
    }
    return table; // entries 248..255 stay black
}

// Returns the index of the level closest to value; ties keep the lower index because only a
// strictly smaller distance replaces best, so 48 (16 from both 32 and 64) gives index 1.
int nearestLevel(int value, const int* levels, int count)
{
    int best = 0;
    for (int i = 1; i < count; ++i) {
        if (std::abs(levels[i] - value) < std::abs(levels[best] - value))
            best = i;
    }
    return best;
}

} // namespace

QColor fromColorRef(quint32 value)
{
    // For 0x00FF8040 this gives red 0x40, green 0x80, blue 0xFF; bits above 23 are ignored.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

quint32 toColorRef(const QColor& colour)
{
    return quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
}

QColor vgaPalette(int index)
{
    // Built once on the first call and reused by every later call.
    static const auto table = buildVga();
    // The index wraps to its low byte, so 256 reads entry 0 and -1 reads entry 255.
    const auto& entry = table[static_cast<size_t>(index & 0xFF)];
    // Scales 6-bit components to 8 bits: 42 gives 170, 21 gives 85, 63 gives 255.
    return QColor(entry[0] * 255 / 63, entry[1] * 255 / 63, entry[2] * 255 / 63);
}

QColor palette332(int index)
{
    index &= 0xFF;
    // Bits 7..5 pick red, 4..2 green and 1..0 blue; index 200 (binary 11001000) gives red 192,
    // green 64, blue 0.
    return QColor(kLevel8[static_cast<size_t>(index >> 5)],
        kLevel8[static_cast<size_t>((index >> 2) & 7)], kLevel4[static_cast<size_t>(index & 3)]);
}

int nearest332(const QColor& colour)
{
    const int r = nearestLevel(colour.red(), kLevel8.data(), 8);
    const int g = nearestLevel(colour.green(), kLevel8.data(), 8);
    const int b = nearestLevel(colour.blue(), kLevel4.data(), 4);
    // Each component snaps to its nearest level on its own; (200, 100, 200) gives red 6, green 3,
    // blue 3, packed to 207.
    return (r << 5) | (g << 2) | b;
}

QColor displayColour(quint32 stored, KeyboardTypes::ColourModel model, bool background)
{
    using KeyboardTypes::ColourModel;
    if (model == ColourModel::Rgb)
        return fromColorRef(stored);
    // Palette models only address 0..255, so larger stored values get a fixed fallback colour.
    if (stored > 255)
        return background ? QColor(255, 255, 255) : QColor(0, 0, 0);
    return model == ColourModel::VgaPalette ? vgaPalette(int(stored)) : palette332(int(stored));
}

quint16 colourToRgb565(const QColor& colour)
{
    // Keeps the top 5 bits of red in bits 15..11, the top 6 bits of green in bits 10..5 and the
    // top 5 bits of blue in bits 4..0.
    return quint16(
        ((colour.red() & 0xF8) << 8) | ((colour.green() & 0xFC) << 3) | (colour.blue() >> 3));
}

QColor colourFromRgb565(quint16 value)
{
    int red = (value >> 11) << 3;
    int green = ((value >> 5) & 0x3F) << 2;
    int blue = (value & 0x1F) << 3;
    // Nonzero components are filled in at the low end, so a full field reads back as 255 (31 << 3
    // = 248, plus 7), while zero stays zero.
    if (red)
        red += 7;
    if (green)
        green += 3;
    if (blue)
        blue += 7;
    return QColor(red, green, blue);
}

quint16 pixelToRgb565(const QColor& colour)
{
    // Produces the same bits as colourToRgb565; only the read-back differs.
    return quint16(
        ((colour.red() & 0xF8) << 8) | ((colour.green() >> 2) << 5) | (colour.blue() >> 3));
}

QColor pixelFromRgb565(quint16 value)
{
    // Plain shifts without rounding, so 0xFFFF reads back as (248, 252, 248).
    return QColor((value >> 11) << 3, ((value >> 5) & 0x3F) << 2, (value & 0x1F) << 3);
}

} // namespace KeyColors

} // namespace tillwise::keyboard
