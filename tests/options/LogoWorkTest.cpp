/*
 * Tests LogoWork, which holds a logo being edited at a working size. A loaded or stored picture is
 * fitted to that size, converted by threshold or by dithering, and offered through shown() and
 * shownMono(). Size changes made before windowShown() are ignored, and changed() turns true once a
 * load or a resize alters the picture.
 */
#include "options/LogoWork.h"

#include <gtest/gtest.h>

using namespace tillwise::options;

namespace {

QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Red alone tells black from white in the converted picture.
bool black(const QImage& image, int x, int y)
{
    return qRed(image.pixel(x, y)) == 0;
}

} // namespace

TEST(LogoWork, LoadedPictureIsFittedToTheWorkingSize)
{
    LogoWork work({ 576, 216 });
    work.windowShown();
    EXPECT_FALSE(work.changed());
    work.loadPicture(filled(1000, 500, qRgb(20, 20, 20)));
    ASSERT_EQ(work.shown().size(), QSize(576, 216));
    // 1000 x 500 fits 576 x 216 as 432 x 216 starting at x = 72, so columns 71 and 504 are
    // background.
    EXPECT_FALSE(black(work.shown(), 71, 100));
    EXPECT_TRUE(black(work.shown(), 72, 100));
    EXPECT_TRUE(black(work.shown(), 503, 100));
    EXPECT_FALSE(black(work.shown(), 504, 100));
    EXPECT_TRUE(work.changed());
    EXPECT_EQ(work.shownMono().depth(), 1);
}

TEST(LogoWork, ThresholdAndDitheringFollowTheConversion)
{
    LogoWork work({ 120, 90 });
    work.windowShown();
    work.loadPicture(filled(120, 90, qRgb(150, 150, 150))); // grey 149
    EXPECT_FALSE(black(work.shown(), 5, 5));
    work.setThreshold(150);
    work.applyThreshold();
    EXPECT_TRUE(black(work.shown(), 5, 5));

    work.chooseDithering();
    int dark = 0;
    for (int x = 0; x < 120; ++x)
        dark += black(work.shown(), x, 45);
    EXPECT_GT(dark, 30); // a mid grey dithers to a mix of black and white
    EXPECT_LT(dark, 90);

    // A size change in Dithering first shows a scaled preview, Recalc dithers anew.
    EXPECT_EQ(work.setWorkingSize({ 60, 999 }), QSize(60, 90));
    EXPECT_TRUE(work.recalcEnabled());
    work.recalc();
    EXPECT_EQ(work.shown().size(), QSize(60, 90));
    EXPECT_FALSE(work.recalcEnabled());
}

TEST(LogoWork, SizeChangesScaleTheStoredLogoAndWaitForTheWindow)
{
    QImage stored = filled(120, 90, qRgb(255, 255, 255));
    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < 90; ++y)
            stored.setPixel(x, y, qRgb(0, 0, 0));
    LogoWork work({ 240, 90 }, stored);
    EXPECT_EQ(work.shown().size(), QSize(120, 90));
    work.setWorkingSize({ 100, 50 }); // before the window is shown: nothing happens
    EXPECT_EQ(work.shown().size(), QSize(120, 90));
    EXPECT_FALSE(work.changed());

    work.windowShown();
    EXPECT_EQ(work.workingSize(), QSize(240, 90));
    work.setWorkingSize({ 120, 45 });
    ASSERT_EQ(work.shown().size(), QSize(120, 45));
    // 120 x 90 into 120 x 45: scaled to 60 x 45 and centred, its left half black.
    EXPECT_FALSE(black(work.shown(), 29, 20));
    EXPECT_TRUE(black(work.shown(), 31, 20));
    EXPECT_FALSE(black(work.shown(), 61, 20));
    EXPECT_TRUE(work.changed());
}
