#pragma once

#include "common/Result.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

namespace tillwise::options {

/// Picture operations for logos and key pictures, without state. Pictures are 24-bit
/// colour unless a 1-bit picture is asked for; every operation works in place.
namespace PictureOperations {

/// Reads a picture chosen by the user: ".BMP" as a Windows bitmap, ".JPG", ".JPEG",
/// ".JPE" and ".JFIF" as JPEG (extension in any case). Any other extension, a missing
/// file or an unreadable one gives an error with an empty text (the silent "false");
/// a picture too large to hold gives an error with a text.
Status openPictureFile(const QString& path, QImage& picture);
/// The name a picture is saved under: the name with ".bmp" unless it already ends so.
QString bitmapFileName(const QString& chosen);
/// Writes a picture as a Windows bitmap (1 bit per pixel when the picture is mono).
bool writeBitmap(const QImage& picture, const QString& path);

/// grey = (red * 0.3 + green * 0.6) + blue * 0.1 in extended precision, truncated.
int greyOf(QRgb pixel);
void toGrey(QImage& picture);
/// Red below `threshold` becomes black, anything else white.
void applyThreshold(QImage& picture, int threshold);
/// Floyd-Steinberg error diffusion on the red values to black and white.
void ditherPicture(QImage& picture);
/// Every pixel of exactly colour `from` becomes `to`.
void replaceColor(QImage& picture, QColor from, QColor to);
/// The rectangle a W x H picture is drawn into when fitted to `size`
/// (left, top, right, bottom in the sense of the Windows RECT: right and bottom exclusive).
QRect fitRectangle(QSize picture, QSize size);
/// The picture becomes `size`, drawn into its fitted rectangle on `background`.
void fitPicture(QImage& picture, QSize size, QColor background);
/// A 1-bit copy (black = index 0, white = index 1) of a black-and-white picture.
QImage toMono(const QImage& picture);

} // namespace PictureOperations

} // namespace tillwise::options
