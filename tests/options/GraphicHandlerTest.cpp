/*
 * Exercises the PictureOperations functions that prepare a logo: grey conversion, thresholding,
 * Floyd-Steinberg dithering, fitting into a target size, colour replacement, opening picture files
 * and writing one-bit bitmaps. Pictures are built in memory, run through one operation and checked
 * pixel by pixel. The file tests first write into a TestHome directory. The expected numbers pin
 * down exact rounding, such as white turning into grey 254 and the centring offsets of fitted
 * rectangles.
 */
#include "EndlessFiles.h"
#include "TestHome.h"
#include "options/PictureOperations.h"

#include <QFile>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::options;

using namespace PictureOperations;

namespace {

// RGB32 has no alpha, so pixel() later returns exactly the qRgb that was written.
QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(PictureOperations, GreyUsesTheTruncatedExtendedPrecisionFormula)
{
    // White comes out as 254 and (0, 0, 10) as 1, so the formula truncates and gives blue some
    // weight; the cases rely on these exact values.
    const std::pair<QRgb, int> cases[] = {
        { qRgb(255, 255, 255), 254 },
        { qRgb(128, 128, 128), 127 },
        { qRgb(100, 50, 200), 79 },
        { qRgb(0, 0, 10), 1 },
        { qRgb(0, 0, 0), 0 },
    };
    for (const auto& [pixel, grey] : cases)
        EXPECT_EQ(greyOf(pixel), grey) << std::hex << pixel;
    QImage image = filled(2, 1, qRgb(100, 50, 200));
    toGrey(image);
    // toGrey writes the grey level into all three channels.
    EXPECT_EQ(image.pixel(1, 0), qRgb(79, 79, 79));
}

TEST(PictureOperations, ThresholdSplitsAtTheGivenRedValue)
{
    QImage image(3, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(124, 0, 0));
    image.setPixel(1, 0, qRgb(125, 0, 0));
    image.setPixel(2, 0, qRgb(254, 254, 254));
    // Only red decides: 124 turns black, and 125, equal to the threshold, turns white.
    applyThreshold(image, 125);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 255));
    // White made grey is 254: a threshold of 255 turns it black, 0 keeps it white.
    QImage white = filled(1, 1, qRgb(255, 255, 255));
    toGrey(white);
    QImage dark = white;
    applyThreshold(dark, 255);
    EXPECT_EQ(dark.pixel(0, 0), qRgb(0, 0, 0));
    applyThreshold(white, 0);
    EXPECT_EQ(white.pixel(0, 0), qRgb(255, 255, 255));
}

TEST(PictureOperations, DitheringDiffusesTheErrorFloydSteinberg)
{
    // A 4 x 4 grey ramp 8, 24, ..., 248 row by row; '#' black, '.' white.
    QImage ramp(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // v runs 8, 24, ..., 248 in steps of 16, so the top row is all dark and the bottom row
            // all light; the middle rows show where the diffused error flips pixels.
            const int v = 16 * (x + 4 * y) + 8;
            ramp.setPixel(x, y, qRgb(v, v, v));
        }
    ditherPicture(ramp);
    const char* expected[] = { "####", "#.#.", ".#..", "...." };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(ramp.pixel(x, y), expected[y][x] == '#' ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                << x << "," << y;
}

TEST(PictureOperations, FittingRectangles)
{
    struct Case {
        QSize picture;
        QSize target;
        int left, top, right, bottom; // right and bottom exclusive
    };
    // The picture is scaled to the largest size that fits with its aspect kept, never enlarged,
    // and centred: 300 x 100 into 120 x 90 shrinks by 0.4 to 120 x 40 at top (90 - 40) / 2 = 25,
    // and 1000 x 500 into 576 x 216 becomes 432 x 216 at left 72.
    const Case cases[] = {
        { { 300, 100 }, { 120, 90 }, 0, 25, 120, 65 }, // the width limits
        { { 50, 50 }, { 120, 90 }, 35, 20, 85, 70 }, // centred, unscaled
        { { 100, 50 }, { 120, 90 }, 10, 20, 110, 70 }, { { 101, 50 }, { 120, 90 }, 9, 20, 111, 70 },
        { { 1000, 500 }, { 576, 216 }, 72, 0, 504, 216 }, // the height limits
    };
    for (const Case& c : cases) {
        const QRect r = fitRectangle(c.picture, c.target);
        EXPECT_EQ(r.left(), c.left);
        EXPECT_EQ(r.top(), c.top);
        // QRect's right() and bottom() are the last pixel inside, hence the + 1 to compare with
        // the exclusive edges.
        EXPECT_EQ(r.right() + 1, c.right);
        EXPECT_EQ(r.bottom() + 1, c.bottom);
    }
    QImage picture = filled(50, 50, qRgb(0, 0, 0));
    // The 50 x 50 black square lands at 35..84 by 20..69 on a white 120 x 90 canvas, and the four
    // pixels probe both sides of its edges.
    fitPicture(picture, { 120, 90 }, Qt::white);
    EXPECT_EQ(picture.size(), QSize(120, 90));
    EXPECT_EQ(picture.pixel(34, 45), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(35, 20), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(84, 69), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(85, 69), qRgb(255, 255, 255));
}

TEST(PictureOperations, ReplaceColorTouchesOnlyExactMatches)
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(1, 0, qRgb(0, 0, 1));
    replaceColor(image, Qt::black, Qt::red);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 1));
}

