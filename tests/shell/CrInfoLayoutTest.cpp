/*
 * Checks CrInfoLayout::compute, which places the firmware and serial captions, their values and an
 * optional update line in a panel. labels gives captions of 120 and 100, values of 60 and 80, rows
 * 15 high and an update label starting at 30, and every expected pixel value follows from these.
 * Captions end together at the wider caption's edge, values start after it, and a shown update
 * line takes the top row and can widen the panel.
 */
#include "shell/CrInfoLayout.h"

#include <gtest/gtest.h>

using namespace tillwise::shell;

namespace {
CrInfoLayout::Input labels(bool update)
{
    CrInfoLayout::Input in;
    in.firmwareCaptionWidth = 120;
    in.serialCaptionWidth = 100;
    in.firmwareValueWidth = 60;
    in.serialValueWidth = 80;
    in.labelHeight = 15;
    in.updateLeft = 30;
    in.updateWidth = 90;
    in.updateHeight = 15;
    in.showUpdate = update;
    return in;
}
} // namespace

TEST(CrInfoLayoutTest, CaptionsEndTogetherAndValuesStartAfterTheWiderOne)
{
    // The panel width is c + d + 20 = 220. The firmware caption starts at 5 and the serial caption
    // at 25, so both end at 125, and both values start at 130.
    for (const bool update : { false, true }) {
        const CrInfoLayout::Result out = CrInfoLayout::compute(labels(update));
        // c = 120, d = 80
        EXPECT_EQ(out.panelWidth, 220) << update;
        EXPECT_EQ(out.firmwareCaption.left(), 5);
        EXPECT_EQ(out.serialCaption.left(), 25);
        EXPECT_EQ(out.firmwareCaption.left() + 120, out.serialCaption.left() + 100);
        EXPECT_EQ(out.firmwareValue.left(), 130);
        EXPECT_EQ(out.serialValue.left(), 130);
    }
}

TEST(CrInfoLayoutTest, TheUpdateLineTakesTheTopRow)
{
    // Showing the update line puts it at 8 and pushes both rows down by 19, from 8 and 27 to 27
    // and 46, while the panel grows from 49 to 64.
    const struct {
        bool update;
        int height;
        int firstRow;
        int secondRow;
    } cases[] = { { true, 64, 27, 46 }, { false, 49, 8, 27 } };
    for (const auto& c : cases) {
        const CrInfoLayout::Result out = CrInfoLayout::compute(labels(c.update));
        EXPECT_EQ(out.panelHeight, c.height) << c.update;
        EXPECT_EQ(out.firmwareCaption.top(), c.firstRow) << c.update;
        EXPECT_EQ(out.firmwareValue.top(), c.firstRow) << c.update;
        EXPECT_EQ(out.serialCaption.top(), c.secondRow) << c.update;
        EXPECT_EQ(out.serialValue.top(), c.secondRow) << c.update;
        EXPECT_EQ(out.update.isEmpty(), !c.update);
        if (c.update) {
            EXPECT_EQ(out.update.top(), 8);
        }
    }
}

TEST(CrInfoLayoutTest, AWideUpdateLabelWidensThePanel)
{
    // The update label ends at 30 + w; the panel becomes that edge + 10 once c + d + 20
    // is below the edge + 5.
    const struct {
        int updateWidth;
        bool update;
        int width;
    } cases[] = {
        { 186, true, 226 }, // edge 216: 220 < 221, widened to 226
        { 185, true, 220 }, // edge 215: 220 is not below 220, stays
        { 300, true, 340 }, { 300, false, 220 }, // hidden update line never widens
    };
    // Each case changes only the update label's width from the base labels; 300 gives an edge of
    // 330 and a panel of 340 when the line is shown.
    for (const auto& c : cases) {
        CrInfoLayout::Input in = labels(c.update);
        in.updateWidth = c.updateWidth;
        EXPECT_EQ(CrInfoLayout::compute(in).panelWidth, c.width)
            << c.updateWidth << " " << c.update;
    }
}
