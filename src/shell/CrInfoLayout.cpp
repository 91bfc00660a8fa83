/*
 * Lays out the register-information panel from the sizes of its labels, as pure arithmetic with no
 * widgets. Captions are right-aligned in one column and values start in a second column after
 * them; with the update label shown, it takes the top row and both info rows move down.
 */
#include "shell/CrInfoLayout.h"

#include <algorithm>

namespace tillwise::shell {

CrInfoLayout::Result CrInfoLayout::compute(const Input& in)
{
    Result out;
    const int c = std::max(in.firmwareCaptionWidth, in.serialCaptionWidth);
    const int d = std::max(in.firmwareValueWidth, in.serialValueWidth);
    // E.g. captions 60 and 50, values 80 and 100 give 60 + 100 + 20 = 180; an update label at 30
    // with width 200 ends at 230, and since 180 < 235 the panel becomes 240.
    out.panelWidth = c + d + 20;
    const int updateRight = in.updateLeft + in.updateWidth;
    if (in.showUpdate && out.panelWidth < updateRight + 5)
        out.panelWidth = updateRight + 10;

    // Rows 19 pixels apart, further when the font is taller than that.
    const int pitch = std::max(19, std::max(in.labelHeight, in.updateHeight) + 2);
    // The update label sits at y 8, so the first info row moves down one pitch.
    const int firstRow = in.showUpdate ? 8 + pitch : 8;
    const int secondRow = firstRow + pitch;
    const int below = secondRow + in.labelHeight + 2;
    // E.g. no update, pitch 19, label height 13: rows at 8 and 27, below = 42, height = max(64 -
    // 13, 42) = 51.
    out.panelHeight = std::max(in.showUpdate ? 64 : 64 - in.updateHeight, below);
    // Captions end at the same place (right-aligned); values start after them.
    out.firmwareCaption
        = QRect(c - in.firmwareCaptionWidth + 5, firstRow, in.firmwareCaptionWidth, in.labelHeight);
    out.serialCaption
        = QRect(c - in.serialCaptionWidth + 5, secondRow, in.serialCaptionWidth, in.labelHeight);
    out.firmwareValue = QRect(c + 10, firstRow, in.firmwareValueWidth, in.labelHeight);
    out.serialValue = QRect(c + 10, secondRow, in.serialValueWidth, in.labelHeight);
    if (in.showUpdate)
        out.update = QRect(in.updateLeft, 8, in.updateWidth, in.updateHeight);
    return out;
}

} // namespace tillwise::shell