TEST(PictureOperations, OpensByExtensionAndRefusesBadFiles)
{
    TestHome home;
    const QImage source = filled(8, 4, qRgb(10, 200, 30));
    // A JPEG saved as .jfif and a bitmap with an upper-case .BMP extension are both expected to
    // open.
    ASSERT_TRUE(source.save(home.file("a.jfif"), "JPEG"));
    ASSERT_TRUE(source.save(home.file("b.BMP"), "BMP"));
    ASSERT_TRUE(source.save(home.file("c.gif.png"), "PNG"));
    QFile::copy(home.file("b.BMP"), home.file("d.gif"));
    QFile corrupt(home.file("e.jpg"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("\xff\xd8\xff\xe0 not really a jpeg");
    corrupt.close();

    QImage picture;
    EXPECT_TRUE(openPictureFile(home.file("a.jfif"), picture));
    EXPECT_EQ(picture.size(), QSize(8, 4));
    EXPECT_TRUE(openPictureFile(home.file("b.BMP"), picture));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(10, 200, 30));

    picture = QImage();
    // Each of these is refused with an empty error text and no picture: a PNG ending in .gif.png,
    // a bitmap renamed .gif, a file that only starts like a JPEG, and a missing file.
    for (const char* name : { "c.gif.png", "d.gif", "e.jpg", "missing.bmp" }) {
        const Status status = openPictureFile(home.file(name), picture);
        EXPECT_FALSE(status) << name;
        EXPECT_TRUE(status.error().text.isEmpty()) << name; // silent refusal
        EXPECT_TRUE(picture.isNull());
    }
}

TEST(PictureOperations, HugePicturesAreRefusedWithAReason)
{
    TestHome home;
    // A valid bitmap header claiming 10000 x 10000 pixels at one bit each.
    QImage huge(10000, 10000, QImage::Format_Mono);
    huge.fill(1);
    ASSERT_TRUE(huge.save(home.file("huge.bmp"), "BMP"));
    QImage picture;
    const Status status = openPictureFile(home.file("huge.bmp"), picture);
    ASSERT_FALSE(status);
    EXPECT_TRUE(status.error().text.contains(QStringLiteral("too large")));
    EXPECT_TRUE(picture.isNull());
}

TEST(PictureOperations, EndlessOrHugeFilesAreRefusedUnread)
{
    const EndlessFiles endless(QStringLiteral(".bmp"));
    for (const EndlessFiles::Case& c : endless.cases()) {
        SCOPED_TRACE(c.name);
        endless.runBounded([&] {
            QImage picture;
            const Status status = openPictureFile(c.path, picture);
            ASSERT_FALSE(status);
            EXPECT_TRUE(picture.isNull());
            // The devices have no picture extension and are refused for it, silently.
            if (c.path.endsWith(QLatin1String(".bmp"))) {
                EXPECT_TRUE(status.error().text.contains(QStringLiteral("a picture")))
                    << qPrintable(status.error().text);
            }
        });
    }
}

TEST(PictureOperations, MonoBitmapsRoundTripBitForBit)
{
    TestHome home;
    // A width of 13 makes each row end partway through a byte; (x * y) % 3 makes row 0 and column
    // 0 black.
    QImage picture(13, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 13; ++x)
            picture.setPixel(x, y, (x * y) % 3 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QImage mono = toMono(picture);
    // bitmapFileName swaps the extension for .bmp.
    EXPECT_EQ(bitmapFileName(home.file("logo.png")), home.file("logo.bmp"));
    ASSERT_TRUE(writeBitmap(mono, home.file("logo.bmp")));
    // The file is read back with Qt's own BMP reader, so the check does not depend on
    // writeBitmap's reading of its own output.
    QImageReader reader(home.file("logo.bmp"), "BMP");
    const QImage read = reader.read();
    EXPECT_EQ(read.depth(), 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 13; ++x)
            EXPECT_EQ(read.pixel(x, y), picture.pixel(x, y));
}
